#include "frame/f_KestraDataSync.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <modulelib/ModuleLib.h>
#include <rtl/Clock.h>
#include <rtl/SysUtils.h>
#include <win/Drives.h>
#include <win/Paths.h>
#include <win/Process.h>
#include <win/SqliteEngine.h>

#include "frame/DebugLog.h"
#include "frame/GlobalSettings.h"
#include "frame/ParamStrings.h"
#include "frame/ServiceLib.h"
#include "frame/SqliteBase.h"

namespace fs = std::filesystem;

namespace frame {

namespace {

constexpr const char* kName = "TKestraDataSync";
constexpr const char* kJournal = ".ks-sync.journal";
constexpr const char* kLocalSideName = "本地程序";

std::string PortableDbKey() {
    const std::string k = modulelib::GetSysConfigParam("Security", "PortableDbKey", "");
    return k.empty() ? std::string("KsVusk#2014") : k;
}

bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// A regular file (not a link) of that path.
bool IsPlainFile(const std::string& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() == fs::file_type::regular;
}

// The main database files of the company in one folder.
std::vector<std::string> CompanyDatabases(const std::string& folder, const std::string& taxNo, bool sibling) {
    std::vector<std::string> out;
    std::error_code ec;
    if (!win::DirectoryExists(folder)) return out;
    const std::string suffix = rtl::LowerCase("_" + taxNo + ".db");
    for (const auto& e : fs::directory_iterator(folder, ec)) {
        const std::string name = e.path().filename().string();
        const std::string lower = rtl::LowerCase(name);
        const bool wanted = sibling ? lower == "sdsdata.db"
                                    : (EndsWith(lower, suffix) || lower == "data.db" || lower == "taxdb.mdb");
        if (wanted && IsPlainFile(e.path().string())) out.push_back(name);
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::string TimeStamp() { return rtl::FormatDateTime("yyyy-mm-dd_hh-nn-ss", rtl::Now()); }

}  // namespace

std::string PortableProductName(const std::string& def) { return ReadSysConfig("individuation", "vusk_name", def); }

bool IsDatabaseFileContent(const std::string& file, const std::string& name) {
    const std::string lower = rtl::LowerCase(name);
    if (EndsWith(lower, "-shm")) return true;
    if (EndsWith(lower, "-wal")) {
        std::ifstream in(file, std::ios::binary);
        unsigned char h[4] = {};
        if (!in.read(reinterpret_cast<char*>(h), 4)) return in.gcount() == 0;  // an empty log is allowed
        return h[0] == 0x37 && h[1] == 0x7f && h[2] == 0x06 && (h[3] == 0x82 || h[3] == 0x83);
    }
    return win::HasSqliteHeader(file);
}

std::string FindPortableFolders(bool all) {
    const std::string b1 = PlatformManager()->GetProductPath("B1");
    const std::string ini = win::ResolvePath(b1, "Configs/TransmitSettings.ini");
    std::string candidates;
    if (b1.empty() || !modulelib::ReadIniValueStr(ini, "TKM", "PATH",
                                                  "/Trekmar/Apps/15670800090000;/Trekmar/Apps/QNPORTAL3.0_USB", candidates))
        return {};
    const std::string excluded = b1.empty() ? std::string() : win::DriveOf(b1);
    std::string result;
    for (const std::string& drive : win::RemovableDrives()) {
        if (!excluded.empty() && win::IncludeTrailingPathDelimiter(drive) == excluded) continue;
        std::string found;
        std::vector<std::string> list;
        SplitText(candidates, list, ";");
        for (std::string c : list) {
            c = rtl::Trim(win::ToUnixPath(c));
            if (c.empty()) continue;
            const std::string folder = win::IncludeTrailingPathDelimiter(
                win::ExcludeTrailingPathDelimiter(drive) + (c[0] == '/' ? c : "/" + c));
            if (win::FileExists(win::ResolvePath(folder, "Data/QNAccount.db"))) {
                found = folder;
                break;
            }
        }
        if (found.empty()) continue;
        if (all) result = result.empty() ? found : found + ";" + result;
        else result = found;
    }
    return result;
}

TKestraDataSync::TKestraDataSync(std::string direction, std::string portableFolder, std::string taxNo)
    : direction_(std::move(direction)),
      portable_(win::IncludeTrailingPathDelimiter(win::ToUnixPath(portableFolder))),
      taxNo_(std::move(taxNo)) {}

bool TKestraDataSync::CheckSource(const std::string& portableFolder, std::string& taxNo, std::string& message) {
    const std::string name = PortableProductName();
    TSqliteBase db;
    const std::string file = win::ResolvePath(win::IncludeTrailingPathDelimiter(portableFolder), "Data/QNAccount.db");
    win::SqliteTable table;
    std::string error;
    if (!db.Open(file, PlatformManager()->GetAppPath(), PortableDbKey()) ||
        !db.GetTable("select QYSBH from UC_COMPANY", table, error)) {
        message = error.empty() ? rtl::Format("%s没有数据，不能进行同步操作。", {name}) : error;
        ErrorLog(message, kName);
        return false;
    }
    if (table.Rows.size() > 1) {
        message = rtl::Format("%s类型不正确，请选择单企业版的%s。", {name, name});
        return false;
    }
    if (table.Rows.empty()) {
        message = rtl::Format("%s没有数据，不能进行同步操作。", {name});
        return false;
    }
    taxNo = table.Rows[0][0];
    return true;
}

std::string TKestraDataSync::LocalDataFolder() const {
    return win::ResolvePath(PlatformManager()->GetAppPath(), "AppModules/KESTRA/Data/");
}

std::string TKestraDataSync::LocalSiblingFolder() const {
    return win::ResolvePath(PlatformManager()->GetAppPath(), "AppModules/RVMODQ/Data/");
}

std::string TKestraDataSync::SourceName() const {
    return direction_ == kVuskToKestra ? PortableProductName() : kLocalSideName;
}

std::string TKestraDataSync::TargetName() const {
    return direction_ == kVuskToKestra ? kLocalSideName : PortableProductName();
}

std::vector<TSyncFilePair> TKestraDataSync::CollectPairs() const {
    const std::string portableData = win::ResolvePath(portable_, "AppModules/KESTRA/Data/");
    const std::string portableSibling = win::ResolvePath(portable_, "AppModules/RVMODQ/Data/");
    const bool toLocal = direction_ == kVuskToKestra;
    std::vector<TSyncFilePair> pairs;
    auto add = [&](const std::string& localFolder, const std::string& portableFolder, bool sibling) {
        const std::string from = toLocal ? portableFolder : localFolder;
        const std::string to = toLocal ? localFolder : portableFolder;
        for (const std::string& name : CompanyDatabases(from, taxNo_, sibling)) {
            // the target keeps the spelling it has on its side
            const std::string target = win::ResolvePath(to, name);
            pairs.push_back({from + name, target});
        }
    };
    add(LocalDataFolder(), portableData, false);
    add(LocalSiblingFolder(), portableSibling, true);
    return pairs;
}

bool TKestraDataSync::CopyPairs(const std::vector<TSyncFilePair>& pairs, std::string& error,
                                win::FileSetReplace::StepHook hook) {
    // The journal and the backup folder belong to the target side's data folder.
    const std::string targetData = direction_ == kVuskToKestra ? LocalDataFolder()
                                                               : win::ResolvePath(portable_, "AppModules/KESTRA/Data/");
    std::string recoverError;
    if (!win::FileSetReplace::Recover(targetData + kJournal, recoverError)) {
        error = "上次未完成的同步无法回退：" + recoverError;
        return false;
    }
    // What changes: pairs whose files differ, each with its companions.
    struct TPlanned {
        bool copy;
        std::string from, to;
    };
    std::vector<TPlanned> plan;
    for (const TSyncFilePair& p : pairs) {
        if (!IsPlainFile(p.Source)) {
            error = "源文件不是普通文件：" + p.Source;
            return false;
        }
        if (IsPlainFile(p.Target) && fs::last_write_time(p.Source) == fs::last_write_time(p.Target)) {
            std::string a, b;
            if (FileDigest(p.Source, a) && FileDigest(p.Target, b) && rtl::SameText(a, b)) continue;
        }
        plan.push_back({true, p.Source, p.Target});
        const bool isDb = rtl::SameText(win::ExtractFileExt(p.Target), ".db");
        for (const char* companion : {"-wal", "-shm"}) {
            const std::string from = p.Source + companion, to = p.Target + companion;
            plan.push_back({isDb && IsPlainFile(from), from, to});
        }
    }
    if (plan.empty()) return true;
    const std::string base = win::ExcludeTrailingPathDelimiter(targetData);
    std::string e;
    backupFolder_ = win::CreateUniqueFolder(base + "_" + TimeStamp(), e);
    if (backupFolder_.empty()) {
        error = "创建备份路径" + base + "_" + TimeStamp() + "失败。";
        return false;
    }
    win::FileSetReplace replace(win::IncludeTrailingPathDelimiter(base) + kJournal, backupFolder_);
    std::vector<std::string> usedNames;
    auto backupName = [&usedNames](const std::string& target) {
        std::string n = win::ChangeFileExt(win::ExtractFileName(target), "._backup");
        if (std::find(usedNames.begin(), usedNames.end(), n) != usedNames.end())
            n = win::ExtractFileName(target) + "._backup";
        usedNames.push_back(n);
        return n;
    };
    for (const TPlanned& p : plan) {
        if (p.copy) replace.Copy(p.from, p.to, backupName(p.to));
        else replace.Remove(p.to, backupName(p.to));
    }
    replace.SetStagedCheck([](const std::string& staged, const std::string& target, std::string& e) {
        if (IsDatabaseFileContent(staged, win::ExtractFileName(target))) return true;
        e = "文件不是有效的数据库：" + win::ExtractFileName(target);
        return false;
    });
    replace.SetStepHook([&](const std::string& step, const std::string& file) {
        if (step == "stage") {
            if (auto view = UIService()->ProgressView()) view->SetPrompt("正在同步数据库文件 " + win::ExtractFileName(file));
        }
        if (hook) hook(step, file);
    });
    if (!replace.Run(error)) {
        if (error.rfind("备份文件拷贝出错", 0) != 0) return false;
        std::error_code ec;
        fs::remove_all(backupFolder_, ec);
        return false;
    }
    return true;
}

bool TKestraDataSync::Run() {
    TFuncTrace trace("TKestraDataSync.Run");
    modulelib::WriteLog(rtl::Format("开始数据同步,qysh:%s,LocalPath:%s", {taxNo_, portable_}));
    int result = 0;
    std::string message;
    auto ui = UIService();
    struct LogEnd {
        int& result;
        std::string& message;
        ~LogEnd() { modulelib::WriteLog(rtl::Format("结束数据同步,Result:%d,aMsg:%s", {result, message})); }
    } logEnd{result, message};

    for (const win::ProcessEntry& p : win::ListProcesses()) {
        if (rtl::UpperCase(p.ExeFile) == "QNPORTALNEW.EXE" &&
            rtl::UpperCase(p.ExePath).find("TKMLOCALMIRROR") != std::string::npos) {
            message = rtl::Format("请先退出%s中的网上申报软件，再执行同步操作。", {PortableProductName()});
            ui->MessageBox(message);
            return false;
        }
    }
    const std::vector<TSyncFilePair> pairs = CollectPairs();
    if (!ui->ConfirmBox(rtl::Format("%s的申报数据将同步到%s，是否继续？", {SourceName(), TargetName()}))) {
        message = "用户取消";
        return false;
    }
    // The back end lets go of every database before files change under it.
    auto released = Restful()->Notify(kKestraAppUrl, {"type", "releaseDatabase"});
    if (!released->Succeeded()) {
        message = "后台数据库未释放：" + released->ErrorText();
        ui->MessageBox(message);
        return false;
    }
    if (auto view = ui->ProgressView()) view->SetPrompt(rtl::Format("开始从%s同步到%s...", {SourceName(), TargetName()}));
    std::string error;
    const bool ok = CopyPairs(pairs, error, hook_);
    for (const TSyncFilePair& p : pairs)
        modulelib::WriteLog(rtl::Format("从%s同步到%s,源文件：%s,目标文件：%s，拷贝结果：%s",
                                        {SourceName(), TargetName(), p.Source, p.Target, std::string(ok ? "成功" : "失败")}));
    if (!ok) {
        result = 1;
        message = error;
        const bool backupFailed = error.rfind("创建备份路径", 0) == 0 || error.rfind("备份文件拷贝出错", 0) == 0;
        ui->MessageBox(backupFailed ? error + "\r\n备份数据库失败。"
                                    : rtl::Format("从%s同步到%s失败。", {SourceName(), TargetName()}) + "\r\n" + error);
        return false;
    }
    message = rtl::Format("从%s同步到%s成功。", {SourceName(), TargetName()});
    ui->MessageBox(message);
    return true;
}

bool RecoverInterruptedSync(std::string& error) {
    const std::string folder = win::ResolvePath(PlatformManager()->GetAppPath(), "AppModules/KESTRA/Data/");
    return win::FileSetReplace::Recover(folder + kJournal, error);
}

void SyncWithPortable(const std::string& direction, const std::string& selectedTaxNo) {
    auto ui = UIService();
    const std::string name = PortableProductName();
    try {
        if (selectedTaxNo.empty()) {
            ui->MessageBox("请选择企业。");
            return;
        }
        const std::string question =
            direction == kVuskToKestra
                ? rtl::Format("请确认是否将%s数据覆盖到澜图兰申中？\r\n注意：选择【确认】将把%s本企业的数据替换到澜图兰申中。", {name, name})
                : rtl::Format("请确认是否将澜图兰申数据覆盖到%s中？\r\n注意：选择【确认】将把澜图兰申本企业的数据替换到%s中。", {name, name});
        if (!ui->ConfirmBox(question)) return;
        std::string folder;
        std::vector<std::string> folders;
        SplitText(FindPortableFolders(true), folders, ";");
        for (const std::string& f : folders) {
            std::string taxNo, message;
            if (!f.empty() && TKestraDataSync::CheckSource(f, taxNo, message) && taxNo == selectedTaxNo) {
                folder = f;
                break;
            }
            if (folder.empty() && !f.empty()) folder = f;
        }
        if (folder.empty()) {
            ui->MessageBox(rtl::Format("没有找到%s中对应的数据目录。", {name}));
            return;
        }
        if (!win::DirectoryExists(win::ResolvePath(folder, "AppModules/KESTRA"))) {
            ui->MessageBox(rtl::Format("%s类型不正确，请选择单企业版的%s。", {name, name}));
            return;
        }
        std::string portableTaxNo, message;
        if (!TKestraDataSync::CheckSource(folder, portableTaxNo, message)) {
            ui->MessageBox(message);
            return;
        }
        if (portableTaxNo != selectedTaxNo) {
            ui->MessageBox(rtl::Format("勾选的企业税号[%s]与%s的企业税号[%s]不一致。", {selectedTaxNo, name, portableTaxNo}));
            return;
        }
        auto view = ui->ProgressView();
        if (view) view->ShowText("正在同步数据。");
        struct HideView {
            rtl::ComPtr<servicelib::IProgressView> v;
            ~HideView() {
                if (v) v->Hide();
            }
        } hide{view};
        TKestraDataSync sync(direction, folder, selectedTaxNo);
        sync.Run();
        KestraAppManager()->ReloadDeclarationData();
    } catch (const std::exception& e) {
        LogException(e, "SyncWithPortable");
        ui->MessageBox("同步异常。 ");
    }
}

}  // namespace frame
