#include "frame/DBCompany.h"

#include <modulelib/ModuleLib.h>
#include <rtl/SysUtils.h>
#include <win/CodePage.h>
#include <win/Library.h>
#include <win/Paths.h>

#include "frame/DebugLog.h"
#include "frame/FileDES.h"
#include "frame/ServiceLib.h"

namespace frame {

const TDBFieldDef TDBCompanyBaseInfo::kFields[23] = {
    {"G_ID", 20, "sQYID"},          {"QYSBH", 30, "sQYSBH"},        {"DJXH", 30, "sQYDJXH"},
    {"SWDJZH", 30, "sSWDJZH"},      {"QYMC", 80, "sQYMC"},          {"FDDBRMC", 60, "sFDDBRMC"},
    {"CWFZR", 60, "sCWFZR"},        {"CWFZRLXHM", 50, "sCWFZRLXHM"}, {"CWFZRBGDH", 50, "sCWFZRBGDH"},
    {"BSY", 60, "sBSY"},            {"BSYLXHM", 50, "sBSYLXHM"},    {"BSYBGDH", 50, "sBSYBGDH"},
    {"SSDXZQH_DM", 10, "sXZQHDM"},  {"JYDXZQH_DM", 10, "sJYDXZQHDM"}, {"ZCDZ", 200, "sZCDZ"},
    {"YYDZ", 200, "sYYDZ"},         {"POSTCODE", 6, "sYZBM"},       {"EMAIL", 60, "sEMAIL"},
    {"LXDH", 60, "sQYDHHM"},        {"CZHM", 60, "sQYCZHM"},        {"HYDL_DM", 20, "sHYDM"},
    {"HYMC", 60, "sHYMC"},          {nullptr, 255, "extendVo"},
};

const TDBFieldDef TDBCompanyGsInfo::kFields[37] = {
    {"NSRSBH", 30, "sNSRSBH"},     {"NSRBM", 30, "sNSRBM"},       {"NSRMC", 80, "sNSRMC"},
    {"FDDBRMC", 60, "sFDDBRMC"},   {"DHHM", 60, "sDHHM"},         {"YZBM", 6, "sYZBM"},
    {"ZCDZ", 200, "sZCDZ"},        {"YYDZ", 200, "sYYDZ"},        {"SSHY", 20, "sSSHY"},
    {"SSHYMC", 60, "sSSHYMC"},     {"DJZCLX_DM", 8, "sDJZCLX_DM"}, {"NSRZT", 20, "sNSRZT"},
    {"KKYH", 40, "sKKYH"},         {"YHZH", 100, "sYHZH"},        {"NSRLX", 20, "sNSRLX"},
    {"XYDJ", 20, "sXYDJ"},         {"SSSWJG_DM", 20, "sSSSWJG_DM"}, {"SSSWJG_MC", 80, "sSSSWJG_MC"},
    {"SSDLJG", 20, "sSSDLJG"},     {"JKBZ", 1, "sJKBZ"},          {"ZDH", 20, "sZDH"},
    {"SQR", 20, "sSQR"},           {"SMR", 20, "sSMR"},           {"KSSCJYRQ", 20, "sKSSCJYRQ"},
    {"KSHLND", 20, "sKSHLND"},     {"KJZG", 20, "sKJZG"},         {"ZJFMC", 50, "sZJFMC"},
    {"ZJGSWDJH", 20, "sZJGSWDJH"}, {"FZR", 20, "sFZR"},           {"JBZH", 50, "sJBZH"},
    {"FLZSH", 50, "sFLZSH"},       {"ICCARD", 255, "sICCARD"},    {"QYLXDM", 20, "sQYLXDM"},
    {"QYLXMC", 50, "sQYLXMC"},     {"GXSJ", 20, "sGXSJ"},         {"GXBZ", 2, "sGXBZ"},
    {nullptr, 255, "extendVo"},
};

namespace {

constexpr const char* kName = "GetCompanyFromDB";
constexpr const char* kAccountCon = "QnAccountMainCon";
constexpr const char* kAppCon = "MainAppCon";
constexpr const char* kPortableFolder = "Trekmar";

const char* const kSqlCompanies =
    "SELECT       \ta.G_ID,       \ta.QYSBH,      \ta.DJXH,       \ta.ZCBM,       \ta.ZCXLH,      \ta.QYMC,       "
    "\ta.SWDJZH,     \ta.FDDBRMC,    \ta.CWFZR,      \ta.CWFZRLXHM,  \ta.CWFZRBGDH,  \ta.BSY,        \ta.BSYLXHM,    "
    "\ta.BSYBGDH,    \ta.EMAIL,      \ta.POSTCODE,   \ta.SSDXZQH_DM, \ta.JYDXZQH_DM, \ta.ZCDZ,       \ta.YYDZ,       "
    "\ta.QYTYPE_DM,  \ta.GSSWJG_DM,  \ta.GSSWJG_MC,  \ta.DSSWJG_DM,  \ta.DSSWJG_MC,  \ta.JTLX_DM,    \ta.HYMC,       "
    "\ta.HYDL_DM,    \ta.ZGY_ID,     \ta.ZGY_DM_DS,  \ta.KHBZ,       \ta.CREATE_TIME,\ta.MODIFY_TIME,\ta.MS,         "
    "\ta.LXDH,       \ta.CZHM        FROM           \tUC_COMPANY A INNER JOIN UC_GROUP B   ON A.G_ID=B.G_ID     "
    "where       b.GROUP_TYPE=10 and b.STATUS=1  ";
const char* const kSqlExtension = "select QYSBH,ZCXLH from QN_QYKZXX";
const char* const kSqlGsInfo =
    "SELECT     \tQYID,     \tNSRSBH,   \tNSRBM,    \tNSRMC,    \tFDDBRMC,  \tDHHM,     \tYZBM,     \tZCDZ,     "
    "\tYYDZ,     \tSSHY,     \tSSHYMC,   \tDJZCLX_DM,\tNSRZT,    \tKKYH,     \tYHZH,     \tNSRLX,    \tXYDJ,     "
    "\tSSSWJG_DM,\tSSSWJG_MC,\tSSDLJG,   \tJKBZ,     \tZDH,      \tSQR,      \tSMR,      \tKSSCJYRQ, \tKSHLND,   "
    "\tKJZG,     \tZJFMC,    \tZJGSWDJH, \tFZR,      \tJBZH,     \tFLZSH,    \tICCARD,   \tQYLXDM,   \tQYLXMC,   "
    "\tGXSJ,     \tGXBZ      FROM       \tQN_QYGSXX ";

rtl::ComPtr<modulelib::IDBService> gDBService;

template <class Block>
void FillBlock(Block& block, modulelib::IDBQuery* q) {
    for (size_t i = 0; i < Block::kCount; ++i) {
        const TDBFieldDef& f = Block::kFields[i];
        SetBlockField(block.Fields[i], f.Bytes, f.Column ? q->FieldByName(f.Column) : "");
    }
}

template <class Block>
void BlockToJson(const Block& block, std::string& json) {
    json.clear();
    if (block.Fields[0].empty()) return;
    auto obj = SO("{}");
    for (size_t i = 0; i < Block::kCount; ++i) obj->SetS(Block::kFields[i].Key, BlockField(block.Fields[i]));
    json = obj->AsJSon(false, false);
}

// Runs one query; false with ErrMsg and the error line "%s[%s]".
bool RunQuery(modulelib::IDBService* service, const char* connection, const char* sql,
              rtl::ComPtr<modulelib::IDBQuery>& query, std::string& ErrMsg) {
    auto con = service->Connection(connection);
    query = con ? con->NewQuery() : rtl::ComPtr<modulelib::IDBQuery>();
    if (query && query->Open(sql)) return true;
    ErrMsg = service->LastError();
    ErrorLog(rtl::Format("%s[%s]", {ErrMsg, std::string(sql)}), kName);
    return false;
}

}  // namespace

TDBCompanyRec* NewCompanyRec(TDBCompanyList& list) {
    list.push_back(std::make_unique<TDBCompanyRec>());
    return list.back().get();
}

void SetBlockField(std::string& field, int bytes, const std::string& utf8) {
    field = win::CutToByteCapacity(win::CP_ACP, win::Utf8ToAnsi(utf8), size_t(bytes));
}

std::string BlockField(const std::string& field) { return win::AnsiToUtf8(field); }

std::string InstallRootOf(const std::string& modulePath) {
    const std::string p = win::ToUnixPath(modulePath);
    const size_t at = p.find("AppModules");
    return at == std::string::npos ? std::string() : p.substr(0, at);
}

rtl::ComPtr<modulelib::IDBService> GetDBService() {
    if (!gDBService) gDBService = rtl::Supports<modulelib::IDBService>(modulelib::NewDBService(), modulelib::IID_IDBService);
    if (!gDBService) throw rtl::Exception("主程序没有提供数据库服务");
    return gDBService;
}

void FreeDBService() { gDBService.reset(); }

void GetDBConfigPath(const std::string& dir, std::string& path) {
    path = win::IncludeTrailingPathDelimiter(win::ToUnixPath(dir)) + "AppComs/DB/MainDB.dbc";
    Trace("配置文件路径：" + path, kName);
}

void LoadDBConfigText(const std::string& configFile, std::string& text) {
    text.clear();
    std::string envelope, plain;
    if (!LoadFileText(win::ResolvePath("", configFile), envelope)) return;
    if (DecryptString(envelope, ConfigEnvelopeKey(), plain) != kDesDone) return;
    // Lines with CR LF breaks, as the configuration reader expects them.
    std::string out;
    out.reserve(plain.size() + plain.size() / 16);
    for (size_t i = 0; i < plain.size(); ++i) {
        const char c = plain[i];
        if (c == '\r') {
            out += "\r\n";
            if (i + 1 < plain.size() && plain[i + 1] == '\n') ++i;
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    text = std::move(out);
}

bool GetCompanyFromDB(const std::string& SourceDir, const std::string& ModulePath, TDBCompanyList& List,
                      std::string& ErrMsg) {
    TFuncTrace trace(kName);
    try {
        const std::string root = InstallRootOf(ModulePath);
        if (root.empty() || root[0] != '/') {
            ErrMsg = "程序目录[" + ModulePath + "]中没有AppModules，无法确定安装目录。";
            ErrorLog(ErrMsg, kName);
            return false;
        }
        const std::string dir = win::IncludeTrailingPathDelimiter(win::ToUnixPath(SourceDir));
        // The databases are always the folder's two expected files: no path
        // named in a configuration is followed. A portable edition has no
        // configuration of its own and is read with this installation's.
        const bool portable = dir.find(kPortableFolder) != std::string::npos;
        const std::string configDir = portable ? root : dir;
        const std::string appDb = win::ResolvePath(dir, "data/AppData.db");
        const std::string accountDb = win::ResolvePath(dir, "data/QNAccount.db");
        std::string configPath, text;
        GetDBConfigPath(configDir, configPath);
        LoadDBConfigText(configPath, text);
        if (text.empty()) {
            ErrMsg = rtl::Format("解密[%s]文件失败！", {configDir});
            ErrorLog(ErrMsg, kName);
            return false;
        }
        auto service = GetDBService();
        service->Reset();
        if (!service->LoadDBConfigMem(configDir, text, 0, nullptr)) {
            ErrMsg = "装载门户3.0数据库发生错误:" + service->LastError();
            ErrorLog("[GetDBService.LoadDBConfigMem]" + ErrMsg, kName);
            return false;
        }
        const std::string engine = root + win::LibraryFileName("wxsqlite3.dll");
        if (!win::FileExists(engine)) Trace("SQLLite驱动文件丢失：" + engine, kName);
        try {
            for (const char* name : {kAccountCon, kAppCon}) {
                auto con = service->Connection(name);
                if (!con) throw rtl::Exception(service->LastError());
                std::string cs = modulelib::SetConnectionStringValue(con->ConnectionString(), "Provider", engine);
                cs = modulelib::SetConnectionStringValue(cs, "Data Source", name == kAccountCon ? accountDb : appDb);
                con->SetConnectionString(cs);
                con->NewCommand();
            }
        } catch (const std::exception& e) {
            ErrorLog(rtl::Format("打开门户数据库出错:%s", {std::string(e.what())}), kName);
            return false;
        }

        struct ResetAtEnd {
            modulelib::IDBService* s;
            ~ResetAtEnd() { s->Reset(); }
        } resetAtEnd{service.get()};

        rtl::ComPtr<modulelib::IDBQuery> q;
        if (!RunQuery(service.get(), kAccountCon, kSqlCompanies, q, ErrMsg)) return false;
        for (q->First(); !q->Eof(); q->Next()) {
            TDBCompanyRec* rec = NewCompanyRec(List);
            rec->QYSBH = q->FieldByName("QYSBH");
            rec->QYMC = q->FieldByName("QYMC");
            FillBlock(rec->BaseInfo, q.get());
        }
        auto find = [&List](const std::string& taxNo) -> TDBCompanyRec* {
            for (auto& r : List)
                if (r->QYSBH == taxNo) return r.get();
            return nullptr;
        };
        if (!RunQuery(service.get(), kAppCon, kSqlExtension, q, ErrMsg)) return false;
        for (q->First(); !q->Eof(); q->Next())
            if (TDBCompanyRec* rec = find(q->FieldByName("QYSBH"))) rec->ZCXLH = q->FieldByName("ZCXLH");
        if (!RunQuery(service.get(), kAppCon, kSqlGsInfo, q, ErrMsg)) return false;
        for (q->First(); !q->Eof(); q->Next())
            if (TDBCompanyRec* rec = find(q->FieldByName("NSRSBH"))) FillBlock(rec->GsInfo, q.get());
        return true;
    } catch (const std::exception& e) {
        ErrorLog(std::string(e.what()) + "[GetCompanyFromDB]", kName);
        return false;
    }
}

void CompanyBaseInfoToJson(const TDBCompanyBaseInfo& block, std::string& json) { BlockToJson(block, json); }

void CompanyGsInfoToJson(const TDBCompanyGsInfo& block, std::string& json) { BlockToJson(block, json); }

void GetQYIDFromJson(const std::string& json, std::string& qyid) {
    qyid.clear();
    if (json.empty()) return;
    if (auto obj = SO(json)) qyid = obj->S("sQYID");
}

}  // namespace frame
