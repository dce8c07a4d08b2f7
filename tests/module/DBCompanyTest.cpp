// Legacy company records of another installation, and the SQLite access base.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <win/CodePage.h>

#include "LocalDataFixture.h"
#include "LocalDbFixtures.h"
#include "frame/DBCompany.h"
#include "frame/DebugLog.h"
#include "frame/SqliteBase.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kAccountKey = "acc-test-key";
constexpr const char* kAppKey = "app-test-key";

const char* const kCompanyColumns =
    "G_ID, QYSBH, DJXH, ZCBM, ZCXLH, QYMC, SWDJZH, FDDBRMC, CWFZR, CWFZRLXHM, CWFZRBGDH, BSY, BSYLXHM, BSYBGDH, EMAIL,"
    " POSTCODE, SSDXZQH_DM, JYDXZQH_DM, ZCDZ, YYDZ, QYTYPE_DM, GSSWJG_DM, GSSWJG_MC, DSSWJG_DM, DSSWJG_MC, JTLX_DM, HYMC,"
    " HYDL_DM, ZGY_ID, ZGY_DM_DS, KHBZ, CREATE_TIME, MODIFY_TIME, MS, LXDH, CZHM";
const char* const kGsColumns =
    "QYID, NSRSBH, NSRBM, NSRMC, FDDBRMC, DHHM, YZBM, ZCDZ, YYDZ, SSHY, SSHYMC, DJZCLX_DM, NSRZT, KKYH, YHZH, NSRLX, XYDJ,"
    " SSSWJG_DM, SSSWJG_MC, SSDLJG, JKBZ, ZDH, SQR, SMR, KSSCJYRQ, KSHLND, KJZG, ZJFMC, ZJGSWDJH, FZR, JBZH, FLZSH, ICCARD,"
    " QYLXDM, QYLXMC, GXSJ, GXBZ";

// The 41-character Chinese name (82 bytes in GBK).
const std::string kLongName = [] {
    std::string s;
    for (int i = 0; i < 41; ++i) s += "税";
    return s;
}();

class LegacyCompanies : public kstest::LocalData {
protected:
    // An installation at `dir` (relative to the application folder) with the
    // databases below "data/" and its configuration in AppComs/DB/MainDB.dbc.
    std::string MakeInstallation(const std::string& name, bool withConfig = true) {
        const std::string dir = Unique() + name;
        const std::string d = AppPath() + dir;
        fs::create_directories(d + "data");
        if (!fs::exists(AppPath() + Unique() + "libwxsqlite3.so"))
            kstest::LinkBuilt(KS_SQLITE_ENGINE, AppPath() + Unique() + "libwxsqlite3.so");
        if (withConfig)
            Host().App().WriteFile(dir + "AppComs/DB/MainDB.dbc",
                                   frame::EncryptString("; database configuration\n"
                                                        "QnAccountMainCon=Data Source=data/QNAccount.db;Password=" +
                                                            std::string(kAccountKey) +
                                                            "\r\nMainAppCon=Data Source=data/AppData.db;Password=" + kAppKey + "\n",
                                                        frame::ConfigEnvelopeKey()));
        kstest::MakeDb(d + "data/QNAccount.db", kAccountKey,
                       std::string("CREATE TABLE UC_GROUP (G_ID TEXT, GROUP_TYPE INTEGER, STATUS INTEGER);"
                                   "CREATE TABLE UC_COMPANY (") + Columns(kCompanyColumns) + ");"
                       "INSERT INTO UC_GROUP VALUES ('g1', 10, 1), ('g2', 10, 0), ('g3', 11, 1), ('', 10, 1);" +
                       Company("g1", "91450100AAAA00001X", "南宁甲公司", "5300221") +
                       Company("g1", "91450100AAAA00002X", kLongName, "530022") +
                       Company("g2", "91450100AAAA00003X", "停用组公司", "") +
                       Company("g3", "91450100AAAA00004X", "其他组类型公司", "") +
                       Company("", "91450100AAAA00005X", "无组号公司", ""));
        kstest::MakeDb(d + "data/AppData.db", kAppKey,
                       std::string("CREATE TABLE QN_QYKZXX (QYSBH TEXT, ZCXLH TEXT);"
                                   "INSERT INTO QN_QYKZXX VALUES ('91450100AAAA00001X', 'first'),"
                                   " ('91450100aaaa00002x', 'other case'), ('91450100AAAA00001X', 'later');"
                                   "CREATE TABLE QN_QYGSXX (") + Columns(kGsColumns) + ");" +
                       Gs("91450100AAAA00001X", "早", "是") + Gs("91450100AAAA00001X", "南宁甲公司", "Y") +
                       Gs("NOBODY", "无企业", ""));
        return d;
    }
    static std::string Columns(const char* names) {
        std::string out, n;
        for (const char* p = names;; ++p) {
            if (*p == ',' || *p == 0) {
                out += (out.empty() ? "" : ", ") + rtl::Trim(n) + " TEXT";
                n.clear();
                if (!*p) break;
            } else {
                n += *p;
            }
        }
        return out;
    }
    static std::string Company(const std::string& gid, const std::string& sh, const std::string& name,
                               const std::string& postcode) {
        return "INSERT INTO UC_COMPANY (G_ID, QYSBH, QYMC, POSTCODE, HYMC) VALUES ('" + gid + "', '" + sh + "', '" + name +
               "', '" + postcode + "', '行业\"引号');";
    }
    static std::string Gs(const std::string& sh, const std::string& name, const std::string& jkbz) {
        return "INSERT INTO QN_QYGSXX (QYID, NSRSBH, NSRMC, JKBZ, YZBM) VALUES ('q', '" + sh + "', '" + name + "', '" + jkbz +
               "', '12345中');";
    }
    // This test's own folder below the shared application folder.
    std::string Unique() {
        return std::string("t_") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
    }
    // The module path of an installation whose root is this test's folder.
    std::string ModulePath() { return AppPath() + Unique() + "AppModules/Kestra/"; }
    std::string ErrorLines() {
        std::ifstream in(frame::NativeTraceFile());
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
};

TEST_F(LegacyCompanies, ReadsOnlyCompaniesOfActiveGroupsOfTypeTen) {
    const std::string dir = MakeInstallation("Other/");
    frame::TDBCompanyList list;
    std::string error = "untouched";
    ASSERT_TRUE(frame::GetCompanyFromDB(dir, ModulePath(), list, error)) << error << ErrorLines();
    EXPECT_EQ(error, "untouched");
    // g2 is inactive, g3 of another type; the company of the empty group id is listed
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[2]->QYMC, "无组号公司");
    const frame::TDBCompanyRec& a = *list[0];
    const frame::TDBCompanyRec& b = *list[1];
    EXPECT_EQ(a.QYSBH, "91450100AAAA00001X");
    EXPECT_EQ(a.QYMC, "南宁甲公司");
    EXPECT_EQ(a.ZCXLH, "later");      // the later row wins
    EXPECT_EQ(b.ZCXLH, "");           // the key matches with case
    EXPECT_EQ(frame::BlockField(a.GsInfo.Fields[2]), "南宁甲公司");  // the later tax-bureau row wins
    EXPECT_EQ(b.GsInfo.Fields[0], "");

    std::string json = "x";
    frame::CompanyGsInfoToJson(b.GsInfo, json);
    EXPECT_EQ(json, "");  // no tax-bureau row
    json = "x";
    frame::CompanyBaseInfoToJson(list[2]->BaseInfo, json);
    EXPECT_EQ(json, "");  // empty G_ID
    frame::CompanyBaseInfoToJson(a.BaseInfo, json);
    auto o = frame::SO(json);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->Names().size(), 23u);
    EXPECT_EQ(o->NameAt(0), "sQYID");
    EXPECT_EQ(o->NameAt(22), "extendVo");
    EXPECT_EQ(o->S("sHYMC"), "行业\"引号");  // escaped, still valid JSON
    std::string qyid;
    frame::GetQYIDFromJson(json, qyid);
    EXPECT_EQ(qyid, "g1");
    frame::GetQYIDFromJson("", qyid);
    EXPECT_EQ(qyid, "");
}

TEST_F(LegacyCompanies, FieldsAreCutAtWholeCharactersOfTheirCapacity) {
    const struct {
        const char* text;
        int bytes;
        const char* kept;
    } cases[] = {
        {"5300221", 6, "530022"},          // postcode of 7 digits
        {"12345中", 6, "12345"},           // a character that would straddle the end
        {"1234中", 6, "1234中"},           // exactly full
        {"是", 1, ""},                     // capacity 1, one double-byte character
        {"Y", 1, "Y"},
        {"", 20, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string field;
        frame::SetBlockField(field, c.bytes, c.text);
        EXPECT_LE(field.size(), size_t(c.bytes));
        EXPECT_EQ(frame::BlockField(field), c.kept);
    }
    // a 41-character name is cut to 80 bytes (40 characters)
    const std::string dir = MakeInstallation("Other/");
    frame::TDBCompanyList list;
    std::string error;
    ASSERT_TRUE(frame::GetCompanyFromDB(dir, ModulePath(), list, error));
    EXPECT_EQ(list[1]->BaseInfo.Fields[4].size(), 80u);
    EXPECT_EQ(frame::BlockField(list[1]->BaseInfo.Fields[4]), kLongName.substr(0, 40 * 3));
    EXPECT_EQ(list[1]->QYMC, kLongName);  // the record's own name is not cut
    EXPECT_EQ(frame::BlockField(list[0]->BaseInfo.Fields[16]), "530022");
    EXPECT_EQ(frame::BlockField(list[0]->GsInfo.Fields[19]), "Y");
}

TEST_F(LegacyCompanies, APortableEditionIsReadWithThisInstallationsConfiguration) {
    MakeInstallation("", true);  // this installation's configuration (and databases)
    const std::string usb = MakeInstallation("usb/Trekmar/Apps/15670800090000/", false);
    kstest::MakeDb(usb + "data/QNAccount.db", kAccountKey,
                   "INSERT INTO UC_COMPANY (G_ID, QYSBH, QYMC) VALUES ('g1', '91450100USB000001X', '只在便携版');");
    frame::TDBCompanyList list;
    std::string error;
    ASSERT_TRUE(frame::GetCompanyFromDB(usb, ModulePath(), list, error)) << error << ErrorLines();
    ASSERT_EQ(list.size(), 4u);  // the portable edition's own databases
    EXPECT_TRUE(std::any_of(list.begin(), list.end(), [](const auto& r) { return r->QYMC == "只在便携版"; }));
}

TEST_F(LegacyCompanies, FailuresGiveTheirMessagesAndKeepWhatWasRead) {
    // no configuration
    const std::string none = AppPath() + Unique() + "Empty/";
    fs::create_directories(none);
    frame::TDBCompanyList list;
    std::string error;
    EXPECT_FALSE(frame::GetCompanyFromDB(none, ModulePath(), list, error));
    EXPECT_EQ(error, "解密[" + none + "]文件失败！");

    // a configuration that does not load
    Host().App().WriteFile(Unique() + "Bad/AppComs/DB/MainDB.dbc",
                           frame::EncryptString("not a configuration", frame::ConfigEnvelopeKey()));
    EXPECT_FALSE(frame::GetCompanyFromDB(AppPath() + Unique() + "Bad", ModulePath(), list, error));
    EXPECT_EQ(error.rfind("装载门户3.0数据库发生错误:", 0), 0u) << error;
    EXPECT_NE(ErrorLines().find("[GetDBService.LoadDBConfigMem]装载门户3.0数据库发生错误:"), std::string::npos);

    // a database that is not there: the connection fails, the message stays
    const std::string dir = MakeInstallation("Other/");
    fs::remove(dir + "data/AppData.db");
    error = "kept";
    EXPECT_FALSE(frame::GetCompanyFromDB(dir, ModulePath(), list, error));
    EXPECT_EQ(error, "kept");
    EXPECT_NE(ErrorLines().find("打开门户数据库出错:"), std::string::npos);

    // a query that fails: the service's text, the SQL in the error line, records kept
    kstest::MakeDb(dir + "data/AppData.db", kAppKey, "CREATE TABLE unrelated (x TEXT);");
    EXPECT_FALSE(frame::GetCompanyFromDB(dir, ModulePath(), list, error));
    EXPECT_NE(error.find("QN_QYKZXX"), std::string::npos) << error;
    EXPECT_NE(ErrorLines().find(error + "[select QYSBH,ZCXLH from QN_QYKZXX]"), std::string::npos) << ErrorLines();
    EXPECT_EQ(list.size(), 3u);

    // a module path without "AppModules" has no installation root
    EXPECT_FALSE(frame::GetCompanyFromDB(dir, "relative/path/", list, error));
}

TEST_F(LegacyCompanies, TheDecipheredConfigurationNeverReachesADisk) {
    const std::string dir = MakeInstallation("Other/");
    frame::TDBCompanyList list;
    std::string error;
    ASSERT_TRUE(frame::GetCompanyFromDB(dir, ModulePath(), list, error));
    for (const auto& e : fs::recursive_directory_iterator(AppPath())) {
        if (!e.is_regular_file() || e.file_size() > (1 << 20)) continue;
        std::ifstream in(e.path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(text.find(kAccountKey), std::string::npos) << e.path();
    }
    EXPECT_FALSE(fs::exists(fs::temp_directory_path() / "tmpDest.app"));
}

// ---- the SQLite access base and the file digest ----

class SqliteBase : public kstest::LocalData {};

TEST_F(SqliteBase, QueriesAndTheirErrorTexts) {
    const std::string file = AppPath() + "plain.db";
    kstest::MakeDb(file, "", "CREATE TABLE t (a TEXT); INSERT INTO t VALUES ('x'), ('y');");
    frame::TSqliteBase db;
    win::SqliteTable table;
    std::string error = "untouched";
    EXPECT_FALSE(db.GetTable("select * from t", table, error));  // nothing open
    EXPECT_EQ(error, "untouched");
    EXPECT_FALSE(db.Open(AppPath() + "missing.db", AppPath(), ""));
    EXPECT_FALSE(db.Open(file, AppPath() + "no-engine/", ""));
    ASSERT_TRUE(db.Open(file, AppPath(), ""));
    ASSERT_TRUE(db.GetTable("select a from t order by a", table, error));
    ASSERT_EQ(table.Rows.size(), 2u);
    EXPECT_EQ(table.Field(1, "A"), "y");
    EXPECT_FALSE(db.GetTable("selec a form t", table, error));
    EXPECT_EQ(error.rfind("[eror]SQL:selec a form t\r\n原因：", 0), 0u) << error;
    EXPECT_NE(error.find("syntax error"), std::string::npos);
}

TEST_F(SqliteBase, AnEncipheredDatabaseOpensWithoutKeyAndFailsAtTheFirstQuery) {
    const std::string file = AppPath() + "secret.db";
    kstest::MakeDb(file, "k3y", "CREATE TABLE t (a TEXT);");
    frame::TSqliteBase db;
    ASSERT_TRUE(db.Open(file, AppPath(), ""));
    win::SqliteTable table;
    std::string error;
    EXPECT_FALSE(db.GetTable("select * from t", table, error));
    EXPECT_NE(error.find("is not a database"), std::string::npos) << error;
    ASSERT_TRUE(db.Open(file, AppPath(), "k3y"));
    EXPECT_TRUE(db.GetTable("select * from t", table, error)) << error;
}

TEST_F(SqliteBase, DigestsAreEqualExactlyForEqualFiles) {
    const std::string a = Host().App().WriteFile("d/a.db", std::string(3 << 20, 'x'));
    const std::string b = Host().App().WriteFile("d/b.db", std::string(3 << 20, 'x'));
    std::string c = std::string(3 << 20, 'x');
    c[(3 << 20) - 1] = 'y';
    const std::string d = Host().App().WriteFile("d/c.db", c);
    std::string da, db, dc, none;
    ASSERT_TRUE(frame::FileDigest(a, da));
    ASSERT_TRUE(frame::FileDigest(b, db));
    ASSERT_TRUE(frame::FileDigest(d, dc));
    EXPECT_EQ(da, db);
    EXPECT_NE(da, dc);
    EXPECT_EQ(da.size(), 28u);  // 20 bytes in Base64 with padding
    EXPECT_EQ(da.back(), '=');
    EXPECT_FALSE(frame::FileDigest(AppPath() + "d/none.db", none));
}

}  // namespace
