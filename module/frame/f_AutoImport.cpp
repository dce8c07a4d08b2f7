#include "frame/f_AutoImport.h"

#include <exception>
#include <filesystem>

#include <rtl/IniFiles.h>
#include <rtl/SysUtils.h>

#include "frame/DebugLog.h"
#include "frame/GlobalSettings.h"

namespace fs = std::filesystem;

namespace frame {

namespace {
TAutoImportHooks& Hooks() {
    static TAutoImportHooks h;
    return h;
}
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

std::string TransferWarningText(const std::vector<std::string>& names) {
    const int n = static_cast<int>(names.size());
    std::string text;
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
    while (openBatch(k, f) == kSwitchDialog) {
        if (openAdd() != kSwitchDialog) return;
        k.clear();
        f.clear();
    }
}

}  // namespace frame
