// The local-data services of the demo back end: the companies' data
// information, backup of companies' data files into .zip files, restore of
// one company's data from such a file, and the cloud backup at exit.
//
// A company's data are the files "Data_<tax number>.db" (with "-wal" and
// "-shm") in the module's data folder, beside the back end's own database.
// A restore never leaves a mix of old and new files: the archive's entries
// are checked (only the company's expected names, regular files, SQLite
// content) and written to temporary names beside their targets, and the
// files are replaced as one step
// (win::FileSetReplace) with the old ones kept in a backup folder. The
// extraction files are zips of stored entries (StoredZip.h), checked byte
// for byte against their CRC-32 when they are restored; other tools'
// archives are read by the general archive library.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <functional>
#include <mutex>
#include <vector>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <sqlite3.h>

#include <backend/BackendControl.h>
#include <rtl/SysUtils.h>
#include <win/FileTransaction.h>
#include <win/Paths.h>
#include <win/SqliteEngine.h>

#include "ArchiveReader.h"
#include "Internal.h"
#include "StoredZip.h"

namespace fs = std::filesystem;

namespace backend {
namespace detail {
namespace {

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

// Restore writes its journal under this name in the data folder and RecoverLocalData looks for the
// same name there. The two must agree, or the journal of an interrupted restore would not be
// found.
constexpr const char* kRestoreJournal = ".ks-restore.journal";

// Holds the one hook of the process, empty until SetRestoreStepHook fills it. Restore passes it on
// only when it is set.
std::function<void(const std::string&, const std::string&)>& StepHook() {
    static std::function<void(const std::string&, const std::string&)> hook;
    return hook;
}

// Companies of the demo agency that have local data files (the first ones of the company list).
constexpr int kCompaniesWithData = 8;

// Formats the local time. Backup uses one format for file names and another for the stored backup
// time; a result has to fit into 64 bytes with its ending zero.
std::string Now(const char* format) {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char b[64];
    std::strftime(b, sizeof b, format, &tm);
    return b;
}

// The main database comes first: Backup, StageFromFolder and Restore take names[0] for it and
// treat the two others as companions that may be absent.
std::vector<std::string> CompanyFileNames(const std::string& qysh) {
    const std::string db = "Data_" + qysh + ".db";
    return {db, db + "-wal", db + "-shm"};
}

// Cuts at ";" and keeps empty parts: "a;;b" gives "a", "" and "b", and an empty text gives one
// empty part. The callers drop the parts that are blank after trimming.
std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string::npos) end = text.size();
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// The tax number becomes part of file names, so only letters and digits pass, at most 30 of them.
// A "/" or "." let through here could lead out of the data folder.
bool ValidTaxNo(const std::string& s) {
    if (s.empty() || s.size() > 30) return false;
    for (unsigned char c : s)
        if (!std::isalnum(c)) return false;
    return true;
}

// A small database of a company's declarations.
void MakeCompanyFile(const std::string& file, const std::string& qysh, const std::string& qymc) {
    // The handle is closed after a failed open too, because SQLite may hand one out even then. The
    // caller is not told of a failure.
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return;
    }
    // demo data, made in one step without waiting for the disk
    sqlite3_exec(db,
                 "PRAGMA synchronous=OFF; BEGIN;"
                 "CREATE TABLE IF NOT EXISTS sbxx (ssq TEXT, sbzlmc TEXT, sbse TEXT, sbzt TEXT);"
                 "CREATE TABLE IF NOT EXISTS qyxx (qysh TEXT, qymc TEXT); DELETE FROM qyxx;"
                 "INSERT INTO sbxx VALUES ('202511', '增值税及附加税费申报', '1250.00', '申报成功');"
                 "INSERT INTO sbxx VALUES ('202511', '个人所得税扣缴申报', '0.00', '申报成功');"
                 "INSERT INTO sbxx VALUES ('202512', '增值税及附加税费申报', '', '未申报');",
                 nullptr, nullptr, nullptr);
    // The number and name are bound instead of written into the SQL text, so a quote in a name
    // cannot break the statement. The insert still belongs to the transaction begun above, which
    // the COMMIT below ends.
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "INSERT INTO qyxx VALUES (?, ?)", -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(st, 1, qysh.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, qymc.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// Gives "" for a number that is not in the company table, as that is Value's default. Backup and
// Restore then show the number in their messages instead of a name.
std::string CompanyName(const std::string& qysh) {
    return Db().Value("SELECT qymc FROM company WHERE sh = ?", {qysh});
}

// ---- taxCompanyDataBaseInfo.svr ----

Reply Info(const Call& c) {
    // Two requests share this handler: with neither pair it answers the tool's command line, with
    // at least one of them the list of companies.
    if (!c.HasPair("qylist") && !c.HasPair("qymc")) {
        // the data-management tool's command line
        std::string app = AppFolder();
        // The path is put in quotes without its last slash: "/opt/app/" becomes "/opt/app".
        if (!app.empty() && app.back() == '/') app.pop_back();
        rapidjson::StringBuffer b;
        Writer w(b);
        w.StartObject();
        w.Key("param");
        const std::string param = "/Mode=BackupRestore /AppPath=\"" + app + "\"";
        w.String(param.c_str());
        w.EndObject();
        return Reply::Ok(b.GetString());
    }
    const std::string qymc = rtl::Trim(c.Pair("qymc"));
    // An empty list means no filter by number, so blank parts, such as the one behind a closing
    // ";", must not get in.
    std::vector<std::string> wanted;
    for (const std::string& s : Split(c.Pair("qylist")))
        if (!rtl::Trim(s).empty()) wanted.push_back(rtl::Trim(s));
    // The left join keeps companies that have no backup yet and gives them "" as their time. An
    // empty qymc lets the names through, since instr finds an empty text at position 1.
    auto rows = Db().Query(
        "SELECT c.sh, c.qymc, IFNULL(b.scbfsj, '') FROM company c LEFT JOIN local_backup b ON b.qysh = c.sh"
        " WHERE instr(c.qymc, ?) > 0 ORDER BY c.seq",
        {qymc});
    rapidjson::StringBuffer b;
    Writer w(b);
    w.StartObject();
    w.Key("details");
    w.StartArray();
    for (const auto& r : rows) {
        // Both filters apply together: the name was matched by the query, and when numbers were
        // given the company must be among them as well.
        if (!wanted.empty() && std::find(wanted.begin(), wanted.end(), r[0]) == wanted.end()) continue;
        w.StartObject();
        w.Key("qysh");
        w.String(r[0].c_str());
        w.Key("qymc");
        w.String(r[1].c_str());
        w.Key("scbfsj");
        w.String(r[2].c_str());
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
    return Reply::Ok(b.GetString());
}

// One shape serves both notices and questions. The callers read the callback's answer only for the
// type "question", through Answered.
std::string ProgressJson(const std::string& type, const std::string& hint, int index, int total) {
    rapidjson::StringBuffer b;
    Writer w(b);
    w.StartObject();
    w.Key("type");
    w.String(type.c_str());
    w.Key("HintMsg");
    w.String(hint.c_str());
    w.Key("CurIndex");
    w.Int(index);
    w.Key("Total");
    w.Int(total);
    w.EndObject();
    return b.GetString();
}

// ---- taxCompanyDataBaseBackup.svr ----

Reply Backup(const Call& c) {
    // Writes one zip per company in the order of the list. The first failure ends the run, while
    // zips and times already written stay: if the second of three numbers is malformed, the first
    // company keeps its new zip and the third gets none.
    std::string target = c.Pair("target");
    // The folder has to be an absolute path and has to exist already; it is not created here.
    if (target.empty() || target[0] != '/' || !fs::is_directory(target)) return Reply::Fail("保存提取文件的目录不存在：" + target);
    if (target.back() != '/') target += '/';
    std::vector<std::string> list;
    for (const std::string& s : Split(c.Pair("qylist")))
        if (!rtl::Trim(s).empty()) list.push_back(rtl::Trim(s));
    if (list.empty()) return Reply::Fail("请选择企业。");
    const std::string folder = Db().Folder();
    int index = 0;
    for (const std::string& qysh : list) {
        ++index;
        if (!ValidTaxNo(qysh)) return Reply::Fail("税号格式不正确：" + qysh);
        const std::string qymc = CompanyName(qysh);
        c.Callback(ProgressJson("progress", "正在提取[" + (qymc.empty() ? qysh : qymc) + "]的数据...", index, int(list.size())));
        const auto names = CompanyFileNames(qysh);
        // Looks at the name itself and not at what a link points to, so a link in the place of the
        // database is refused, as is a missing file.
        if (!fs::is_regular_file(fs::symlink_status(folder + names[0]))) return Reply::Fail("企业[" + qysh + "]没有本地数据。");
        std::string zip = target + qysh + "_" + Now("%Y%m%d%H%M%S") + ".zip";
        // WriteStoredZip ends with a rename that replaces an existing file. A second backup of a
        // company within the same second therefore gets "_2" before ".zip", the next one "_3".
        for (int n = 2; fs::exists(zip); ++n) zip = target + qysh + "_" + Now("%Y%m%d%H%M%S") + "_" + std::to_string(n) + ".zip";
        std::vector<std::pair<std::string, std::string>> entries;
        // All three names are passed on, although the companions may be missing: WriteStoredZip
        // leaves out files that do not exist, and the database itself was checked above.
        for (const std::string& n : names) entries.emplace_back(n, folder + n);
        std::string error;
        if (!WriteStoredZip(zip, entries, error)) return Reply::Fail("数据提取失败：" + error);
        // The time is recorded only once the zip has its final name. The tax number is the table's
        // primary key, so the new time takes the place of the old one.
        Db().Exec("INSERT OR REPLACE INTO local_backup (qysh, scbfsj) VALUES (?, ?)", {qysh, Now("%Y-%m-%d %H:%M:%S")});
    }
    return Reply::Ok();
}

// ---- taxCompanyDataBaseRestore.svr ----

bool Answered(const std::string& answer) {
    // Only the JSON string "true" counts as consent: {"SelectResult":"true"} passes, while a
    // boolean true, an empty answer or broken JSON means no.
    rapidjson::Document d;
    d.Parse(answer.c_str());
    if (d.HasParseError() || !d.IsObject()) return false;
    auto it = d.FindMember("SelectResult");
    return it != d.MemberEnd() && it->value.IsString() && std::string(it->value.GetString()) == "true";
}

// The data folders of a source folder where a company's files are looked
// for: the folder itself, its "data" folder, and this client's layout.
constexpr const char* kSourceDataFolders[] = {"", "data/", "AppModules/Kestra/data/"};

// Does not follow links, so a dangling link counts as present; StageFromFolder then refuses it as
// not regular instead of passing over it. A path that cannot be looked at counts as absent.
bool Exists(const fs::path& p) {
    std::error_code ec;
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

// "ok" when the database file passes the engine's quick check, read-only.
std::string QuickCheck(const std::string& file) {
    // Returns the first row of the check, which is "ok" or the first problem found. The initial
    // text stays when opening, preparing or stepping fails, so comparing with "ok" covers those
    // cases too.
    sqlite3* db = nullptr;
    std::string result = "无法打开";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return result;
}

// The company's files of a source folder (another installation, the
// portable edition), staged to temporary names beside their targets: only
// the expected names, regular files, copied into a private folder and the
// database checked there read-only with its companions before anything is
// put beside the targets. False with the reason; nothing is left staged.
bool StageFromFolder(const std::string& source, const std::string& qysh, const std::vector<std::string>& names,
                     const std::string& folder, std::vector<std::pair<std::string, std::string>>& staged,
                     std::string& error) {
    // The first folder that holds the main database wins, and the companions are taken from that
    // folder alone, because a log belongs to the database beside it.
    std::string dataFolder;
    std::error_code ec;
    const fs::path root = fs::absolute(source, ec);
    for (const char* rel : kSourceDataFolders) {
        // Joining "/mnt/old" with "data/" gives a path ending in a slash, which has no file name;
        // parent_path then cuts it to "/mnt/old/data".
        fs::path folderPath = (root / rel).lexically_normal();
        if (!folderPath.has_filename()) folderPath = folderPath.parent_path();
        const std::string candidate = folderPath.string();
        if (Exists(fs::path(candidate) / names[0])) {
            dataFolder = candidate;
            break;
        }
    }
    if (dataFolder.empty()) {
        error = "数据目录中没有企业[" + qysh + "]的数据：" + source;
        return false;
    }
    std::vector<std::string> present;
    for (const std::string& n : names) {
        const std::string file = (fs::path(dataFolder) / n).string();
        if (!Exists(file)) continue;
        // A single link or other special file refuses the whole source. Leaving out just that file
        // could separate a database from its log.
        if (!win::IsPathInside(file, dataFolder) || !fs::is_regular_file(fs::symlink_status(file, ec))) {
            error = "数据目录中的文件不是普通文件：" + n;
            return false;
        }
        present.push_back(n);
    }
    // The data folder's path ends in "/", so the private folder lies inside it. The renames below
    // then need no copying, and RecoverLocalData finds a leftover by its ".ks-stage-" prefix.
    const std::string check = win::CreateUniqueFolder(folder + ".ks-stage-" + qysh, error);
    if (check.empty()) return false;
    // Deletes the private folder with whatever is still in it on each return from here on. Files
    // already renamed out of it are not touched.
    struct Remove {
        std::string dir;
        ~Remove() {
            std::error_code ec;
            fs::remove_all(dir, ec);
        }
    } removeCheck{check};
    for (const std::string& n : present)
        if (!win::CopyRegularFile((fs::path(dataFolder) / n).string(), (fs::path(check) / n).string(), error)) return false;
    // The copies still have their real names here, so SQLite finds the log beside the database and
    // checks the two together. Under the ".ks-new" names it would not connect them.
    if (QuickCheck((fs::path(check) / names[0]).string()) != "ok") {
        error = "数据目录中的" + names[0] + "不是完好的数据库。";
        return false;
    }
    // "Data_A1.db-wal" is staged as "Data_A1.db-wal.ks-new", the form RecoverLocalData cleans up.
    // When a rename fails, the files staged so far are deleted here and the rest go with the
    // private folder.
    for (const std::string& n : present) {
        const std::string temp = folder + n + ".ks-new";
        ::unlink(temp.c_str());
        if (::rename((fs::path(check) / n).c_str(), temp.c_str()) != 0) {
            for (auto& [t, s] : staged) ::unlink(t.c_str());
            staged.clear();
            error = "无法写入" + temp;
            return false;
        }
        staged.emplace_back(temp, n);
    }
    return true;
}

// Checks the request, asks before overwriting, stages the files from a folder, a stored zip or
// another archive, and then replaces the company's files in one run. Up to that run nothing under
// the company's own file names is changed, so the earlier failures only have to drop what was
// staged.
Reply Restore(const Call& c) {
    const std::string qysh = rtl::Trim(c.Pair("qysh"));
    const std::string zip = c.Pair("sourcefile");
    if (!ValidTaxNo(qysh)) return Reply::Fail("税号格式不正确：" + qysh);
    std::error_code dirError;
    const bool fromFolder = !zip.empty() && fs::is_directory(zip, dirError);
    if (!fromFolder && (zip.empty() || !fs::is_regular_file(zip))) return Reply::Fail("提取文件不存在：" + zip);
    const std::string folder = Db().Folder();
    const auto names = CompanyFileNames(qysh);
    const std::string qymc = CompanyName(qysh);

    // A batch addition has asked and kept the company's data itself.
    const bool batch = c.Pair("BatchAddCompany") == "RestoreData";
    // The question is put only when there is a database to overwrite. Without a callback the
    // answer is "", which Answered takes as a no, so outside a batch addition existing data are
    // replaced only with consent.
    if (!batch && fs::exists(folder + names[0])) {
        const std::string answer = c.Callback(
            ProgressJson("question", "恢复将覆盖[" + (qymc.empty() ? qysh : qymc) + "]现有的数据，是否继续？", 0, 1));
        if (!Answered(answer)) return Reply::Fail("已取消数据恢复。");
    }
    c.Callback(ProgressJson("progress", "正在检查提取文件...", 1, 3));

    // 1. the archive's entries, each to a temporary name beside its target
    std::vector<std::pair<std::string, std::string>> staged;  // temp, name
    auto dropStaged = [&staged] {
        for (auto& [t, n] : staged) ::unlink(t.c_str());
        staged.clear();
    };
    // the name in the company's set that an entry stands for ("" none)
    auto expectedName = [&names](const std::string& name) {
        // The comparison ignores case but the result has the spelling of the set: for the number
        // A1 an entry "DATA_A1.DB" is written as "Data_A1.db".
        for (const std::string& n : names)
            if (rtl::SameText(n, name)) return n;
        return std::string();
    };
    TStoredZipReader stored;
    std::string openError;
    // For a folder the reader stays unused and Ok is only a placeholder. Damaged ends the restore,
    // while Unsupported, as for Zip64, goes on to ReadArchive.
    const TStoredZipReader::TOpen opened = fromFolder ? TStoredZipReader::TOpen::Ok : stored.Open(zip, openError);
    if (opened == TStoredZipReader::TOpen::Damaged) return Reply::Fail(openError);
    if (fromFolder) {
        std::string error;
        if (!StageFromFolder(zip, qysh, names, folder, staged, error)) return Reply::Fail("恢复数据失败：" + error);
    } else if (opened == TStoredZipReader::TOpen::Ok && stored.AllStored()) {
        // One foreign or special entry refuses the whole archive and drops what was already
        // extracted. An archive without entries also comes this way, as AllStored holds for an
        // empty list, and ends at the missing database below.
        for (const TZipEntry& e : stored.Entries()) {
            const std::string expected = expectedName(e.Name);
            if (expected.empty() || !e.Regular) {
                dropStaged();
                return Reply::Fail("提取文件中含有不属于该企业的文件：" + e.Name);
            }
            // A leftover of this name has to go first, because Extract creates its file with
            // O_EXCL and fails when one is there.
            const std::string temp = folder + expected + ".ks-new";
            ::unlink(temp.c_str());
            std::string error;
            if (!stored.Extract(e, temp, error)) {
                dropStaged();
                return Reply::Fail("数据恢复失败：" + error);
            }
            staged.emplace_back(temp, expected);
        }
    } else {
        // compressed entries, or an archive the stored reader does not take
        const TArchiveTarget target = [&](const TArchiveEntryInfo& e) {
            // The same rule as for stored entries, but here a file is listed as staged before its
            // data have been written. That is why a result other than Done drops the whole list.
            const std::string expected = expectedName(e.Name);
            if (expected.empty() || !e.Regular) return std::string();
            const std::string temp = folder + expected + ".ks-new";
            ::unlink(temp.c_str());
            staged.emplace_back(temp, expected);  // a file not written whole is gone already
            return temp;
        };
        std::string detail;
        const TArchiveRead read = ReadArchive(zip, target, detail);
        if (read != TArchiveRead::Done) dropStaged();
        switch (read) {
        case TArchiveRead::Done: break;
        case TArchiveRead::Unavailable: return Reply::Fail("数据恢复失败：" + detail);
        case TArchiveRead::CannotOpen: return Reply::Fail("提取文件无法打开：" + detail);
        case TArchiveRead::Damaged: return Reply::Fail("提取文件已损坏：" + zip);
        case TArchiveRead::Refused: return Reply::Fail("提取文件中含有不属于该企业的文件：" + detail);
        case TArchiveRead::WriteFailed: return Reply::Fail("数据恢复失败：" + detail);
        }
    }
    // A log without its database is not enough: the main file itself has to be among the staged
    // ones.
    bool hasDb = false;
    for (auto& [t, n] : staged) hasDb = hasDb || n == names[0];
    if (!hasDb) {
        dropStaged();
        return Reply::Fail("提取文件中没有企业[" + qysh + "]的数据。");
    }

    // 2. one replacement of the company's files, with the database released
    c.Callback(ProgressJson("progress", "正在恢复[" + (qymc.empty() ? qysh : qymc) + "]的数据...", 2, 3));
    std::string error;
    // "/x/data/" gives "/x/data_2025-12-28_17-42-10", beside the data folder and not in it. The
    // folder stays after a successful restore and is deleted after a failed run.
    const std::string base = folder.substr(0, folder.size() - 1) + "_" + Now("%Y-%m-%d_%H-%M-%S");
    const std::string backupFolder = win::CreateUniqueFolder(base, error);
    if (backupFolder.empty()) {
        dropStaged();
        return Reply::Fail("创建备份路径" + base + "失败。");
    }
    win::FileSetReplace replace(folder + kRestoreJournal, backupFolder);
    // A name that the source lacks is removed, not kept: an old "-wal" left beside a restored
    // database holds pages of the former one. A zip with only the ".db" thus means one file
    // adopted and two removed.
    for (const std::string& n : names) {
        bool inZip = false;
        for (auto& [t, s] : staged)
            if (s == n) {
                replace.Adopt(t, folder + n, n + "._backup");
                inZip = true;
            }
        if (!inZip) replace.Remove(folder + n, n + "._backup");
    }
    // Logs and shared-memory files do not begin with the database header, so only the main file is
    // tested for it. The target name tells which kind a file is.
    replace.SetStagedCheck([](const std::string& file, const std::string& target, std::string& e) {
        const bool companion = target.size() > 4 && (target.compare(target.size() - 4, 4, "-shm") == 0 ||
                                                     target.compare(target.size() - 4, 4, "-wal") == 0);
        if (companion || win::HasSqliteHeader(file)) return true;
        e = "提取文件中的数据不是有效的数据库。";
        return false;
    });
    if (StepHook()) replace.SetStepHook(StepHook());
    // The back end lets go of its own database only when it is one of the
    // files replaced: closing it checkpoints and syncs its log.
    bool ownDb = false;
    for (const std::string& n : names) ownDb = ownDb || folder + n == Db().Path();
    // An open SQLite handle would go on using the old file after another has taken its name, so
    // this comes before the run.
    if (ownDb) Db().Release();
    if (!replace.Run(error)) {
        std::error_code ec;
        fs::remove_all(backupFolder, ec);
        return Reply::Fail("数据恢复失败：" + error);
    }
    // Comes after the replacement, so that the new file is opened. Reopen uses the path and key
    // kept from the last Open.
    if (ownDb) Db().Reopen();
    c.Callback(ProgressJson("progress", "数据恢复完成。", 3, 3));
    return Reply::Ok();
}

// ---- CloudService.svr ----

Reply Cloud(const Call& c) {
    rapidjson::Document body;
    body.Parse(c.body.c_str());
    std::string type = c.Type();
    // The type in the URL goes first; the one in the body counts only when the URL has none.
    if (type.empty() && body.IsObject() && body.HasMember("type") && body["type"].IsString()) type = body["type"].GetString();
    if (!rtl::SameText(type, "AUTOBACKUP")) return Reply::Fail("云备份服务不支持type=" + type);
    if (!body.IsObject() || !body.HasMember("password") || !body["password"].IsObject())
        return Reply::Fail("没有云备份密码，无法备份。");
    std::vector<std::vector<std::string>> rows;
    const std::string folder = Db().Folder();
    // Only companies with a database file in the data folder are counted, so the total can be
    // smaller than the company list.
    for (auto& r : Db().Query("SELECT sh, qymc FROM company ORDER BY seq"))
        if (fs::exists(folder + "Data_" + r[0] + ".db")) rows.push_back(r);
    int index = 0, success = 0;
    for (const auto& r : rows) {
        ++index;
        rapidjson::StringBuffer b;
        Writer w(b);
        w.StartObject();
        w.Key("type");
        w.String("processbar");
        w.Key("hint");
        const std::string hint = "正在备份[" + r[1] + "]...";
        w.String(hint.c_str());
        w.Key("position");
        // Multiplying before dividing keeps the whole-number result useful: three companies give
        // 33, 66 and 100.
        w.Int(int(index * 100 / rows.size()));
        w.EndObject();
        c.Callback(b.GetString());
        ++success;
    }
    rapidjson::StringBuffer b;
    Writer w(b);
    w.StartObject();
    w.Key("total");
    w.Int(int(rows.size()));
    w.Key("success");
    w.Int(success);
    w.Key("fail");
    w.Int(int(rows.size()) - success);
    w.Key("backupmsg");
    w.String("");
    w.EndObject();
    return Reply::Ok(b.GetString());
}

}  // namespace

// Names are compared without regard to case. The reply is written only when one matches, so after
// false the caller's reply is as it was.
bool HandleLocalData(const Call& call, Reply& reply) {
    if (rtl::SameText(call.name, "taxCompanyDataBaseInfo.svr")) reply = Info(call);
    else if (rtl::SameText(call.name, "taxCompanyDataBaseBackup.svr")) reply = Backup(call);
    else if (rtl::SameText(call.name, "taxCompanyDataBaseRestore.svr")) reply = Restore(call);
    else if (rtl::SameText(call.name, "CloudService.svr")) reply = Cloud(call);
    else return false;
    return true;
}

// The primary key is what lets INSERT OR REPLACE keep one row per company.
const char* LocalDataTable() {
    return "CREATE TABLE IF NOT EXISTS local_backup (qysh TEXT PRIMARY KEY, scbfsj TEXT NOT NULL DEFAULT '')";
}

void SeedLocalData(Database& db) {
    // The flag is written as the last step below, so seeding that was cut short runs again at the
    // next call.
    if (db.Value("SELECT value FROM app_state WHERE key = 'localDataSeeded'") == "1") return;
    const std::string folder = db.Folder();
    int n = 0;
    for (const auto& c : db.Query("SELECT sh, qymc FROM company ORDER BY seq LIMIT ?", {std::to_string(kCompaniesWithData)})) {
        const std::string file = folder + "Data_" + c[0] + ".db";
        // Files that exist are left as they are, so a repeated seeding does not overwrite a
        // company's data.
        if (!fs::exists(file)) MakeCompanyFile(file, c[0], c[1]);
        // The count starts at 0 and a remainder of 1 is picked: of eight companies the second,
        // fifth and eighth get a backup time, the others none.
        if (n++ % 3 == 1) db.Exec("INSERT OR REPLACE INTO local_backup (qysh, scbfsj) VALUES (?, '2025-12-28 17:42:10')", {c[0]});
    }
    db.Exec("INSERT OR REPLACE INTO app_state (key, value) VALUES ('localDataSeeded', '1')");
}

void RecoverLocalData(const std::string& dataFolder) {
    std::string error;
    // The cleanup below runs only after a successful recovery. When that fails, the staged files
    // stay where they are.
    if (!win::FileSetReplace::Recover(dataFolder + kRestoreJournal, error)) return;
    // files extracted by a restore that was stopped before its replacement
    std::error_code ec;
    // The error-code forms do not throw: a folder that is missing or cannot be read just ends the
    // loop.
    for (fs::directory_iterator it(dataFolder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Prefix and suffix must both fit, so "Data_A1.db" itself is not matched. ".ks-new" has 7
        // characters, and the size test keeps the subtraction from wrapping on shorter names.
        if (name.rfind("Data_", 0) == 0 && name.size() > 7 && name.compare(name.size() - 7, 7, ".ks-new") == 0 &&
            it->is_regular_file(ec) && !it->is_symlink(ec))
            fs::remove(it->path(), ec);
        else if (name.rfind(".ks-stage-", 0) == 0 && it->is_directory(ec) && !it->is_symlink(ec))
            fs::remove_all(it->path(), ec);
    }
}

}  // namespace detail

// Takes the lock that guards the process-wide state while the hook changes. An empty function
// switches the hook off again.
void SetRestoreStepHook(std::function<void(const std::string& step, const std::string& file)> hook) {
    std::lock_guard g(detail::Lock());
    detail::StepHook() = std::move(hook);
}

}  // namespace backend
