// Starting programs (real child processes), the elevation launcher seam,
// the process list, and the shared memory file between two processes.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include <modulelib/HostState.h>
#include <rtl/SysUtils.h>
#include <win/Process.h>
#include <win/SharedMemory.h>

#include "frame/ProcessUtils.h"
#include "frame/ShareMemoryFile.h"
#include "support/AppFolder.h"

namespace fs = std::filesystem;

namespace {

class ProcessUtils : public testing::Test {
protected:
    void SetUp() override {
        modulelib::host::Reset();
        modulelib::host::SetAppPath(app.Path());
        // the helper program, inside the application folder under a path with blanks
        fs::create_directories(app.Dir() / "my tools");
        helper = (app.Dir() / "my tools" / "helper prog").string();
        fs::copy_file(KS_TEST_HELPER, helper);
    }
    void TearDown() override {
        frame::SetElevationLauncher({});
        modulelib::host::Reset();
    }
    kstest::AppFolder app;
    std::string helper;
};

TEST(CommandLine, SplitsLikeAWindowsCommandLine) {
    struct Case {
        const char* text;
        std::vector<std::string> args;
    } cases[] = {
        {"", {}},
        {"  a  b ", {"a", "b"}},
        {"\"c:\\my files\\x.txt\" -v", {"c:\\my files\\x.txt", "-v"}},
        {"a\"b c\"d", {"ab cd"}},
        {"\"\"", {""}},
        {"say \\\"hi\\\"", {"say", "\"hi\""}},
        {"a\\\\b", {"a\\\\b"}},
        {"; rm -rf / $(x) `y`", {";", "rm", "-rf", "/", "$(x)", "`y`"}},
    };
    for (const auto& c : cases) EXPECT_EQ(frame::SplitCommandLine(c.text), c.args) << c.text;
}

TEST_F(ProcessUtils, ExitCodesComeBackAndPathsWithBlanksStart) {
    std::string error = "unchanged";
    EXPECT_EQ(frame::WinExecAndWait32(helper, "exit 3", error, 1), 3);
    EXPECT_EQ(error, "unchanged");

    std::string message;
    EXPECT_EQ(frame::Run(helper, message, 1, true, nullptr, nullptr, nullptr, " exit 3 "), 3);
    EXPECT_EQ(message, "ExitCode:=3");

    // arguments arrive one by one, unquoted, and the program runs in its folder
    const std::string out = app.Path() + "args.txt";
    EXPECT_EQ(frame::WinExecAndWait32(helper, "args \"" + out + "\" \"two words\" $(id) ;x", error, 1), 0);
    EXPECT_EQ(kstest::ReadWholeFile(out), "two words\n$(id)\n;x\n");
    EXPECT_EQ(frame::WinExecAndWait32(helper, "pwd \"" + out + "\"", error, 1), 0);
    EXPECT_EQ(kstest::ReadWholeFile(out), (app.Dir() / "my tools").string());
}

TEST_F(ProcessUtils, StartFailuresGiveMinusOneWithTheSystemText) {
    const std::string missing = app.Path() + "no such program";
    std::string error, message;
    EXPECT_EQ(frame::WinExecAndWait32(missing, "", error, 1), -1);
    EXPECT_EQ(error.rfind("[2]", 0), 0u) << error;
    EXPECT_EQ(frame::Run(missing, message, 1, true, nullptr, nullptr, nullptr, ""), -1);
    EXPECT_EQ(message.rfind("LastError: [2]", 0), 0u) << message;
}

struct Rounds {
    int calls = 0;
    void* data = nullptr;
};
void CountRound(void* arg, void* data) {
    auto* r = static_cast<Rounds*>(arg);
    ++r->calls;
    r->data = data;
}

TEST_F(ProcessUtils, CallbackRunsDuringTheWaitAndNoWaitReturnsAtOnce) {
    Rounds rounds;
    int data = 0;
    std::string message;
    EXPECT_EQ(frame::Run(helper, message, 1, true, &data, &CountRound, &rounds, "sleep 450"), 0);
    EXPECT_GE(rounds.calls, 3);
    EXPECT_EQ(rounds.data, &data);

    rounds = {};
    message = "before";
    EXPECT_EQ(frame::Run(helper, message, 1, false, &data, &CountRound, &rounds, "exit 9"), 0);
    EXPECT_EQ(rounds.calls, 0);
    EXPECT_EQ(message, "before");
}

TEST_F(ProcessUtils, ElevationThroughTheLauncher) {
    std::vector<std::vector<std::string>> launched;
    bool grant = true;
    frame::SetElevationLauncher([&](const std::vector<std::string>& argv, const std::string& folder) {
        launched.push_back(argv);
        frame::TElevatedStart s;
        if (!grant) {
            s.Error = 1223;
            return s;
        }
        win::ProcessOptions o;
        o.workingDirectory = folder;
        s.Process = win::Process::Start(argv, o);
        return s;
    });
    Rounds rounds;
    std::string message = "unchanged";
    EXPECT_EQ(frame::RunElevated(helper, message, 1, true, nullptr, &CountRound, &rounds, "exit 3"), 3);
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0], (std::vector<std::string>{helper, "exit", "3"}));
    EXPECT_GE(rounds.calls, 1);

    grant = false;
    EXPECT_EQ(frame::RunElevated(helper, message, 1, true, nullptr, nullptr, nullptr, "exit 3"), -1);
    EXPECT_EQ(message, "unchanged");

    // Outside the application folder nothing is launched.
    EXPECT_EQ(frame::RunElevated(KS_TEST_HELPER, message, 1, true, nullptr, nullptr, nullptr, "exit 0"), -1);
    EXPECT_EQ(message.rfind("GetLastError:[5],DetailMsg:[", 0), 0u) << message;
    EXPECT_EQ(launched.size(), 2u);
}

TEST_F(ProcessUtils, ProcessListHasThisProcessAndAStartedChild) {
    auto child = win::Process::Start({helper, "sleep", "3000"});
    ASSERT_TRUE(child);
    const auto list = win::ListProcesses();
    auto find = [&](win::DWORD pid) {
        return std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.ProcessId == pid; });
    };
    auto self = find(static_cast<win::DWORD>(::getpid()));
    ASSERT_NE(self, list.end());
    EXPECT_EQ(self->ExePath, fs::read_symlink("/proc/self/exe").string());
    auto it = find(child->ProcessId());
    ASSERT_NE(it, list.end());
    EXPECT_EQ(it->ExeFile, "helper prog");
    EXPECT_EQ(it->ExePath, helper);
    EXPECT_EQ(it->ParentProcessId, static_cast<win::DWORD>(::getpid()));
    child->Terminate(1);
    child->Wait(5000);
}

TEST(ShareMemory, EventStartsSignalledAndASecondOpenSharesTheBlock) {
    const std::string name = frame::NewShareMemoryName("Local\\kstest-");
    EXPECT_EQ(frame::ShareMemoryEventName(name), "sharemem_Local_kstest-" + name.substr(13));
    EXPECT_NE(frame::NewShareMemoryName("x"), frame::NewShareMemoryName("x"));
    {
        auto a = frame::NewShareMemoryFile();
        a->Create(name, 2 | 4, 64);
        EXPECT_FALSE(a->AlreadyExists());
        EXPECT_EQ(a->Size(), 64u);
        EXPECT_EQ(a->ReadText(), "");
        EXPECT_TRUE(a->WaitFor(0));   // signalled from the start
        EXPECT_FALSE(a->WaitFor(0));  // and reset by the first wait
        EXPECT_TRUE(a->WriteText("hello"));
        EXPECT_FALSE(a->WriteText(std::string(64, 'x')));  // no room for the zero

        auto b = frame::NewShareMemoryFile();
        b->Create(name, 2 | 4, 64);
        EXPECT_TRUE(b->AlreadyExists());
        EXPECT_EQ(b->ReadText(), "hello");  // not cleared
        b->Signal();
        EXPECT_TRUE(a->WaitFor(0));

        auto bigger = frame::NewShareMemoryFile();
        EXPECT_THROW(bigger->Create(name, 2 | 4, 1 << 20), rtl::Exception);
        // A full block without a zero reads to its end only.
        std::memset(a->Memory(), 'y', 64);
        EXPECT_EQ(b->ReadText(), std::string(64, 'y'));
    }
    // nothing is left behind once every object is gone
    EXPECT_EQ(win::OpenFileMapping(win::FILE_MAP_READ, name), nullptr);
    EXPECT_EQ(win::OpenEvent(frame::ShareMemoryEventName(name)), nullptr);
}

TEST(ShareMemory, ParentAndForkedChildExchangeThroughBlockAndEvent) {
    const std::string name = frame::NewShareMemoryName("kstest-fork-");
    auto parent = frame::NewShareMemoryFile();
    parent->Create(name, 2 | 4, 4096);
    ASSERT_TRUE(parent->WaitFor(0));
    parent->WriteText("question");

    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        int rc = 1;
        try {
            auto child = frame::NewShareMemoryFile();
            child->Create(name, 2 | 4, 4096);
            if (child->AlreadyExists() && child->ReadText() == "question" && child->WriteText("answer from child")) {
                child->Signal();
                rc = 0;
            }
        } catch (...) {
        }
        ::_exit(rc);
    }
    EXPECT_TRUE(parent->WaitFor(10000));
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(parent->ReadText(), "answer from child");
}

}  // namespace
