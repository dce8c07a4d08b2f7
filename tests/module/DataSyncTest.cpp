// Synchronisation with the portable edition on a removable drive.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include <win/Process.h>

#include "LocalDataFixture.h"
#include "LocalDbFixtures.h"
#include "frame/f_KestraDataSync.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kPortableKey = "KsVusk#2014";  // the setting's default

// Builds a removable drive out of folders, with a portable edition on it, next to the
// application's own data folder. The members are public because one test keeps lambdas that take a
// DataSync&, and a derived class may not reach protected members through a reference to its base.
class DataSync : public kstest::LocalData {
public:
    void SetUp() override {
        kstest::LocalData::SetUp();
        static int n = 0;
        // The counter lives as long as the process, so each test gets a new number:
        // 91450100SYNC100001, then ...100002. A database left in the shared local folder by one
        // test is thus never taken for another's.
        taxNo = "91450100SYNC" + std::to_string(100000 + ++n);
        root = AppPath() + "t_" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
        drive = root + "usb/";
        portable = drive + "Trekmar/Apps/15670800090000/";
        fs::create_directories(portable + "Data");
        fs::create_directories(portable + "AppModules/KESTRA/Data");
        Host().App().WriteFile(std::string(kstest::TestHost::kSubAppFolder) + "Configs/TransmitSettings.ini",
                               "[TKM]\r\nPATH=\\Trekmar\\Apps\\15670800090000\r\n");
        // Presents the folder as a removable drive. The PATH setting written above is relative to
        // the drive's root and must match portable, or the search would not find the edition.
        win::SetRemovableDrives(std::vector<std::string>{drive});
        PortableCompanies({taxNo});
        local = AppPath() + "AppModules/Kestra/data/";
    }
    void PortableCompanies(const std::vector<std::string>& taxNos) {
        // The old file has to go first, because CREATE TABLE would fail on a table that already
        // exists. An empty list leaves the table without rows, which is the "no company" case.
        fs::remove(portable + "Data/QNAccount.db");
        std::string sql = "CREATE TABLE UC_COMPANY (QYSBH TEXT);";
        for (const auto& t : taxNos) sql += "INSERT INTO UC_COMPANY VALUES ('" + t + "');";
        kstest::MakeDb(portable + "Data/QNAccount.db", kPortableKey, sql);
    }
    // A company database holding `mark`.
    void MakeData(const std::string& file, const std::string& mark) {
        // Removed first for the same reason as in PortableCompanies: the table is created anew
        // each time.
        fs::remove(file);
        kstest::MakeDb(file, "", "CREATE TABLE mark (v TEXT); INSERT INTO mark VALUES ('" + mark + "');");
    }
    std::string Mark(const std::string& file) { return kstest::DbValue(file, "", "select v from mark"); }
    std::string PortableDb() { return portable + "AppModules/KESTRA/Data/Data_" + taxNo + ".db"; }
    std::string LocalDb() { return local + "Data_" + taxNo + ".db"; }
    static std::string Read(const std::string& f) {
        std::ifstream in(f, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // Lists the staged copies still lying in the local folder. After a run it must be empty, and
    // during a run the rollback test uses it to find files to remove.
    std::vector<std::string> Staged() {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(local))
            if (e.path().string().find(".ks-new") != std::string::npos) out.push_back(e.path().string());
        return out;
    }

    std::string taxNo, root, drive, portable, local;
};

TEST_F(DataSync, RefusalsComeBeforeAnythingIsCopied) {
    MakeData(PortableDb(), "new");
    MakeData(LocalDb(), "old");
    // In selected, "*" stands for the fixture's own tax number, which is not known until the test
    // runs. An empty text stands for the message that names both numbers and is put together in
    // the loop.
    const struct {
        const char* name;
        std::function<void(DataSync&)> arrange;
        std::string selected;  // "" : no row checked
        std::string text;      // the last box
    } cases[] = {
        {"no row", [](DataSync&) {}, "", "请选择企业。"},
        {"no drive", [](DataSync&) { win::SetRemovableDrives(std::vector<std::string>{}); }, "*",
         "没有找到凌岳宝中对应的数据目录。"},
        {"not single-company", [](DataSync& t) { fs::rename(t.portable + "AppModules/KESTRA", t.portable + "AppModules/OTHER"); },
         "*", "凌岳宝类型不正确，请选择单企业版的凌岳宝。"},
        {"two companies", [](DataSync& t) { t.PortableCompanies({t.taxNo, "91450100OTHER0001X"}); }, "*",
         "凌岳宝类型不正确，请选择单企业版的凌岳宝。"},
        {"no company", [](DataSync& t) { t.PortableCompanies({}); }, "*", "凌岳宝没有数据，不能进行同步操作。"},
        {"other company", [](DataSync&) {}, "91450100OTHER0001X", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange(*this);
        const std::string selected = c.selected == "*" ? taxNo : c.selected;
        frame::SyncWithPortable(frame::kVuskToKestra, selected);
        const auto boxes = BoxTexts();
        ASSERT_FALSE(boxes.empty());
        const std::string expected =
            *c.text.c_str() ? c.text : "勾选的企业税号[" + selected + "]与凌岳宝的企业税号[" + taxNo + "]不一致。";
        EXPECT_EQ(boxes.back(), expected);
        // The local database must keep its mark after each refusal, although the portable one
        // holds different content and would be copied.
        EXPECT_EQ(Mark(LocalDb()), "old");
        // put the portable edition back
        win::SetRemovableDrives(std::vector<std::string>{drive});
        // Each case changes the drive, the folder name or the company list, so all three are set
        // back before the next one.
        if (fs::exists(portable + "AppModules/OTHER")) fs::rename(portable + "AppModules/OTHER", portable + "AppModules/KESTRA");
        PortableCompanies({taxNo});
        boxesBefore_ = Host().MessageBoxes().size();
    }
}

TEST_F(DataSync, ARunningPortableDeclarationProgramStopsTheRun) {
    MakeData(PortableDb(), "new");
    MakeData(LocalDb(), "old");
    const std::string mirror = root + "TKMLocalMirror/{A1}/";
    fs::create_directories(mirror);
    // A real process is needed, so a copy of sleep runs under the program's name inside the mirror
    // folder. Its 20 seconds keep it alive while Run looks for it; it is ended by hand afterwards.
    fs::copy_file("/bin/sleep", mirror + "QNPortalnew.exe");
    auto child = win::Process::Start({mirror + "QNPortalnew.exe", "20"});
    ASSERT_TRUE(child);
    // The object is built directly, without SyncWithPortable and its checks of drive and company,
    // so the refusal comes from Run itself.
    frame::TKestraDataSync sync(frame::kVuskToKestra, portable, taxNo);
    EXPECT_FALSE(sync.Run());
    child->Terminate(1);
    child->Wait(5000);
    EXPECT_EQ(BoxTexts().back(), "请先退出凌岳宝中的网上申报软件，再执行同步操作。");
    EXPECT_EQ(Mark(LocalDb()), "old");
    EXPECT_TRUE(backend::CallsTo("KestraApp.svr").empty());  // not even the release
}

TEST_F(DataSync, CopiesWithCompanionsKeepsBackupsAndSkipsIdenticalFiles) {
    MakeData(PortableDb(), "new");
    Host().App().WriteFile("t_CopiesWithCompanionsKeepsBackupsAndSkipsIdenticalFiles/usb/Trekmar/Apps/15670800090000/"
                           "AppModules/KESTRA/Data/data.db", "");  // data.db: a fixed name, empty is a valid database
    fs::remove(portable + "AppModules/KESTRA/Data/data.db");
    MakeData(portable + "AppModules/KESTRA/Data/data.db", "shared new");
    MakeData(LocalDb(), "old");
    // SQLite treats a -wal file beside a database as part of it. One left from the old database
    // must therefore disappear together with it, even though the source has none to replace it.
    std::ofstream(LocalDb() + "-wal", std::ios::binary) << "";  // a stale log the source does not have
    // A second company's file on the drive must be passed over, as the run is for one tax number.
    MakeData(portable + "AppModules/KESTRA/Data/Data_91450100NOTTHIS01.db", "other company");

    frame::TKestraDataSync sync(frame::kVuskToKestra, portable, taxNo);
    bool released = true;
    sync.SetStepHook([&](const std::string& step, const std::string&) {
        // By the time a file is staged, the back end must have let go of its databases. A single
        // stage step with an open database turns the flag off for good.
        if (step == "stage") released = released && !backend::IsOpen();
    });
    ASSERT_TRUE(sync.Run()) << ::testing::PrintToString(BoxTexts());
    EXPECT_TRUE(released);
    EXPECT_EQ(BoxTexts().back(), "从凌岳宝同步到本地程序成功。");
    EXPECT_EQ(Mark(LocalDb()), "new");
    EXPECT_EQ(Mark(local + "data.db"), "shared new");
    EXPECT_FALSE(fs::exists(LocalDb() + "-wal"));
    EXPECT_FALSE(fs::exists(local + "Data_91450100NOTTHIS01.db"));
    EXPECT_TRUE(Staged().empty());
    // the old files are in the run's folder, the database under its "._backup" name
    const std::string backup = sync.BackupFolder();
    ASSERT_FALSE(backup.empty());
    EXPECT_EQ(fs::path(backup).filename().string().rfind("data_", 0), 0u);
    // The ending .db is replaced, not added to: Data_X.db is kept as Data_X._backup.
    EXPECT_EQ(Mark(backup + "/Data_" + taxNo + "._backup"), "old");
    EXPECT_TRUE(fs::exists(backup + "/Data_" + taxNo + ".db-wal._backup") || fs::exists(backup + "/Data_" + taxNo + "._backup"));
    EXPECT_EQ(backend::CallsTo("KestraApp.svr").size(), 1u);

    // the same files again: nothing is copied, no backup is made
    frame::TKestraDataSync again(frame::kVuskToKestra, portable, taxNo);
    std::vector<std::string> steps;
    again.SetStepHook([&](const std::string& step, const std::string&) { steps.push_back(step); });
    ASSERT_TRUE(again.Run());
    // Identical files produce no step at all, and the run still counts as a success.
    EXPECT_TRUE(steps.empty());
    EXPECT_TRUE(again.BackupFolder().empty());
}

TEST_F(DataSync, AFileThatIsNoDatabaseOrALinkIsNotTaken) {
    MakeData(LocalDb(), "old");
    std::ofstream(PortableDb(), std::ios::binary) << "MZ this is a program, not a database";
    frame::TKestraDataSync sync(frame::kVuskToKestra, portable, taxNo);
    EXPECT_FALSE(sync.Run());
    // Searches for the reason inside the text, because the box may hold more than this sentence.
    EXPECT_NE(BoxTexts().back().find("文件不是有效的数据库"), std::string::npos) << BoxTexts().back();
    EXPECT_EQ(Mark(LocalDb()), "old");
    EXPECT_TRUE(Staged().empty());

    // a link on the drive pointing elsewhere is not a company file
    fs::remove(PortableDb());
    const std::string elsewhere = root + "elsewhere.db";
    MakeData(elsewhere, "linked");
    fs::create_symlink(elsewhere, PortableDb());
    frame::TKestraDataSync linked(frame::kVuskToKestra, portable, taxNo);
    // A link is already left out when the files are collected. No other company file lies on the
    // drive, so no pair remains.
    EXPECT_TRUE(linked.CollectPairs().empty());
}

TEST_F(DataSync, AFailureMidwayPutsEveryTargetBack) {
    MakeData(PortableDb(), "new");
    MakeData(portable + "AppModules/KESTRA/Data/taxdb.mdb", "new");
    MakeData(LocalDb(), "old");
    MakeData(local + "taxdb.mdb", "old");
    frame::TKestraDataSync sync(frame::kVuskToKestra, portable, taxNo);
    int commits = 0;
    sync.SetStepHook([&](const std::string& step, const std::string&) {
        // after the first file is in place, the next staged file vanishes
        if (step == "commit" && ++commits == 1)
            for (const auto& s : Staged()) fs::remove(s);
    });
    EXPECT_FALSE(sync.Run());
    EXPECT_EQ(Mark(LocalDb()), "old");
    EXPECT_EQ(Mark(local + "taxdb.mdb"), "old");
    EXPECT_NE(BoxTexts().back().find("从凌岳宝同步到本地程序失败。"), std::string::npos);
    EXPECT_EQ(Mark(sync.BackupFolder() + "/Data_" + taxNo + "._backup"), "old");  // the backup is as it was
    // The journal belongs to a run in progress, so it must be gone once the targets have been put
    // back.
    EXPECT_FALSE(fs::exists(local + ".ks-sync.journal"));
}

TEST_F(DataSync, RunsInTheSameSecondGetTheirOwnBackupFolders) {
    MakeData(LocalDb(), "old");
    std::vector<std::string> folders;
    // Each run brings a different mark, because identical files are skipped and a skipped run
    // makes no backup folder.
    for (const char* mark : {"one", "two", "three"}) {
        MakeData(PortableDb(), mark);
        frame::TKestraDataSync sync(frame::kVuskToKestra, portable, taxNo);
        std::string error;
        // Calls the copy step directly, without the checks in Run, so the three runs follow each
        // other closely enough to fall into the same second.
        ASSERT_TRUE(sync.CopyPairs(sync.CollectPairs(), error)) << error;
        folders.push_back(sync.BackupFolder());
    }
    // std::unique compares neighbours only, so the names are sorted first to bring equal ones
    // together.
    std::sort(folders.begin(), folders.end());
    EXPECT_EQ(std::unique(folders.begin(), folders.end()), folders.end());
    EXPECT_EQ(Mark(LocalDb()), "three");
}

TEST_F(DataSync, TheOtherDirectionWritesToThePortableEdition) {
    MakeData(LocalDb(), "from the client");
    MakeData(PortableDb(), "portable old");
    frame::TKestraDataSync sync(frame::kKestraToVusk, portable, taxNo);
    ASSERT_TRUE(sync.Run());
    EXPECT_EQ(Mark(PortableDb()), "from the client");
    EXPECT_EQ(BoxTexts().back(), "从本地程序同步到凌岳宝成功。");
    // The backup lies on the side that is written to, here below the portable edition's folder.
    EXPECT_EQ(sync.BackupFolder().rfind(portable, 0), 0u);
}

}  // namespace
