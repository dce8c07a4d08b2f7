#pragma once
// Replacing a set of files as one step. Every file that will be overwritten
// or deleted is first kept in a backup folder; every new file is copied to a
// temporary name beside its target and only then takes the target's name
// (a target kept by a hard link is unlinked first, so that the new file is
// renamed to a free name and not flushed then and there). A failure
// midway puts every target back from the backup folder, and a journal beside
// the targets lets the next run (Recover) do the same after the process was
// killed: the targets then hold either all the old files or all the new ones.
//
// Backups are hard links where the file system allows (the old file is never
// written again: its target is replaced by a new file), copies otherwise.
// Targets are restored by copying, so that the backup stays as it was.

#include <functional>
#include <string>
#include <vector>

namespace win {

// Copies a regular file (never through a symbolic link) to `to`, which must
// not exist. False with `error`; a partial `to` is removed.
bool CopyRegularFile(const std::string& from, const std::string& to, std::string& error);

// Makes a new folder `base`, or `base` + "_2", "_3"... when that name is
// taken (two runs in the same second never share one). The folder made.
std::string CreateUniqueFolder(const std::string& base, std::string& error);

class FileSetReplace {
public:
    // Checks a staged file before anything is replaced (e.g. the database
    // header); false with a reason refuses the whole run.
    using StagedCheck = std::function<bool(const std::string& staged, const std::string& target, std::string& error)>;
    // Told of each step ("backup", "stage", "commit", "rollback") and its file.
    using StepHook = std::function<void(const std::string& step, const std::string& file)>;

    // journal: the journal file (in the targets' folder). backupFolder: where
    // the old files go (made by the caller).
    FileSetReplace(std::string journal, std::string backupFolder);

    // source copied over target. backupName: the file name in the backup folder.
    void Copy(const std::string& source, const std::string& target, const std::string& backupName);
    // A file already written beside its target (same folder) put in its
    // place; it is checked like a copy and deleted when the run fails. Its
    // writer starts its writing out (sync_file_range) before the run.
    void Adopt(const std::string& staged, const std::string& target, const std::string& backupName);
    // target deleted (kept in the backup folder when it exists).
    void Remove(const std::string& target, const std::string& backupName);
    void SetStagedCheck(StagedCheck check) { check_ = std::move(check); }
    void SetStepHook(StepHook hook) { hook_ = std::move(hook); }

    // Runs the replacement. False with `error` after every target was put back.
    bool Run(std::string& error);
    // The backups made, by target (for the caller's log).
    const std::string& BackupFolder() const { return backupFolder_; }

    // Rolls back an interrupted run whose journal exists; true when there was
    // none or the rollback finished.
    static bool Recover(const std::string& journal, std::string& error);

private:
    struct Item {
        std::string source;  // "" to remove the target
        std::string target;
        std::string temp;
        std::string backup;  // "" while the target has no backup (it did not exist)
        std::string backupName;
        bool adopted = false;
        bool linked = false;  // the backup is a hard link of the target
    };
    void Step(const char* step, const std::string& file) {
        if (hook_) hook_(step, file);
    }
    bool WriteJournal(const char* state, std::string& error);
    // Changes the state of the journal written by WriteJournal.
    bool MarkJournal(const char* state, std::string& error);
    static bool Rollback(const std::vector<Item>& items, std::string& error);

    std::string journal_, backupFolder_;
    std::vector<Item> items_;
    StagedCheck check_;
    StepHook hook_;
};

}  // namespace win
