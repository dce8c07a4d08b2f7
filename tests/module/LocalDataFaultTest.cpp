// A child process killed in the middle of a synchronisation and of a restore,
// at every step of the file replacement: after the next start's recovery
// every target database opens and the set holds either all the old files or
// all the new ones, and the backup is as it was.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <win/Process.h>

#include "../win/LoopUntil.h"
#include "LocalDataFixture.h"
#include "LocalDbFixtures.h"
#include "frame/f_KestraDataSync.h"

namespace {

namespace fs = std::filesystem;

class KilledMidway : public kstest::LocalData {
protected:
    void SetUp() override {
        kstest::LocalData::SetUp();
        root = AppPath() + "t_" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
        fs::create_directories(root);
    }
    void MakeData(const std::string& file, const std::string& mark) {
        fs::remove(file);
        kstest::MakeDb(file, "", "CREATE TABLE mark (v TEXT); INSERT INTO mark VALUES ('" + mark + "');");
    }
    std::string Mark(const std::string& file) { return kstest::DbValue(file, "", "select v from mark"); }
    static void Write(const std::string& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

    // Runs the child; with a step, waits until it stops there and kills it.
    // Returns the exit code (-1 for a kill).
    int RunChild(std::vector<std::string> args, int step = 0) {
        const std::string signal = root + "stopped";
        fs::remove(signal);
        args.insert(args.begin(), KS_FAULT_CHILD);
        if (step) {
            args.push_back(std::to_string(step));
            args.push_back(signal);
        }
        auto child = win::Process::Start(args);
        if (!child) return -2;
        if (step) {
            const bool stopped = LoopUntil([&] { return fs::exists(signal) || child->HasEnded(); });
            if (stopped && fs::exists(signal)) {
                child->Terminate(99);
                child->Wait(10000);
                return -1;
            }
        }
        child->Wait(60000);
        return int(child->ExitCode());
    }

    std::string root;
};

std::string WalHeader() { return std::string("\x37\x7f\x06\x82", 4) + std::string(28, '\0'); }

TEST_F(KilledMidway, Synchronisation) {
    const std::string tax = "91450100FAULT0001X";
    const std::string portable = root + "usb/Trekmar/Apps/15670800090000/";
    const std::string from = portable + "AppModules/KESTRA/Data/";
    const std::string to = AppPath() + "AppModules/Kestra/data/";
    fs::create_directories(from);
    const std::string db = "Data_" + tax + ".db";

    auto arrange = [&] {
        MakeData(from + db, "new");
        Write(from + db + "-wal", WalHeader());
        MakeData(from + "taxdb.mdb", "new");
        MakeData(to + db, "old");
        Write(to + db + "-shm", "old index");
        fs::remove(to + db + "-wal");
        MakeData(to + "taxdb.mdb", "old");
    };
    // (the files are looked at before the databases are read: reading one
    // with a log beside it makes an index file)
    auto state = [&](const std::string& mark) {
        const bool wal = fs::exists(to + db + "-wal"), shm = fs::exists(to + db + "-shm");
        return wal == (mark == "new") && shm == (mark == "old") && Mark(to + db) == mark && Mark(to + "taxdb.mdb") == mark;
    };
    // 3 backups, 3 staged copies, 6 replacements
    int backupsSeen = 0;
    for (int step = 1; step <= 12; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        arrange();
        ASSERT_EQ(RunChild({"sync", AppPath(), portable, tax}, step), -1);
        std::string error;
        ASSERT_TRUE(frame::RecoverInterruptedSync(error)) << error;
        const bool old = state("old");
        EXPECT_TRUE(old || state("new")) << Mark(to + db) << " / " << Mark(to + "taxdb.mdb");
        for (const auto& e : fs::directory_iterator(to))
            EXPECT_EQ(e.path().string().find(".ks-new"), std::string::npos) << e.path();
        // every backup made holds the old data
        for (const auto& e : fs::directory_iterator(AppPath() + "AppModules/Kestra"))
            if (e.is_directory() && e.path().filename().string().rfind("data_", 0) == 0)
                for (const auto& b : fs::directory_iterator(e.path()))
                    if (b.path().filename().string() == "Data_" + tax + "._backup") {
                        EXPECT_EQ(Mark(b.path().string()), "old") << b.path();
                        ++backupsSeen;
                    }
    }
    EXPECT_GT(backupsSeen, 0);
    arrange();
    EXPECT_EQ(RunChild({"sync", AppPath(), portable, tax}, 1000), 0);  // not stopped: all new
    EXPECT_TRUE(state("new")) << Mark(to + db) << " / " << Mark(to + "taxdb.mdb") << fs::exists(to + db + "-wal")
                              << fs::exists(to + db + "-shm");
}

TEST_F(KilledMidway, Restore) {
    const std::string folder = root + "app/";
    const std::string database = folder + "data/Backend.db";
    fs::create_directories(folder + "data");
    ASSERT_EQ(RunChild({"open", folder, database}), 0);  // seeds the companies and their files
    std::string tax;
    for (const auto& e : fs::directory_iterator(folder + "data")) {
        const std::string n = e.path().filename().string();
        if (n.rfind("Data_", 0) == 0 && tax.empty()) tax = n.substr(5, n.size() - 8);
    }
    ASSERT_FALSE(tax.empty());
    const std::string db = folder + "data/Data_" + tax + ".db";
    MakeData(db, "new");
    fs::create_directories(root + "zip");
    ASSERT_EQ(RunChild({"backup", folder, database, tax, root + "zip"}), 0);
    std::string zip;
    for (const auto& e : fs::directory_iterator(root + "zip")) zip = e.path().string();
    ASSERT_FALSE(zip.empty());

    auto arrange = [&] {
        MakeData(db, "old");
        Write(db + "-shm", "old index");
    };
    auto state = [&](const std::string& mark) {
        const bool shm = fs::exists(db + "-shm");
        return shm == (mark == "old") && Mark(db) == mark;
    };
    // 2 backups, 1 staged file, 3 replacements
    int backupsSeen = 0;
    for (int step = 1; step <= 6; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        arrange();
        ASSERT_EQ(RunChild({"restore", folder, database, tax, zip}, step), -1);
        ASSERT_EQ(RunChild({"open", folder, database}), 0);  // the next start
        EXPECT_TRUE(state("old") || state("new")) << Mark(db);
        EXPECT_FALSE(fs::exists(folder + "data/.ks-restore.journal"));
        for (const auto& e : fs::directory_iterator(folder + "data"))  // no extracted file left behind
            EXPECT_EQ(e.path().string().find(".ks-new"), std::string::npos) << e.path();
        for (const auto& e : fs::directory_iterator(folder))
            if (e.is_directory() && e.path().filename().string().rfind("data_", 0) == 0)
                for (const auto& b : fs::directory_iterator(e.path()))
                    if (b.path().filename().string() == "Data_" + tax + ".db._backup") {
                        EXPECT_EQ(Mark(b.path().string()), "old");
                        ++backupsSeen;
                    }
    }
    EXPECT_GT(backupsSeen, 0);
    arrange();
    EXPECT_EQ(RunChild({"restore", folder, database, tax, zip}, 1000), 0);
    EXPECT_TRUE(state("new"));
}

}  // namespace
