#pragma once
// Automatic data import at start-up: the state the outside transfer step left
// in "KestraTransfer.ini" (SetIsTransfer), its finished flag
// (SetImportFinishedFlag) and the start-up import through the batch company
// dialog (AutoImportData). Beside them the data migration page's decisions:
// which source may open, and the switching between the batch and the single
// company dialogs.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace frame {

// The module-wide import state.
struct TImportState {
    uint8_t Flag = 0;            // 0 not finished, 1 imported, 2 failed
    std::string TransferFolder;  // the old environment, with a trailing "/" when it exists
    std::string RestoreFolder;   // an older declaration program's folder
};
TImportState& ImportState();
// The transfer settings file of this installation.
std::string TransferSettingsFile();

// A stored status as a flag: values outside 0..2 are clamped to it.
uint8_t ImportFlagOf(int stored);

// Loads the import state from the transfer settings file.
void SetIsTransfer();
// Sets the flag and stores it (the file is made when missing).
void SetImportFinishedFlag(uint8_t flag);

// Why the start-up import stops, in the order it is asked, or Run.
enum class TAutoImportGate { NoSettingsFile, AlreadyImported, ImportFailed, NoOldFolder, HasCompanies, Run };
TAutoImportGate AutoImportGate(bool settingsFileExists, uint8_t flag, bool oldFolderExists, int companyCount);
// The trace line of a gate ("" for Run).
std::string AutoImportGateText(TAutoImportGate gate, const std::string& file, const std::string& folder);

// What the start-up import and the restore offer need from the rest of the module.
struct TAutoImportHooks {
    std::function<int()> CompanyCount;    // the agent's companies (-1 unknown)
    std::function<void()> RunBatchDialog;  // the batch dialog in automatic mode, modal
    // The restore offer for the companies of an older program's folder:
    // the list, the warning and the batch dialog in restore mode.
    std::function<void(const std::string& folder)> RunRestoreOffer;
};
// Installed by the company forms at load.
void SetAutoImportHooks(TAutoImportHooks hooks);
// The start-up import (right after SetIsTransfer). Never shows a message.
void AutoImportData();

// Whether a running process has exactly that program file name (letter case
// counts) and lies in that folder (compared without letter case).
bool IsProcessRunningInFolder(const std::string& exeName, const std::string& folder);

// The once-per-user restore offer, run from the home page's timer. While the
// backup tool runs it answers WaitForBackupTool and is asked again on the
// next tick, at most kRestoreOfferWaits times; after that it gives up for
// this start. Every failed test ends it quietly.
enum class TRestoreOfferStep { Done, WaitForBackupTool };
inline constexpr int kRestoreOfferWaits = 150;
TRestoreOfferStep AutoImportNoshAndNoData();
// Whether the month ("yyyymm") lies in the offer's window, bounds included
// (text comparison).
bool InOfferWindow(const std::string& month, const std::string& from, const std::string& to);

// The list text of the restore offer: up to three names joined by "，", then
// "%d户企业" (n below 3) or "等%d户企业".
std::string TransferWarningText(const std::vector<std::string>& names);

// The data migration page: the refusal when the local source has no folder
// ("" when the dialog may open).
std::string MigrationRefusal(bool fromLocal, const std::string& folder);
// Opens the batch dialog with (kind, folder) and, for modal result 99, the
// single-company dialog; its 99 opens the batch dialog again on the portable
// source (empty kind and folder), and so on until a dialog ends otherwise.
// openBatch answers the dialog's modal result (0 when its source failed).
void RunMigrationDialogs(const std::string& kind, const std::string& folder,
                         const std::function<int(const std::string& kind, const std::string& folder)>& openBatch,
                         const std::function<int()>& openAdd);

}  // namespace frame
