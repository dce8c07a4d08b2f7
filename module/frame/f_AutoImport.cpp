/*
 * Decides at start-up whether data of an older installation is brought in, and by which dialog.
 * SetIsTransfer fills the shared import state from the settings file and has to run before
 * AutoImportData, which passes that state through AutoImportGate and opens the batch dialog only
 * for Run. The restore offer is a separate path with its own settings, marks and registry lookup.
 * Both reach their dialogs through the installed hooks, and a hook that is not set is skipped.
 */
#include "frame/f_AutoImport.h"

#include <exception>
#include <filesystem>

#include <rtl/Clock.h>
#include <rtl/IniFiles.h>
#include <rtl/SysUtils.h>
#include <win/Paths.h>
#include <win/Process.h>
#include <win/Registry.h>

#include "frame/DebugLog.h"
#include "frame/GlobalSettings.h"
#include "frame/ServiceLib.h"

namespace fs = std::filesystem;

namespace frame {

namespace {
TAutoImportHooks& Hooks() {
    static TAutoImportHooks h;
    return h;
}
// The error_code overload makes an unreadable or missing path answer false instead of throwing;
// IsFile works the same way.
bool IsFolder(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_directory(path, ec);
}
bool IsFile(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}
constexpr int kSwitchDialog = 99;
}  // namespace

TImportState& ImportState() {
    static TImportState s;
    return s;
}

std::string TransferSettingsFile() { return ModuleSubAppPath() + "KestraTransfer.ini"; }

// A stored 7 becomes 2 and a stored -3 becomes 0, so a damaged value still lands on one of the
// three states.
uint8_t ImportFlagOf(int stored) { return static_cast<uint8_t>(stored < 0 ? 0 : stored > 2 ? 2 : stored); }

void SetIsTransfer() {
    TFuncTrace trace("SetIsTransfer");
    TImportState& s = ImportState();
    try {
        const std::string file = TransferSettingsFile();
        if (!IsFile(file)) {
            s.Flag = 0;
            s.TransferFolder.clear();
            return;
        }
        rtl::TIniFile ini(file);
        try {
            s.Flag = ImportFlagOf(ini.ReadInteger("transfer", "DataImportStatus", 0));
        } catch (const std::exception& e) {
            s.Flag = 0;
            ErrorLog(std::string("非法的导入状态。 ") + e.what());
        }
        s.TransferFolder = rtl::Trim(ini.ReadString("transfer", "OldPath", ""));
        // back() needs a non-empty string, which IsFolder has already ensured. A folder that does
        // not exist is kept as it was stored, without the slash, so the trace line can still name
        // it.
        if (IsFolder(s.TransferFolder) && s.TransferFolder.back() != '/' && s.TransferFolder.back() != '\\')
            s.TransferFolder += '/';
    } catch (const std::exception& e) {
        ErrorLog(std::string("[SetIsTransfer]") + e.what());
    }
}

void SetImportFinishedFlag(uint8_t flag) {
    try {
        ImportState().Flag = ImportFlagOf(flag);
        rtl::TIniFile ini(TransferSettingsFile());
        ini.WriteInteger("transfer", "DataImportStatus", ImportState().Flag);
    } catch (const std::exception& e) {
        ErrorLog(std::string("[SetImportFinishedFlag]") + e.what());
    }
}

// The first failing test gives the answer, so flag 1 with a missing old folder reports
// AlreadyImported, not NoOldFolder. With a settings file, flag 0 and the folder in place, a count
// of 0 gives Run, while 3 or -1 gives HasCompanies.
TAutoImportGate AutoImportGate(bool settingsFileExists, uint8_t flag, bool oldFolderExists, int companyCount) {
    if (!settingsFileExists) return TAutoImportGate::NoSettingsFile;
    if (flag == 1) return TAutoImportGate::AlreadyImported;
    if (flag == 2) return TAutoImportGate::ImportFailed;
    if (!oldFolderExists) return TAutoImportGate::NoOldFolder;
    // An unknown count is not "no company": nothing is imported on a guess.
    if (companyCount != 0) return TAutoImportGate::HasCompanies;
    return TAutoImportGate::Run;
}

std::string AutoImportGateText(TAutoImportGate gate, const std::string& file, const std::string& folder) {
    switch (gate) {
        case TAutoImportGate::NoSettingsFile: return rtl::Format("迁移配置文件[%s]不存在.", {file});
        case TAutoImportGate::AlreadyImported: return "数据已经导入成功，退出自动导入。";
        case TAutoImportGate::ImportFailed: return "数据已经导入失败，退出自动导入。";
        case TAutoImportGate::NoOldFolder: return rtl::Format("迁移原始环境路径[%s]不存在.", {folder});
        case TAutoImportGate::HasCompanies: return "兰申系统中已经存在企业，退出自动导入.";
        case TAutoImportGate::Run: return "";
    }
    return "";
}

void SetAutoImportHooks(TAutoImportHooks hooks) { Hooks() = std::move(hooks); }

void AutoImportData() {
    TFuncTrace trace("AutoImportData");
    try {
        const TImportState& s = ImportState();
        const std::string file = TransferSettingsFile();
        const bool fileExists = IsFile(file);
        const bool folderExists = IsFolder(s.TransferFolder);
        // The company count is asked only when every earlier gate passed.
        int count = -1;
        // Without a CompanyCount hook the count stays at -1, which the gate refuses, so the import
        // also stays off until the hooks are installed.
        if (fileExists && s.Flag == 0 && folderExists) count = Hooks().CompanyCount ? Hooks().CompanyCount() : -1;
        const TAutoImportGate gate = AutoImportGate(fileExists, s.Flag, folderExists, count);
        if (gate != TAutoImportGate::Run) {
            Trace(AutoImportGateText(gate, file, s.TransferFolder), "AutoImportData");
            return;
        }
        if (Hooks().RunBatchDialog) Hooks().RunBatchDialog();
    } catch (const std::exception& e) {
        ErrorLog(std::string("[AutoImportData]") + e.what());
    }
}

bool IsProcessRunningInFolder(const std::string& exeName, const std::string& folder) {
    const std::string want = rtl::UpperCase(win::IncludeTrailingPathDelimiter(folder));
    for (const win::ProcessEntry& p : win::ListProcesses()) {
        if (p.ExeFile != exeName || p.ExePath.empty()) continue;
        if (rtl::UpperCase(win::IncludeTrailingPathDelimiter(win::ExtractFilePath(p.ExePath))) == want) return true;
    }
    return false;
}

// Text order equals calendar order as long as all three are six digits: "201709" to "201710"
// admits both of those months and refuses "201711". Bounds given in reverse admit nothing.
bool InOfferWindow(const std::string& month, const std::string& from, const std::string& to) {
    return !(month > to) && !(month < from);
}

TRestoreOfferStep AutoImportNoshAndNoData() {
    try {
        if (ReadSysConfig("individuation", "AutoImportNoshAndNoData", "0") == "0") return TRestoreOfferStep::Done;
        // The outside transfer tool, its settings and the programs are settings of this installation.
        const std::string tool = ReadSysConfig("individuation", "TransferToolExe", "C:/KestraTransfer/KestraTransfer.exe");
        const std::string toolIni =
            ReadSysConfig("individuation", "TransferToolIni", "C:/KestraTransfer/KestraTransfer.ini");
        if (!IsFile(tool) || !IsFile(toolIni)) return TRestoreOfferStep::Done;
        const std::string backupTool = ReadSysConfig("individuation", "BackupToolExe", "QNDataMgrTools.exe");
        // Kept across calls because each timer tick is a new call. The first 150 ticks that find
        // the tool running answer WaitForBackupTool and the 151st answers Done; the user's mark
        // below is not yet written then, so a later start can offer again.
        static int waits = 0;
        if (IsProcessRunningInFolder(backupTool, PlatformManager()->GetAppPath())) {
            if (++waits <= kRestoreOfferWaits) return TRestoreOfferStep::WaitForBackupTool;
            return TRestoreOfferStep::Done;
        }
        if (ReadUserConfig("AutoImportNoshAndNoData", "isEnable", "0") == "1") return TRestoreOfferStep::Done;
        // The mark is set before the remaining tests, so the one attempt per user is used up even
        // when the month or the folder then ends it without an offer.
        WriteUserConfig("AutoImportNoshAndNoData", "isEnable", "1");
        rtl::TIniFile ini(toolIni);
        if (rtl::SameText(ini.ReadString("Enable", "enable", "true"), "false")) return TRestoreOfferStep::Done;
        ini.WriteString("Enable", "enable", "false");
        const std::string from = ini.ReadString("popup", "MonthFrom", "201709");
        const std::string to = ini.ReadString("popup", "MonthTo", "201710");
        if (!InOfferWindow(rtl::FormatDateTime("yyyymm", rtl::Now()), from, to)) return TRestoreOfferStep::Done;
        win::TRegistry reg(win::HKEY_CURRENT_USER);
        std::string folder;
        // If this key exists, it alone decides: an empty InstalledPath ends the offer and the
        // second key is not consulted.
        if (reg.KeyExists("Software\\Corvane\\WXNPLD_GS_SZ\\")) {
            if (!reg.OpenKeyReadOnly("Software\\Corvane\\WXNPLD_GS_SZ\\")) return TRestoreOfferStep::Done;
            folder = reg.ReadString("InstalledPath");
        } else {
            if (!reg.OpenKeyReadOnly("Software\\Corvane\\QNPortal_MX3.0\\")) return TRestoreOfferStep::Done;
            folder = reg.ReadString("GS_InstalledPath");
        }
        if (folder.empty()) return TRestoreOfferStep::Done;
        folder = win::IncludeTrailingPathDelimiter(folder);
        const std::string oldProgram = ReadSysConfig("individuation", "OldDeclareExe", "WXNPLD.exe");
        if (!IsFile(win::ResolvePath(folder, oldProgram))) return TRestoreOfferStep::Done;
        ImportState().RestoreFolder = folder;
        if (Hooks().RunRestoreOffer) Hooks().RunRestoreOffer(folder);
    } catch (const std::exception& e) {
        ErrorLog(std::string("[AutoImportNoshAndNoData]") + e.what());
    }
    return TRestoreOfferStep::Done;
}

std::string TransferWarningText(const std::vector<std::string>& names) {
    const int n = static_cast<int>(names.size());
    std::string text;
    // Three names A, B and C give "A，B，C等3户企业", while two give "A，B2户企业"; the count covers all
    // names, also those beyond the third.
    for (int i = 0; i < n && i < 3; ++i) text += (i ? "，" : "") + names[i];
    return text + rtl::Format(n < 3 ? "%d户企业" : "等%d户企业", {n});
}

std::string MigrationRefusal(bool fromLocal, const std::string& folder) {
    if (fromLocal && rtl::Trim(folder).empty()) return "请选择本机存在的申报软件安装目录。";
    return "";
}

void RunMigrationDialogs(const std::string& kind, const std::string& folder,
                         const std::function<int(const std::string& kind, const std::string& folder)>& openBatch,
                         const std::function<int()>& openAdd) {
    // One dialog at a time: a switch closes the one and opens the other.
    std::string k = kind, f = folder;
    // The caller's kind and folder hold for the first opening alone. If the batch dialog ends with
    // 99, the single one with 99 and the batch dialog then with 1, openBatch has been called
    // twice, the second time with two empty strings, and the loop ends.
    while (openBatch(k, f) == kSwitchDialog) {
        if (openAdd() != kSwitchDialog) return;
        k.clear();
        f.clear();
    }
}

}  // namespace frame
