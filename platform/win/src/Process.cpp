#include "win/Process.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <csignal>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "Internal.h"

extern char** environ;

namespace win {

namespace {

int PidfdOpen(int pid) {
#ifdef SYS_pidfd_open
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
    errno = ENOSYS;
    return -1;
#endif
}

}  // namespace

std::unique_ptr<Process> Process::Start(const std::vector<std::string>& argv, const ProcessOptions& options) {
    if (argv.empty() || argv[0].empty()) {
        detail::SetLastErrorText(ERROR_INVALID_PARAMETER, "No program to start");
        return nullptr;
    }
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!options.workingDirectory.empty())
        posix_spawn_file_actions_addchdir_np(&actions, options.workingDirectory.c_str());
    if (options.standardInput >= 0) posix_spawn_file_actions_adddup2(&actions, options.standardInput, 0);
    if (options.standardOutput >= 0) posix_spawn_file_actions_adddup2(&actions, options.standardOutput, 1);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // the child starts with default signal handling and an empty signal mask
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = 0;
    const bool search = argv[0].find('/') == std::string::npos;
    int rc = search ? posix_spawnp(&pid, argv[0].c_str(), &actions, &attr, args.data(), environ)
                    : posix_spawn(&pid, argv[0].c_str(), &actions, &attr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) {
        detail::SetLastErrorFromErrno(rc, "Cannot start " + argv[0]);
        return nullptr;
    }
    std::unique_ptr<Process> p(new Process(pid));
    p->pidfd_ = PidfdOpen(pid);
    SetLastError(ERROR_SUCCESS);
    return p;
}

Process::~Process() {
    if (pidfd_ >= 0) ::close(pidfd_);
    if (!ended_ && !Reap(false)) {
        int pid = pid_;
        std::thread([pid] {
            int status;
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
        }).detach();
    }
}

bool Process::Reap(bool block) {
    if (ended_) return true;
    int status = 0;
    pid_t r;
    do {
        r = ::waitpid(pid_, &status, block ? 0 : WNOHANG);
    } while (r < 0 && errno == EINTR);
    if (r == 0) return false;
    if (r < 0) {
        // someone else collected it; its status is unknown
        ended_ = true;
        exitCode_ = terminated_ ? terminateCode_ : WAIT_FAILED;
        return true;
    }
    ended_ = true;
    if (terminated_) exitCode_ = terminateCode_;
    else if (WIFEXITED(status)) exitCode_ = static_cast<DWORD>(WEXITSTATUS(status));
    else if (WIFSIGNALED(status)) exitCode_ = 128u + static_cast<DWORD>(WTERMSIG(status));
    else exitCode_ = WAIT_FAILED;
    return true;
}

DWORD Process::Wait(DWORD timeoutMs) {
    if (Reap(false)) return WAIT_OBJECT_0;
    if (timeoutMs == INFINITE) return Reap(true) ? WAIT_OBJECT_0 : WAIT_FAILED;
    const uint64_t deadline = GetTickCount64() + timeoutMs;
    for (;;) {
        uint64_t now = GetTickCount64();
        if (now >= deadline) return Reap(false) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
        int slice = static_cast<int>(std::min<uint64_t>(deadline - now, 1000));
        if (pidfd_ >= 0) {
            pollfd pfd{pidfd_, POLLIN, 0};
            ::poll(&pfd, 1, slice);
        } else {
            ::usleep(static_cast<useconds_t>(std::min(slice, 5)) * 1000);
        }
        if (Reap(false)) return WAIT_OBJECT_0;
    }
}

bool Process::HasEnded() { return Reap(false); }

DWORD Process::ExitCode() {
    Reap(false);
    return exitCode_;
}

bool Process::Terminate(UINT exitCode) {
    if (Reap(false)) {
        SetLastError(ERROR_ACCESS_DENIED);  // as for a process that has ended
        return false;
    }
    if (::kill(pid_, SIGKILL) != 0) {
        detail::SetLastErrorFromErrno(errno, "TerminateProcess");
        return false;
    }
    terminated_ = true;
    terminateCode_ = exitCode;
    Reap(true);
    return true;
}

std::vector<ProcessEntry> ListProcesses() {
    std::vector<ProcessEntry> out;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        ProcessEntry p;
        p.ProcessId = static_cast<DWORD>(std::stoul(name));
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;  // ended meanwhile
        // pid (comm) state ppid ...: comm may hold blanks and parentheses
        const auto open = line.find('('), close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close < open) continue;
        std::istringstream rest(line.substr(close + 1));
        std::string state;
        unsigned long ppid = 0;
        rest >> state >> ppid;
        p.ParentProcessId = static_cast<DWORD>(ppid);
        std::error_code linkError;
        const auto exe = std::filesystem::read_symlink(entry.path() / "exe", linkError);
        if (!linkError) {
            p.ExePath = exe.string();
            const std::string deleted = " (deleted)";
            if (p.ExePath.size() > deleted.size() &&
                p.ExePath.compare(p.ExePath.size() - deleted.size(), deleted.size(), deleted) == 0)
                p.ExePath.erase(p.ExePath.size() - deleted.size());
            p.ExeFile = std::filesystem::path(p.ExePath).filename().string();
        } else {
            p.ExeFile = line.substr(open + 1, close - open - 1);  // the kernel's name, cut to 15 bytes
        }
        out.push_back(std::move(p));
    }
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.ProcessId < b.ProcessId; });
    return out;
}

}  // namespace win
