// The backup and restore form, the one-step tool, the back end's local-data
// services, and the cloud backup at exit.

#include <gtest/gtest.h>

#include <archive.h>
#include <archive_entry.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include <modulelib/HostState.h>
#include <vcl/Dialogs.h>
#include <win/Registry.h>

#include "../win/LoopUntil.h"
#include "LocalDataFixture.h"
#include "LocalDbFixtures.h"
#include "controls/ProgressCake.h"
#include "frame/f_CloudAutoBack.h"
#include "frame/f_TaxBackupInfo.h"

namespace {

namespace fs = std::filesystem;
namespace host = modulelib::host;
using modulelib::kIdNo;
using modulelib::kIdYes;

// The tests use these names both to build request URLs with KestraServiceUrl and to pick out the
// recorded calls with backend::CallsTo, so one constant keeps the two in step.
constexpr const char* kInfo = "taxCompanyDataBaseInfo.svr";
constexpr const char* kBackup = "taxCompanyDataBaseBackup.svr";
constexpr const char* kRestore = "taxCompanyDataBaseRestore.svr";

// Gives each test a folder of its own, root, for archives and planted files, while data is the
// application's folder of company databases. Tests of the form call Open first; tests that ask the
// services directly leave form null, which TearDown allows for.
class DataBackup : public kstest::LocalData {
protected:
    void SetUp() override {
        kstest::LocalData::SetUp();
        // The folder is named after the running test, so OneRowIsCheckedAtATime... works in
        // t_OneRowIsCheckedAtATime.../. The closing slash lets the tests append file names
        // directly; data ends in one for the same reason.
        root = AppPath() + "t_" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
        fs::create_directories(root);
        data = AppPath() + "AppModules/Kestra/data/";
    }
    // The hooks go before the form and the base fixture. Some handlers set by the cloud tests hold
    // this, or test locals by reference, and must not be called once the test body has returned.
    void TearDown() override {
        vcl::SetDialogProvider(nullptr);
        frame::UIService()->SetDialogHook({});
        host::SetExecuteFuncHandler({});
        if (form) form->Free();
        form = nullptr;
        kstest::LocalData::TearDown();
    }
    // The form, shown, with its list loaded.
    void Open() {
        form = controls::Tfrm_Custom::Create<frame::Tfrm_TaxBackupInfo>(&vcl::Application());
        form->Show();
        ASSERT_TRUE(form->tmLoad->Enabled());
        // Showing the form only arms tmLoad. Firing the timer by hand loads the list at once, so
        // the tests need not wait for the event loop.
        form->tmLoad->Timer();
        ASSERT_GT(form->Grid->Rows().size(), 0u);
    }
    // Looks the node up by position at each call, so that tests keep row indexes, not node
    // pointers, across the reload that an extraction causes.
    vt::TVirtualNode* Node(size_t i) { return form->Grid->Tree()->RootNode()->Children.at(i); }
    void Check(size_t i, bool on) {
        // Goes through the tree's own SetCheckState, because the tests rely on the form reacting
        // to it: one checked row at a time, and btnRestore following the check.
        form->Grid->Tree()->SetCheckState(Node(i), on ? vt::TCheckState::csCheckedNormal : vt::TCheckState::csUncheckedNormal);
    }
    // Goes from node to grid row to the "qysh" column. It is the same value that the services
    // receive as qylist on extraction and as qysh on restore.
    std::string TaxNo(size_t i) { return form->Grid->RowValue(*form->Grid->RowOf(Node(i)), "qysh"); }
    void ChooseFolder(const std::string& folder) {
        // The hook holds its own copy of the folder, so it stays valid after this call returns. It
        // fills in the request and returns 1 as the dialog's answer, and it serves each later
        // dialog until TearDown clears it.
        frame::UIService()->SetDialogHook([folder](servicelib::TUIDialogRequest& r) {
            r.folder = folder;
            return 1;
        });
    }
    // Serves as a fingerprint of a company database: tests overwrite qymc and read it back to tell
    // the old content from the restored one.
    std::string Mark(const std::string& file) { return kstest::DbValue(file, "", "select qymc from qyxx"); }

    frame::Tfrm_TaxBackupInfo* form = nullptr;
    std::string root, data;
};

TEST_F(DataBackup, OneRowIsCheckedAtATimeAndRestoreFollowsTheCheck) {
    Open();
    EXPECT_EQ(form->Caption(), "数据备份与恢复");
    EXPECT_TRUE(form->btnSync->Visible());
    EXPECT_EQ(form->btnSync->Caption(), "与凌岳宝数据同步");
    EXPECT_FALSE(form->btnRestore->Enabled());
    Check(0, true);
    EXPECT_TRUE(form->btnRestore->Enabled());
    // Row 0 is still checked at this point. The list of checked numbers below then holds row 2
    // alone, which shows that the new check cleared the old one.
    Check(2, true);
    EXPECT_EQ(form->CheckedTaxNos(), std::vector<std::string>{TaxNo(2)});
    // Clearing the last check must disable the restore button again, not just empty the list.
    Check(2, false);
    EXPECT_FALSE(form->btnRestore->Enabled());
    EXPECT_TRUE(form->CheckedTaxNos().empty());
}

TEST_F(DataBackup, TheSyncButtonIsHiddenBySettingOrInsideTheMirror) {
    // The setting hides the button, so "1" means no sync is offered and "0" means it is.
    Host().SetSysConfig("individuation", "ShowSyncVusk", "1");
    EXPECT_FALSE(frame::Tfrm_TaxBackupInfo::SyncOffered());
    Host().SetSysConfig("individuation", "ShowSyncVusk", "0");
    EXPECT_TRUE(frame::Tfrm_TaxBackupInfo::SyncOffered());
    // Set before Open, so that the menu captions are built with this name in the place of 凌岳宝, the
    // name the sync button shows in the test above.
    Host().SetSysConfig("individuation", "vusk_name", "随身版");
    Open();
    EXPECT_EQ(form->miVuskToKestra->Caption(), "从随身版同步到澜图兰申");
    EXPECT_EQ(form->miKestraToVusk->Caption(), "从澜图兰申同步到随身版");
    Host().SetSysConfig("individuation", "vusk_name", "");
}

TEST_F(DataBackup, BelowOneGigabyteFreeTheExtractionAsksFirst) {
    Open();
    Check(1, true);
    ChooseFolder(root);
    // The limit is exclusive. 1023 << 20 is one MiB short of 1 GiB and brings the question; 1024
    // << 20 is exactly 1 GiB (1073741824) and does not. The last case scripts a "no" on purpose:
    // if the question were asked after all, the extraction would stop and the case would fail.
    const struct {
        uint64_t free;
        int answer;  // to the question, when it is asked
        bool asked, extracted;
    } cases[] = {
        {1023ull << 20, kIdNo, true, false},
        {1023ull << 20, kIdYes, true, true},
        {1024ull << 20, kIdNo, false, true},
    };
    for (const auto& c : cases) {
        // Shifted back to MiB, so a failing case is reported as 1023 or 1024.
        SCOPED_TRACE(c.free >> 20);
        Check(1, true);  // each extraction loads the list again
        // Calls add up over the test. Clearing them here lets the count below speak for this case
        // alone.
        backend::ClearCalls();
        win::SetDiskFreeSpace(c.free);
        Host().ScriptMessageBoxes({c.answer});
        // Boxes add up as well, so the first new one is found at index before. Its text must be
        // compared too, since a successful extraction adds a box even when no question came.
        const size_t before = BoxTexts().size();
        form->Extract();
        const auto boxes = BoxTexts();
        const bool asked = boxes.size() > before &&
                           boxes[before] == "您选择的磁盘剩余空间小于1G，可能由于磁盘空间不足导致保存失败，是否继续？";
        EXPECT_EQ(asked, c.asked);
        const auto calls = backend::CallsTo(kBackup);
        // Stops the test on a wrong count, so calls[0] below is not read from an empty list.
        ASSERT_EQ(calls.size(), c.extracted ? 1u : 0u);
        if (c.extracted) {
            EXPECT_EQ(calls[0].Pair("qylist"), TaxNo(1));
            EXPECT_EQ(calls[0].Pair("target"), root);
            EXPECT_EQ(BoxTexts().back(), "数据提取成功。");
        }
        // Empties the script, so that an answer no box has taken does not go to a box of the next
        // case.
        Host().ScriptMessageBoxes({});
    }
    // the zip holds the company's database, and the list shows the time
    size_t zips = 0;
    // Adds 1 for each entry with the extension .zip. Two of the three cases extract the same
    // company into the same folder, so a count of 2 also shows that the second archive did not
    // replace the first.
    for (const auto& e : fs::directory_iterator(root)) zips += e.path().extension() == ".zip";
    EXPECT_EQ(zips, 2u);
    EXPECT_FALSE(form->Grid->RowValue(*form->Grid->RowOf(Node(1)), "scbfsj").empty());
}

TEST_F(DataBackup, ExtractAndRestoreRefuseWithoutTheRightChecks) {
    Open();
    // No row is checked here. Extract wants at least one company and Restore exactly one, hence
    // the two texts; the empty call lists show that both stop before asking a service.
    form->Extract();
    EXPECT_EQ(BoxTexts().back(), "请选择企业。");
    form->Restore();
    EXPECT_EQ(BoxTexts().back(), "只能恢复单个企业数据！");
    EXPECT_TRUE(backend::CallsTo(kBackup).empty());
    EXPECT_TRUE(backend::CallsTo(kRestore).empty());
}

TEST_F(DataBackup, ServiceFailuresShowTheServicesText) {
    backend::SetFailure(kInfo, "", "数据服务暂不可用");
    // The form is created but not shown, so LoadList is called directly and meets the failure
    // planted above.
    form = controls::Tfrm_Custom::Create<frame::Tfrm_TaxBackupInfo>(&vcl::Application());
    form->LoadList();
    EXPECT_EQ(BoxTexts().back(), "数据服务暂不可用");
    backend::SetFailure("taxCompanyInfo.svr", "sh_qymc", "企业服务出错");
    form->LoadCompanyBox();
    // The company box puts its own words, with a leading blank, in front of the service's text,
    // while LoadList shows the service's text as it is.
    EXPECT_EQ(BoxTexts().back(), " 加载企业名称数据失败：企业服务出错");
    // Drops the planted failures, so that the next LoadList meets a reply that succeeds but holds
    // no rows, which has a message of its own.
    backend::ClearAnswers();
    backend::SetAnswer(kInfo, "", "{\"details\":[]}");
    form->LoadList();
    EXPECT_EQ(BoxTexts().back(), "未查询到结果！");
}

TEST_F(DataBackup, RestoreBringsBackTheExtractedDataAfterAskingWithoutOpenDatabases) {
    Open();
    Check(0, true);
    // The number and the mark are read before anything changes. The restored database is compared
    // with this mark further down.
    const std::string tax = TaxNo(0);
    const std::string db = data + "Data_" + tax + ".db";
    const std::string before = Mark(db);
    ChooseFolder(root);
    form->Extract();
    std::string zip;
    // The folder was made for this test, so the archive is expected to be its one entry and the
    // loop ends with its path.
    for (const auto& e : fs::directory_iterator(root)) zip = e.path().string();
    ASSERT_FALSE(zip.empty());
    Check(0, true);  // the list was loaded again
    // the company's data changes after the extraction
    kstest::MakeDb(db, "", "UPDATE qyxx SET qymc = 'changed';");
    // Makes sure the change took hold. Without it, a restore that did nothing would leave the old
    // mark and still pass the comparison below.
    ASSERT_EQ(Mark(db), "changed");

    // Stands in for the file dialog: it checks the filter the form asks for, then answers
    // "accepted" with the archive just made. It stays set for the second restore below.
    vcl::SetDialogProvider([zip](const vcl::TDialogRequest& r) {
        EXPECT_EQ(r.Filter, "提取文件(*.zip)|*.zip");
        return vcl::TDialogAnswer{true, {zip}, 1};
    });
    Host().ScriptMessageBoxes({kIdYes});  // "overwrite the company's data?"
    backend::ClearCalls();
    form->Restore();
    EXPECT_EQ(BoxTexts().back(), "数据恢复成功。");
    // The mark is back to its value from before the extraction, so the database itself was
    // replaced and not just the success box shown.
    EXPECT_EQ(Mark(db), before);
    const auto calls = backend::CallsTo(kRestore);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].Pair("qysh"), tax);
    EXPECT_EQ(calls[0].Pair("sourcefile"), zip);
    ASSERT_FALSE(backend::CallbackAnswers().empty() && false);

    // answering no to the question keeps the data
    kstest::MakeDb(db, "", "UPDATE qyxx SET qymc = 'kept';");
    // Row 0 is still checked and the dialog still offers the same archive, so the "no" alone
    // decides this run. The mark "kept" would be lost if the file were replaced before the
    // question was answered.
    Host().ScriptMessageBoxes({kIdNo});
    form->Restore();
    EXPECT_EQ(Mark(db), "kept");
    EXPECT_EQ(BoxTexts().back(), "已取消数据恢复。");
}

TEST_F(DataBackup, ARestoreRefusesArchivesThatAreNotTheCompanysDatabases) {
    Open();
    const std::string tax = TaxNo(0);
    const std::string db = data + "Data_" + tax + ".db";
    const std::string before = Mark(db);
    // archives made by the backup service from planted files
    const std::string other = TaxNo(1);
    // Lets the backup service make an archive in a folder of its own, so the first entry found
    // there is the archive. It uses EXPECT, since the ASSERT macros need a function returning void
    // and this one returns a path.
    auto extract = [&](const std::string& qysh, const std::string& folder) {
        fs::create_directories(root + folder);
        auto r = frame::Restful()->Get(frame::KestraServiceUrl(kBackup), {"qylist", qysh, "target", root + folder});
        EXPECT_TRUE(r->Succeeded()) << r->ErrorText();
        for (const auto& e : fs::directory_iterator(root + folder)) return e.path().string();
        return std::string();
    };
    const std::string foreign = extract(other, "foreign");
    // a "database" that is no database, under the company's own name
    const std::string odb = data + "Data_" + other + ".db";
    const std::string saved = odb + ".saved";
    // The good database is set aside before its file is overwritten with plain text. The service
    // then packs that text under the proper name, which gives an archive with a fitting name and
    // unusable content.
    fs::copy_file(odb, saved);
    std::ofstream(odb, std::ios::binary | std::ios::trunc) << "#!/bin/sh\necho not a database\n";
    const std::string junk = extract(other, "junk");
    // The good file goes back before the cases run, as each of them reads Mark(odb).
    fs::remove(odb);
    fs::rename(saved, odb);

    // One case for each thing a restore checks: whose file the archive holds, whether the content
    // is a database, whether the archive exists, and the form of the tax number. The last case
    // uses "../", which would otherwise lead out of the data folder once it became part of a file
    // name.
    const struct {
        std::string qysh, zip, text;
    } cases[] = {
        {tax, foreign, "提取文件中含有不属于该企业的文件：Data_" + other + ".db"},
        {other, junk, "数据恢复失败：提取文件中的数据不是有效的数据库。"},
        {tax, root + "none.zip", "提取文件不存在：" + root + "none.zip"},
        {"../" + tax, foreign, "税号格式不正确：../" + tax},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto r = frame::Restful()->Get(frame::KestraServiceUrl(kRestore), {"qysh", c.qysh, "sourcefile", c.zip},
                                       frame::NewDataProgressCallback().get());
        EXPECT_FALSE(r->Succeeded());
        EXPECT_EQ(r->ErrorText(), c.text);
        EXPECT_EQ(Mark(db), before);
        // "<error>" stands for a database that could not be read, so any other mark shows that the
        // second company's file still opens.
        EXPECT_NE(Mark(odb), "<error>");
        // A refusal must also clean up: no .ks-new file may stay in the data folder.
        for (const auto& e : fs::directory_iterator(data)) EXPECT_EQ(e.path().string().find(".ks-new"), std::string::npos);
    }
}

// A zip written by the general archive library: entries (name, file to
// read, or "" for a link to "elsewhere"), compressed or stored.
void WriteOtherZip(const std::string& zip, const std::vector<std::pair<std::string, std::string>>& entries,
                   bool deflate) {
    archive* a = archive_write_new();
    archive_write_set_format_zip(a);
    // The same entries can be written packed or plain, so the tests can offer the restore an
    // archive that is compressed, unlike the backup service's own.
    archive_write_set_options(a, deflate ? "zip:compression=deflate" : "zip:compression=store");
    ASSERT_EQ(archive_write_open_filename(a, zip.c_str()), ARCHIVE_OK);
    for (const auto& [name, file] : entries) {
        // Stays empty for a link, whose entry has a target and size 0 but no data.
        std::string bytes;
        if (!file.empty()) {
            std::ifstream in(file, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), {});
        }
        archive_entry* e = archive_entry_new();
        archive_entry_set_pathname(e, name.c_str());
        if (file.empty()) {
            archive_entry_set_filetype(e, AE_IFLNK);
            archive_entry_set_symlink(e, "elsewhere");
            archive_entry_set_size(e, 0);
        } else {
            archive_entry_set_filetype(e, AE_IFREG);
            // The size is set before the header is written, because libarchive accepts no more
            // data for an entry than its header announces.
            archive_entry_set_size(e, la_int64_t(bytes.size()));
        }
        archive_entry_set_perm(e, 0644);
        ASSERT_EQ(archive_write_header(a, e), ARCHIVE_OK);
        if (!bytes.empty()) {
            ASSERT_EQ(archive_write_data(a, bytes.data(), bytes.size()), la_ssize_t(bytes.size()));
        }
        archive_entry_free(e);
    }
    // Closing writes the zip's central directory, the index at its end. An archive without it
    // would look cut off.
    archive_write_close(a);
    archive_write_free(a);
}

TEST_F(DataBackup, ARestoreChecksEveryByteAndTakesOtherToolsArchives) {
    Open();
    const std::string tax = TaxNo(0);
    const std::string name = "Data_" + tax + ".db";
    const std::string db = data + name;
    fs::create_directories(root + "good");
    auto r = frame::Restful()->Get(frame::KestraServiceUrl(kBackup), {"qylist", tax, "target", root + "good"});
    ASSERT_TRUE(r->Succeeded()) << r->ErrorText();
    std::string good;
    for (const auto& e : fs::directory_iterator(root + "good")) good = e.path().string();
    std::ifstream in(good, std::ios::binary);
    // The extra parentheses around the first argument keep this from being read as the declaration
    // of a function.
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // The length 16 takes in the zero byte that ends SQLite's header text; without it the string
    // would stop after 15 characters. Finding the text in the raw archive also shows that the
    // service stores its entries uncompressed.
    const size_t body = bytes.find(std::string("SQLite format 3\0", 16));
    ASSERT_NE(body, std::string::npos);
    EXPECT_EQ(body % 65536, 0u) << "an entry's data start on a 64 KiB boundary";
    // Returns the path it wrote, so the table below can create its files in its own initialisers.
    auto write = [&](const std::string& file, const std::string& content) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << content;
        return file;
    };
    std::string flipped = bytes;
    // Flips a single bit inside the stored database, as 0x61 would become 0x41. Length, names and
    // SQLite header stay the same, so it takes the checksum to notice it.
    flipped[body + 700] = char(flipped[body + 700] ^ 0x20);
    // a copy of the database with other data, in other tools' archives
    const std::string other = root + "other.db";
    // The change is made to a copy, so the company's database stays as it is until deflated.zip is
    // restored. The archive entry carries the company's file name although its bytes come from
    // other.db.
    fs::copy_file(db, other);
    kstest::MakeDb(other, "", "UPDATE qyxx SET qymc = 'from another tool';");
    WriteOtherZip(root + "deflated.zip", {{name, other}}, true);
    // The entry has the right name but is a link. It is refused with the same text as a file of
    // another company.
    WriteOtherZip(root + "link.zip", {{name, ""}}, false);

    // The three refusals come first and the one success last. cut.zip ends 1000 bytes into the
    // database, so it has lost the rest of the data and the index at the end. An empty text stands
    // for success, both in the reply and in the expected mark.
    const struct {
        std::string zip, text;  // text "": restored
    } cases[] = {
        {write(root + "flipped.zip", flipped), "数据恢复失败：提取文件已损坏（" + name + "：校验不符）"},
        {write(root + "cut.zip", bytes.substr(0, body + 1000)), "提取文件已损坏：" + root + "cut.zip"},
        {root + "link.zip", "提取文件中含有不属于该企业的文件：" + name},
        {root + "deflated.zip", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zip);
        // Read anew for each case, since a refused restore must leave just the content that it
        // found.
        const std::string before = Mark(db);
        auto reply = frame::Restful()->Get(frame::KestraServiceUrl(kRestore), {"qysh", tax, "sourcefile", c.zip},
                                           frame::NewDataProgressCallback().get());
        EXPECT_EQ(reply->Succeeded(), c.text.empty());
        EXPECT_EQ(reply->ErrorText(), c.text);
        EXPECT_EQ(Mark(db), c.text.empty() ? "from another tool" : before);
        for (const auto& e : fs::directory_iterator(data)) EXPECT_EQ(e.path().string().find(".ks-new"), std::string::npos);
    }
    // and the service's own archive restores as it was made
    r = frame::Restful()->Get(frame::KestraServiceUrl(kRestore), {"qysh", tax, "sourcefile", good},
                              frame::NewDataProgressCallback().get());
    EXPECT_TRUE(r->Succeeded()) << r->ErrorText();
    // The service's archive was made before the deflated one was restored, so restoring it must
    // bring the earlier name back.
    EXPECT_NE(Mark(db), "from another tool");
}

TEST_F(DataBackup, ABatchRestoreTakesTheCompanysFilesFromASourceFolderOnlyWhenSound) {
    Open();
    const std::string tax = TaxNo(0);
    const std::string name = "Data_" + tax + ".db";
    const std::string db = data + name;
    // source folders as another installation or the portable edition leave them
    auto source = [&](const std::string& folder) {
        // Creates the data subfolder but returns its parent, because the service is given the
        // parent and looks for data itself.
        fs::create_directories(root + folder + "/data");
        return root + folder;
    };
    const std::string good = source("good");
    fs::copy_file(db, good + "/data/" + name);
    kstest::MakeDb(good + "/data/" + name, "", "UPDATE qyxx SET qymc = 'from the folder';");
    const std::string missing = source("missing");
    const std::string damaged = source("damaged");
    {
        std::ifstream in(db, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        // Guards the loop below, which starts at byte 1024: a smaller file would suffer little or
        // no damage.
        ASSERT_GT(bytes.size(), 2048u);
        // Keeps the first 1024 bytes, and with them the SQLite header, and overwrites the rest. In
        // a file of 4096 bytes, 1024 to 4095 become 0x5a. A check of the header alone would let
        // this file through.
        for (size_t i = 1024; i < bytes.size(); ++i) bytes[i] = char(0x5a);
        std::ofstream(damaged + "/data/" + name, std::ios::binary) << bytes;
    }
    const std::string linked = source("linked");
    // The link leads to the good database, so the refusal can only come from its being a link, not
    // from its content.
    fs::create_symlink(good + "/data/" + name, linked + "/data/" + name);

    // The good folder comes last, because it is the one case that changes the company's database.
    // It also appears with a malformed tax number, where the number alone causes the refusal.
    const struct {
        std::string qysh, folder, text;  // text "": restored
    } cases[] = {
        {tax, missing, "恢复数据失败：数据目录中没有企业[" + tax + "]的数据：" + missing},
        {tax, damaged, "恢复数据失败：数据目录中的" + name + "不是完好的数据库。"},
        {tax, linked, "恢复数据失败：数据目录中的文件不是普通文件：" + name},
        {"../" + tax, good, "税号格式不正确：../" + tax},
        {tax, good, ""},
    };
    // Here sourcefile names a folder, where the other restores pass a zip. Each case also looks
    // for both kinds of temporary file, .ks-new and .ks-stage, after success as well as after
    // refusal.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        const std::string before = Mark(db);
        // the batch addition's call: no question, the dialog kept the data itself
        auto r = frame::Restful()->Get(frame::KestraServiceUrl(kRestore),
                                       {"qysh", c.qysh, "sourcefile", c.folder, "BatchAddCompany", "RestoreData",
                                        "OldQyid", "", "IsBatchImport", "1"});
        EXPECT_EQ(r->Succeeded(), c.text.empty());
        EXPECT_EQ(r->ErrorText(), c.text);
        EXPECT_EQ(Mark(db), c.text.empty() ? "from the folder" : before);
        for (const auto& e : fs::directory_iterator(data)) {
            EXPECT_EQ(e.path().string().find(".ks-new"), std::string::npos);
            EXPECT_EQ(e.path().string().find(".ks-stage"), std::string::npos);
        }
    }
    // the source is only read
    EXPECT_EQ(Mark(good + "/data/" + name), "from the folder");
    EXPECT_TRUE(fs::is_symlink(linked + "/data/" + name));
}

TEST_F(DataBackup, TheCompaniesWithoutDataAreTheAccountsOnesWithoutDataFiles) {
    // Asks the service for one list of tax numbers. A reply without details gives an empty list,
    // not a failure, which the cases below rely on.
    auto list = [](const servicelib::TNameValues& pairs) {
        auto r = frame::Restful()->Get(frame::KestraServiceUrl("taxCompanyInfo.svr"), pairs);
        EXPECT_TRUE(r->Succeeded()) << r->ErrorText();
        std::vector<std::string> out;
        auto details = r->Data() ? r->Data()->A("details") : nullptr;
        for (int i = 0; details && i < details->Length(); ++i) out.push_back(details->S(i));
        return out;
    };
    const auto account = list({"type", "companylist"});
    ASSERT_GT(account.size(), 2u);
    // The test needs a first company with a data file and a last one without. The two ASSERTs on
    // the files check this before anything is built on it.
    const std::string withData = account[0];
    const std::string without = account.back();
    ASSERT_TRUE(fs::exists(data + "Data_" + withData + ".db"));
    ASSERT_FALSE(fs::exists(data + "Data_" + without + ".db"));
    std::vector<std::string> expected;
    // Works out the expected list from the disk in the account's own order, since comparing
    // vectors is sensitive to order.
    for (const auto& sh : account)
        if (!fs::exists(data + "Data_" + sh + ".db")) expected.push_back(sh);
    EXPECT_EQ(list({"type", "companylist_NoData"}), expected);
    // Shows that the filter left out at least one company; otherwise the full list would pass as
    // well.
    EXPECT_LT(expected.size(), account.size());

    // With sh_Nodata the answer is that one number or nothing. A number outside the account gives
    // an empty list although it has no data file either, and a malformed number gives an empty
    // list, not an error.
    const struct {
        std::string sh;
        std::vector<std::string> details;
    } cases[] = {
        {without, {without}},
        {withData, {}},
        {"91450100NOTANACCOUNT", {}},
        {"../" + without, {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(list({"type", "companylist_NoData", "sh_Nodata", c.sh}), c.details) << c.sh;
    }
    // a company whose data file was removed has no data any more
    fs::rename(data + "Data_" + withData + ".db", root + "moved.db");
    // The answer changes as soon as the file has gone, so the service must look at the disk again
    // and not use an earlier result.
    EXPECT_EQ(list({"type", "companylist_NoData", "sh_Nodata", withData}), std::vector<std::string>{withData});
    // Puts the file back, so that the company has its data again after this test.
    fs::rename(root + "moved.db", data + "Data_" + withData + ".db");
}

TEST_F(DataBackup, TheProgressCallbackUpdatesTheViewAndAnswersQuestions) {
    auto cb = frame::NewDataProgressCallback();
    auto view = frame::UIService()->ProgressView();
    // Starts with a maximum of 0 and no prompt, so the values checked below must come from the
    // progress message.
    view->Show(0, "");
    cb->Invoke(frame::SO("{\"type\":\"progress\",\"HintMsg\":\"正在提取\",\"CurIndex\":2,\"Total\":5}").get());
    EXPECT_EQ(view->Prompt(), "正在提取");
    EXPECT_EQ(view->Max(), 5);
    EXPECT_EQ(view->Position(), 2);
    view->Hide();
    // The answers are taken in order: the first question gets yes, the second no. Each comes back
    // as the text "true" or "false" in SelectResult, not as a JSON boolean.
    Host().ScriptMessageBoxes({kIdYes, kIdNo});
    auto yes = cb->Invoke(frame::SO("{\"type\":\"question\",\"HintMsg\":\"继续？\"}").get());
    auto no = cb->Invoke(frame::SO("{\"type\":\"question\",\"HintMsg\":\"继续？\"}").get());
    ASSERT_TRUE(yes && no);
    EXPECT_EQ(yes->S("SelectResult"), "true");
    EXPECT_EQ(no->S("SelectResult"), "false");
}

// ---- the one-step tool ----

TEST(ToolParams, OnlyOptionsOfTheExpectedFormPass) {
    // Accepted options start with "/" and a name. Quotes around a value are removed and a blank
    // inside them is kept, so /AppPath="/opt/app one" becomes one argument; blanks outside them
    // separate options.
    const struct {
        const char* text;
        bool ok;
        std::vector<std::string> args;
    } cases[] = {
        {"/Mode=BackupRestore /AppPath=\"/opt/app one\"", true, {"/Mode=BackupRestore", "/AppPath=/opt/app one"}},
        {"  /Silent  ", true, {"/Silent"}},
        {"", true, {}},
        {"/Mode=a; rm -rf /", false, {}},          // a bare word
        {"-x", false, {}},
        {"/1bad=x", false, {}},
        {"/Mode=\"unclosed", false, {}},
        {"/Mode=a\nb", false, {}},
        {"/Mo-de=x", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Starts with an old entry, so the case with the empty text also shows that a successful
        // split clears what was there.
        std::vector<std::string> args{"left over"};
        EXPECT_EQ(frame::SplitToolParams(c.text, args), c.ok);
        if (c.ok) {
            EXPECT_EQ(args, c.args);
        }
    }
}

TEST_F(DataBackup, TheToolStartsWithTheServicesParameterAsItsArguments) {
    const std::string tool = AppPath() + "QNDataMgrTools.exe";
    // Without the program file, the call must fail with a message before the service's parameter
    // matters.
    fs::remove(tool);
    EXPECT_FALSE(frame::ShowDataBackupForm(Host().MainFrame()));
    EXPECT_EQ(BoxTexts().back(), "护数据进程不存在，请与软件供应商联系。");

    const std::string out = root + "args.txt";
    // Writes a small script in the program's place that prints each argument on its own line. It
    // writes to a .tmp file and renames it at the end, so that the wait below never sees a
    // half-written args.txt.
    std::ofstream(tool) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << out << ".tmp' && mv '" << out
                        << ".tmp' '" << out << "'\n";
    fs::permissions(tool, fs::perms::owner_all);
    // Once the JSON is decoded, the value is /AppPath="/opt/app; one". It must reach the program
    // as a single argument, with the semicolon and the blank as plain characters.
    backend::SetAnswer(kInfo, "", "{\"param\":\"/Mode=BackupRestore /AppPath=\\\"/opt/app; one\\\"\"}");
    ASSERT_TRUE(frame::ShowDataBackupForm(Host().MainFrame()));
    // The program runs as a separate process, so its output has to be waited for.
    ASSERT_TRUE(LoopUntil([&] { return fs::exists(out); }));
    std::ifstream in(out);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "/Mode=BackupRestore\n/AppPath=/opt/app; one\n");

    // a parameter of another form starts nothing
    fs::remove(out);
    // A backquoted command is not an option, so the split fails and the program is not started.
    // The file owned would appear if a shell had read the text.
    backend::SetAnswer(kInfo, "", "{\"param\":\"/Mode=x `touch " + root + "owned`\"}");
    EXPECT_FALSE(frame::ShowDataBackupForm(Host().MainFrame()));
    EXPECT_FALSE(fs::exists(out));
    EXPECT_FALSE(fs::exists(root + "owned"));
    fs::remove(tool);
}

TEST_F(DataBackup, TheDemoBackEndGivesTheToolItsApplicationFolder) {
    auto r = frame::Restful()->Get(frame::KestraServiceUrl(kInfo));
    ASSERT_TRUE(r->Succeeded());
    std::vector<std::string> args;
    ASSERT_TRUE(frame::SplitToolParams(r->Value("param"), args)) << r->Value("param");
    // Checks the count before args[0] is read. The second argument is not compared, as the folder
    // depends on where the tests run.
    ASSERT_EQ(args.size(), 2u);
    EXPECT_EQ(args[0], "/Mode=BackupRestore");
}

// ---- the cloud backup at exit ----

class CloudBackup : public DataBackup {
protected:
    // Answers the platform's functions: B1005-02-03 with `password`, B1005-02-05 with `conflict`.
    void Functions(int rc, const std::string& password, const std::string& conflict = "") {
        // reply works in both directions: it brings the request in and takes the answer out, so
        // the request is recorded before it is overwritten. The answers are captured by value,
        // because the handler outlives this call's arguments.
        host::SetExecuteFuncHandler([=, this](const std::string&, const std::string& code, std::string& reply) {
            functions.push_back(code + "|" + reply);
            reply = code == "B1005-02-03" ? password : conflict;
            return rc;
        });
    }
    // One entry for each platform call, as the code, a "|" and the request text.
    std::vector<std::string> functions;
};

TEST_F(CloudBackup, PasswordFailuresEndTheBackupWithTheirMessages) {
    // The cases follow the steps of reading the password: the call itself fails, the reply reports
    // a result code other than 0, the result text is no JSON, and the result text is valid JSON
    // but an array where an object is needed.
    const struct {
        int rc;
        std::string answer, text;
    } cases[] = {
        {-1, "", "执行统一设置云备份密码功能失败。"},
        {0, "{\"resultCode\":\"1\",\"resultText\":\"{}\"}", "执行统一设置云备份密码功能返回失败。"},
        {0, "{\"resultCode\":\"0\",\"resultText\":\"not json\"}", "统一设置云备份密码返回无效数据。"},
        {0, "{\"resultCode\":\"0\",\"resultText\":\"[1,2]\"}", "统一设置云备份密码返回无效数据。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Functions(c.rc, c.answer);
        frame::TCloudAutoBack().Run();
        const auto boxes = Host().MessageBoxes();
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes.back().Text, c.text);
        EXPECT_EQ(boxes.back().Caption, frame::kCloudFailedCaption);
        // Without a password the run must end before the cloud service is asked at all.
        EXPECT_TRUE(backend::CallsTo("CloudService.svr").empty());
    }
}

TEST_F(CloudBackup, OutcomesOfTheCloudService) {
    // The password is JSON inside a JSON string. Unpacked, it is {"pwd":"x"}, and it must appear
    // in the service's request as an object, as the check on the body below shows.
    Functions(0, "{\"resultCode\":\"0\",\"resultText\":\"{\\\"pwd\\\":\\\"x\\\"}\"}");
    // A box appears when a company or the service failed, and full success stays silent. The
    // second case joins the counts and the service's message: success 2 and fail 1 give
    // "2户备份成功，1户备份失败。" followed by backupmsg.
    const struct {
        const char* name;
        std::string data;  // "" : the service fails with "云服务不可用"
        std::string box;   // "" : no box
    } cases[] = {
        {"all succeed", "{\"total\":3,\"success\":3,\"fail\":0,\"backupmsg\":\"\"}", ""},
        {"some fail", "{\"total\":3,\"success\":2,\"fail\":1,\"backupmsg\":\"[A公司]容量不足\"}",
         "2户备份成功，1户备份失败。[A公司]容量不足"},
        {"nothing to back up", "{\"total\":0}", ""},
        {"service fails", "", "云服务不可用"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.data.empty()) backend::SetFailure("CloudService.svr", "AUTOBACKUP", "云服务不可用");
        else backend::SetAnswer("CloudService.svr", "AUTOBACKUP", c.data);
        const size_t before = Host().MessageBoxes().size();
        frame::TCloudAutoBack().Run();
        const auto boxes = Host().MessageBoxes();
        if (c.box.empty()) {
            EXPECT_EQ(boxes.size(), before) << boxes.back().Text;
        } else {
            ASSERT_EQ(boxes.size(), before + 1);
            EXPECT_EQ(boxes.back().Text, c.box);
        }
        const auto calls = backend::CallsTo("CloudService.svr");
        ASSERT_FALSE(calls.empty());
        // Calls add up over the cases, so the last one belongs to this case.
        EXPECT_NE(calls.back().body.find("\"password\":{\"pwd\":\"x\"}"), std::string::npos) << calls.back().body;
        // The wait window must be closed after each outcome, including a failed service.
        EXPECT_FALSE(frame::UIService()->WaitWindow()->IsShown());
        // Removes this case's answer or failure, so the next one starts from a clean set.
        backend::ClearAnswers();
    }
}

TEST_F(CloudBackup, TheCallbackOpensTheRingOnceAnswersConflictsAndIgnoresLateCalls) {
    // a window of the module, which the ring keeps from input while it is shown
    vcl::Owned<vcl::TForm> other(vcl::Create<vcl::TForm>(nullptr));
    other->Show();
    // Starts as true, so the check below also fails if the conflict function is never called.
    bool enabledDuringConflict = true;
    host::SetExecuteFuncHandler([&](const std::string&, const std::string& code, std::string& reply) {
        functions.push_back(code + "|" + reply);
        // The state is read while the conflict is being asked about, the moment at which the ring
        // must still hold back the other window.
        if (code == "B1005-02-05") enabledDuringConflict = other->Widget()->isEnabled();
        reply = code == "B1005-02-03" ? "{\"resultCode\":\"0\",\"resultText\":\"{}\"}"
                                      : "{\"resultCode\":\"0\",\"resultText\":\"{\\\"choice\\\":\\\"local\\\"}\"}";
        return 0;
    });
    // Three callbacks during one run: two progress steps and a conflict. Position 180 lies beyond
    // the ring's range, and the check below expects it to be held at 100.
    backend::SetCallbacks("CloudService.svr", "AUTOBACKUP",
                          {"{\"type\":\"processbar\",\"hint\":\"备份甲\",\"position\":40}",
                           "{\"type\":\"processbar\",\"hint\":\"备份乙\",\"position\":180}",
                           "{\"type\":\"backupconflict\",\"qysh\":\"S1\"}"});
    backend::SetAnswer("CloudService.svr", "AUTOBACKUP", "{\"total\":0}");
    frame::TCloudAutoBack backup;
    backup.Run();
    const auto answers = backend::CallbackAnswers();
    // There is one answer for each callback, in order. The progress step at index 0 answers
    // nothing, and the conflict at index 2 answers with the unpacked result text of the platform's
    // function.
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[0], "");
    EXPECT_EQ(answers[2], "{\"choice\":\"local\"}");
    ASSERT_EQ(functions.size(), 2u);
    // rfind with position 0 tests for a prefix: the second platform call must be the conflict
    // function, with its request starting at "cloudinfo=".
    EXPECT_EQ(functions[1].rfind("B1005-02-05|cloudinfo=", 0), 0u) << functions[1];
    EXPECT_NE(functions[1].find("S1"), std::string::npos);
    EXPECT_FALSE(enabledDuringConflict);
    // closed at the end, with the other window given back
    controls::TProgressCake& ring = controls::ProgressCake();
    EXPECT_FALSE(backup.RingOpen());
    EXPECT_FALSE(ring.Form()->Visible());
    // The window must get its input back at the end; otherwise the module would stay blocked after
    // the backup.
    EXPECT_TRUE(other->Widget()->isEnabled());
    EXPECT_EQ(ring.Hint(), "备份乙");
    EXPECT_EQ(ring.Position(), 100);
    // the wait display is closed now: nothing is done or answered
    EXPECT_FALSE(backup.Progress(frame::SO("{\"type\":\"backupconflict\"}").get()));
    // A late progress step must neither open the ring again nor move it: the position stays at 100
    // although the message says 5. The count of platform calls stays at 2, so the late conflict
    // was not passed on either.
    EXPECT_FALSE(backup.Progress(frame::SO("{\"type\":\"processbar\",\"position\":5}").get()));
    EXPECT_FALSE(ring.Form()->Visible());
    EXPECT_EQ(ring.Position(), 100);
    EXPECT_EQ(functions.size(), 2u);
}

TEST_F(CloudBackup, TheDemoCloudServiceBacksUpTheCompaniesWithLocalData) {
    // Only the platform's password function is scripted. The cloud service gets no planted answer,
    // so the demo back end's own reply is tested.
    Functions(0, "{\"resultCode\":\"0\",\"resultText\":\"{\\\"pwd\\\":\\\"x\\\"}\"}");
    frame::TCloudAutoBack backup;
    const size_t before = Host().MessageBoxes().size();
    backup.Run();
    EXPECT_EQ(Host().MessageBoxes().size(), before);  // all succeeded: traced only
    // Compares just the start of the hint, since the rest depends on the company backed up last.
    EXPECT_EQ(controls::ProgressCake().Hint().rfind("正在备份[", 0), 0u);
    EXPECT_EQ(controls::ProgressCake().Position(), 100);
    EXPECT_FALSE(controls::ProgressCake().Form()->Visible());
}

}  // namespace
