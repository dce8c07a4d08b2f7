#pragma once
// Starting programs with an argument vector (never a command line that a
// shell would read), waiting with a time-out, exit codes, termination.

#include <memory>
#include <string>
#include <vector>

#include "win/Windows.h"

namespace win {

constexpr DWORD STILL_ACTIVE = 259;

struct ProcessOptions {
    std::string workingDirectory;  // empty: the caller's
    // The program's standard input and output: these descriptors of the
    // caller (a pipe's ends, say); -1: the caller's own.
    int standardInput = -1;
    int standardOutput = -1;
};

// A started program. Destroying the object neither waits for nor ends the
// program; the system's record of it is collected when it ends.
class Process {
public:
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // argv[0] is the program: a path, or a bare name looked up in PATH.
    // nullptr when it cannot be started (GetLastError / GetLastErrorText say why).
    static std::unique_ptr<Process> Start(const std::vector<std::string>& argv,
                                          const ProcessOptions& options = {});

    DWORD ProcessId() const { return static_cast<DWORD>(pid_); }
    // WAIT_OBJECT_0 when the program has ended, WAIT_TIMEOUT when it still
    // runs after `timeoutMs` (INFINITE waits without end), WAIT_FAILED.
    DWORD Wait(DWORD timeoutMs);
    bool HasEnded();
    // STILL_ACTIVE while it runs; its exit status afterwards; 128 + the signal
    // for a program ended by a signal; the given code after Terminate.
    DWORD ExitCode();
    // Ends the program at once (SIGKILL); its exit code becomes `exitCode`.
    bool Terminate(UINT exitCode);

private:
    explicit Process(int pid) : pid_(pid) {}
    bool Reap(bool block);

    int pid_;
    int pidfd_ = -1;
    bool ended_ = false;
    bool terminated_ = false;
    DWORD terminateCode_ = 0;
    DWORD exitCode_ = STILL_ACTIVE;
};

// One running process, as a process snapshot lists it.
struct ProcessEntry {
    DWORD ProcessId = 0;
    DWORD ParentProcessId = 0;
    std::string ExeFile;   // the program's file name ("kshost")
    std::string ExePath;   // its full path; "" where the system does not tell (another user's)
};
// The processes running now (from /proc), in process-id order.
std::vector<ProcessEntry> ListProcesses();

// Windows-style shorthands.
inline DWORD WaitForSingleObject(Process& p, DWORD timeoutMs) { return p.Wait(timeoutMs); }
inline bool GetExitCodeProcess(Process& p, DWORD& code) { code = p.ExitCode(); return true; }
inline bool TerminateProcess(Process& p, UINT exitCode) { return p.Terminate(exitCode); }

}  // namespace win
