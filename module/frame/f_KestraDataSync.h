#pragma once
// Data synchronisation with the portable edition: one company's local
// declaration databases (with their "-shm" and "-wal" companions) copied
// from the portable edition into this client, or back.
//
// The copy is one step (win::FileSetReplace): the back end first releases
// its databases, every overwritten file is kept in a backup folder of the
// run ("<data folder>_yyyy-mm-dd_hh-mm-ss[_n]/", names with "._backup"),
// new files are copied to temporary names beside their targets and checked
// (a database file must begin with the SQLite header) before any target is
// replaced, and a failure midway puts every target back. Only regular files
// (no links) with the expected names are taken: databases whose name ends in
// "_" + the company's tax number, "data.db", "taxdb.mdb" and the sibling
// module's "sdsdata.db".

#include <functional>
#include <string>
#include <vector>

#include <win/FileTransaction.h>

namespace frame {

inline constexpr const char* kVuskToKestra = "vuskToKestra";
inline constexpr const char* kKestraToVusk = "KestraTovusk";

// The portable edition's product name (individuation/vusk_name).
std::string PortableProductName(const std::string& def = "凌岳宝");

// Candidate folders of the portable edition on the removable drives, each
// holding "Data/QNAccount.db" (";"-separated; with all every drive's, newest
// first, else the last drive's).
std::string FindPortableFolders(bool all);

// One file pair of a run.
struct TSyncFilePair {
    std::string Source, Target;
};

class TKestraDataSync {
public:
    TKestraDataSync(std::string direction, std::string portableFolder, std::string taxNo);

    // The one tax number of the portable edition's account database; false
    // with the refusal text in message.
    static bool CheckSource(const std::string& portableFolder, std::string& taxNo, std::string& message);

    // The run with its questions and messages; true when the data was copied.
    bool Run();

    // The pairs of the run (source files that exist, with their targets).
    std::vector<TSyncFilePair> CollectPairs() const;
    // Copies the pairs as one step (no questions): false with `error`.
    // `hook` is told of every step (tests).
    bool CopyPairs(const std::vector<TSyncFilePair>& pairs, std::string& error,
                   win::FileSetReplace::StepHook hook = {});

    // Told of every step of the run's file replacement (tests).
    void SetStepHook(win::FileSetReplace::StepHook hook) { hook_ = std::move(hook); }

    const std::string& BackupFolder() const { return backupFolder_; }
    std::string LocalDataFolder() const;
    std::string LocalSiblingFolder() const;

private:
    std::string SourceName() const;
    std::string TargetName() const;

    std::string direction_, portable_, taxNo_, backupFolder_;
    win::FileSetReplace::StepHook hook_;
};

// The menu item of the backup form (either direction) for the checked row's
// tax number ("" when none is checked).
void SyncWithPortable(const std::string& direction, const std::string& selectedTaxNo);

// Rolls back a synchronisation that was interrupted (the journal of the
// client's data folder); run before a new one.
bool RecoverInterruptedSync(std::string& error);

// True when a file begins with the plain SQLite header (for "-wal" files:
// the write-ahead-log header). "-shm" files are not checked.
bool IsDatabaseFileContent(const std::string& file, const std::string& name);

}  // namespace frame
