// Replacing a set of files as one step: a run stopped at any point is put
// back by the next start's recovery, and a finished run leaves the new
// files with the old ones kept in the backup folder.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "win/FileTransaction.h"

namespace fs = std::filesystem;
using win::FileSetReplace;

namespace {

struct Stop : std::runtime_error {
    Stop() : std::runtime_error("stopped") {}
};

class FileTransaction : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("ks-filetx-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "data");
        fs::create_directories(root / "new");
        Write(root / "new" / "a", "new a");
        Write(root / "new" / "c", "new c");
    }
    void TearDown() override { fs::remove_all(root); }
    static void Write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary | std::ios::trunc) << text; }
    static std::string Read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        if (!in) return "<none>";
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // a and b exist; a is replaced, b removed, c added.
    void Arrange() {
        for (const auto& e : fs::directory_iterator(root / "data")) fs::remove_all(e.path());
        fs::remove_all(root / "backup");
        fs::create_directories(root / "backup");
        Write(Data("a"), "old a");
        Write(Data("b"), "old b");
    }
    fs::path Data(const char* name) const { return root / "data" / name; }
    std::string Journal() const { return (root / "data" / ".journal").string(); }
    FileSetReplace Replace() {
        FileSetReplace r(Journal(), (root / "backup").string());
        r.Copy((root / "new" / "a").string(), Data("a").string(), "a._backup");
        r.Remove(Data("b").string(), "b._backup");
        r.Copy((root / "new" / "c").string(), Data("c").string(), "c._backup");
        return r;
    }
    void ExpectOld() {
        EXPECT_EQ(Read(Data("a")), "old a");
        EXPECT_EQ(Read(Data("b")), "old b");
        EXPECT_FALSE(fs::exists(Data("c")));
    }
    void ExpectNoLeftovers() {
        EXPECT_FALSE(fs::exists(Journal()));
        for (const auto& e : fs::directory_iterator(root / "data"))
            EXPECT_EQ(e.path().string().find(".ks-new"), std::string::npos) << e.path();
    }
    fs::path root;
};

TEST_F(FileTransaction, ARunStoppedAtAnyStepIsPutBackByRecovery) {
    // backup a, backup b, stage a, stage c, commit a, commit b, commit c
    const int steps = 7;
    for (int stopAt = 1; stopAt <= steps; ++stopAt) {
        SCOPED_TRACE("stopped after step " + std::to_string(stopAt));
        Arrange();
        FileSetReplace r = Replace();
        int step = 0;
        r.SetStepHook([&](const std::string&, const std::string&) {
            if (++step == stopAt) throw Stop();
        });
        std::string error;
        EXPECT_THROW(r.Run(error), Stop);
        EXPECT_TRUE(FileSetReplace::Recover(Journal(), error)) << error;
        ExpectOld();
        ExpectNoLeftovers();
        if (stopAt > 2) {
            EXPECT_EQ(Read(root / "backup" / "a._backup"), "old a");
            EXPECT_EQ(Read(root / "backup" / "b._backup"), "old b");
        }
    }
}

TEST_F(FileTransaction, ARunStoppedBetweenATargetsUnlinkAndItsRenameIsPutBack) {
    // The state a stop leaves between a linked target's unlink and its new
    // file's rename: committing journal, target gone, new file staged.
    Arrange();
    FileSetReplace r = Replace();
    int step = 0;
    r.SetStepHook([&](const std::string&, const std::string&) {
        if (++step == 4) throw Stop();  // both files staged
    });
    std::string error;
    EXPECT_THROW(r.Run(error), Stop);
    {
        std::fstream j(Journal(), std::ios::in | std::ios::out | std::ios::binary);
        ASSERT_TRUE(j);
        j.seekp(0);
        j << "COMMITTING";
    }
    ASSERT_TRUE(fs::exists(Data("a").string() + ".ks-new"));
    fs::remove(Data("a"));
    EXPECT_TRUE(FileSetReplace::Recover(Journal(), error)) << error;
    ExpectOld();
    ExpectNoLeftovers();
}

TEST_F(FileTransaction, AFinishedRunKeepsTheOldFilesAsTheyWere) {
    Arrange();
    ASSERT_EQ(fs::hard_link_count(Data("a")), 1u);
    FileSetReplace r = Replace();
    std::string error;
    ASSERT_TRUE(r.Run(error)) << error;
    EXPECT_EQ(Read(Data("a")), "new a");
    EXPECT_FALSE(fs::exists(Data("b")));
    EXPECT_EQ(Read(Data("c")), "new c");
    EXPECT_EQ(Read(root / "backup" / "a._backup"), "old a");
    EXPECT_EQ(Read(root / "backup" / "b._backup"), "old b");
    EXPECT_FALSE(fs::exists(root / "backup" / "c._backup"));
    EXPECT_EQ(fs::hard_link_count(root / "backup" / "a._backup"), 1u) << "the old file lives on in the backup alone";
    ExpectNoLeftovers();
    EXPECT_TRUE(FileSetReplace::Recover(Journal(), error)) << "nothing to recover";
    EXPECT_EQ(Read(Data("a")), "new a");
}

}  // namespace
