#include "company/CompanyOps.h"

#include <filesystem>

#include <modulelib/ModuleLib.h>
#include <rtl/SysUtils.h>
#include <vcl/Dialogs.h>
#include <win/Paths.h>

#include "company/CompanyDialogs.h"
#include "frame/DebugLog.h"
#include "frame/GlobalSettings.h"
#include "frame/ServiceLib.h"
#include "frame/f_KestraDataSync.h"

namespace fs = std::filesystem;

namespace company {

bool TaxNoHasForm(const std::string& taxNo) {
    if (taxNo.size() < 15 || taxNo.size() > 20) return false;
    for (char ch : taxNo)
        if (!((ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z'))) return false;
    return true;
}

std::string PadRegionCode(const std::string& code) {
    std::string out = code;
    if (out.size() < 6) out.append(6 - out.size(), '0');
    return out;
}

std::string TaxpayerTypeCode(const std::string& typeText) {
    if (typeText == "一般纳税人") return "YB";
    if (typeText == "小规模纳税人") return "XGM";
    return "";
}

bool AddCompany(const TCompanyAdd& add, std::string& error) {
    error.clear();
    if (!TaxNoHasForm(add.TaxNo)) {
        error = "企业税号不正确，应为15至20位数字或大写字母：" + add.TaxNo;
        return false;
    }
    auto data = frame::SO();
    data->SetS("sh", add.TaxNo);
    data->SetS("txmm", add.PassPassword);
    if (!add.AddOne) {
        data->SetS("baseinfo", add.BaseInfo);
        data->SetS("gsinfo", add.GsInfo);
    }
    data->SetS("qymc", add.Name);
    data->SetS("qylx", add.TypeCode);
    servicelib::TNameValues pairs = {"type", "add", "addtype", add.Source};
    if (add.AddOne) {
        pairs.push_back("addone");
        pairs.push_back("addone");
    } else {
        pairs.push_back("islast");
        pairs.push_back(add.Last ? "1" : "0");
    }
    pairs.push_back("data");
    pairs.push_back(data->AsJSon(false, true));
    auto r = frame::Restful()->Get(frame::KestraServiceUrl("taxCompanyInfo.svr"), pairs);
    if (r->Succeeded()) return true;
    error = r->ErrorText();
    return false;
}

bool UpdateCompanyInfo(const std::string& baseInfo, const std::string& gsInfo, std::string& error) {
    error.clear();
    auto data = frame::SO();
    data->SetS("baseinfo", baseInfo);
    data->SetS("gsinfo", gsInfo);
    auto r = frame::Restful()->Get(frame::KestraServiceUrl("taxCompanyInfo.svr"), {"data", data->AsJSon(false, true)});
    if (r->Succeeded()) return true;
    error = r->ErrorText();
    return false;
}

bool RestoreComanpyData(const std::string& taxNo, const std::string& oldQyid, const std::string& folder,
                        bool silent, bool batch) {
    const char* name = "TfrmCompanyBatch.RestoreComanpyData";
    try {
        frame::TFuncTrace trace(name);
        if (!TaxNoHasForm(taxNo)) {
            frame::ErrorLog(std::string("[") + name + "]税号格式不正确：" + taxNo);
            return false;
        }
        std::unique_ptr<TWaitText> wait;
        if (!silent) wait = std::make_unique<TWaitText>("正在恢复数据，请稍等...");
        auto r = frame::Restful()->Get(frame::KestraServiceUrl("taxCompanyDataBaseRestore.svr"),
                                       {"qysh", taxNo, "sourcefile", folder, "BatchAddCompany", "RestoreData",
                                        "OldQyid", oldQyid, "IsBatchImport", batch ? "1" : "0"});
        if (r->Succeeded()) return true;
        frame::ErrorLog(r->ErrorText(), name);
    } catch (const std::exception& e) {
        frame::ErrorLog(std::string("[") + name + "]" + e.what());
    }
    return false;
}

bool BackupModuleData(const std::string& taxNo) {
    if (!TaxNoHasForm(taxNo)) return false;
    const std::string app = modulelib::GetAppPath();
    const std::pair<const char*, const char*> folders[] = {
        {"AppModules/WXNPLD/Data/", "Data_"},
        {"AppModules/RVMODQ/Data/", "sdsData_"},
        {"AppModules/KPLMrtw/Data/", "Data_"},
    };
    bool ok = true;
    for (const auto& [rel, stem] : folders) {
        const std::string folder = win::ResolvePath(app, rel);
        std::error_code ec;
        if (!fs::is_directory(folder, ec)) continue;
        for (const char* ending : {".db", ".db-shm", ".db-wal"}) {
            const std::string file = (fs::path(folder) / (stem + taxNo + ending)).string();
            if (!win::IsPathInside(file, folder, true) || !fs::is_regular_file(file, ec)) continue;
            fs::copy_file(file, file + "-TransBackup", fs::copy_options::overwrite_existing, ec);
            if (ec) {
                frame::ErrorLog("备份数据文件失败：" + file + "，" + ec.message(), "BackupModuleData");
                ok = false;
            }
        }
    }
    return ok;
}

std::string FindPortableFolders(bool all) { return frame::FindPortableFolders(all); }

bool SelectFolder(const std::string& caption, const std::string& root, std::string& folder) {
    std::string chosen = folder;
    if (!vcl::SelectDirectory(caption, root, chosen)) return false;
    folder = chosen;
    return true;
}

bool HasLocalCompanyData(const std::string& taxNo) {
    try {
        if (!TaxNoHasForm(taxNo)) return false;
        const bool sb56 = frame::ReadSysConfig("individuation", "SBSubappCode", "") == "56";
        const std::string user = modulelib::GetSubAppUserPath(sb56 ? "56" : "67");
        if (user.empty()) return false;
        const std::string folder = win::ResolvePath(user, "Data");
        const std::string file =
            (fs::path(folder) / ((sb56 ? "Data_" : "taxdb_") + taxNo + (sb56 ? ".db" : ".mdb"))).string();
        std::error_code ec;
        return win::IsPathInside(file, folder, true) && fs::is_regular_file(file, ec);
    } catch (...) {
        return false;
    }
}

std::string AddSuccessQuestion(bool hasLocalData, bool longHint) {
    if (!hasLocalData) return "添加企业成功，是否进行数据迁移？";
    if (longHint)
        return "  添加企业成功，为了方便您快速申报，您可以点击\r\n国税申报-“基础设置”-“期初信息设置”-“更新”\r\n按钮，"
               "下载申报期初数据。\r\n\r\n  若您还需历史数据，请选择是否进行数据迁移？\r\n选择【是】，将会清空历史申报数据，"
               "重新进行迁移。\r\n选择【否】，保留历史申报数据。";
    return "添加企业成功，是否进行数据迁移？\r\n选择【是】，将会清空历史申报数据，重新进行迁移。\r\n选择【否】，保留历史申报数据。";
}

}  // namespace company
