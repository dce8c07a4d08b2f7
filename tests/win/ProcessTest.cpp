// Starting programs with an argument vector, waiting, exit codes.

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "support/AppFolder.h"
#include "win/Process.h"

using namespace win;

TEST(Process, ExitCodeAfterWait) {
    for (int code : {0, 3, 255}) {
        auto p = Process::Start({WIN_TEST_HELPER, "exit", std::to_string(code)});
        ASSERT_TRUE(p) << GetLastErrorText();
        EXPECT_EQ(WaitForSingleObject(*p, INFINITE), WAIT_OBJECT_0);
        EXPECT_EQ(p->ExitCode(), static_cast<DWORD>(code));
    }
}

TEST(Process, TimeOutWhileRunningThenTerminate) {
    auto p = Process::Start({WIN_TEST_HELPER, "sleep", "60000"});
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Wait(0), WAIT_TIMEOUT);
    EXPECT_EQ(p->Wait(30), WAIT_TIMEOUT);
    EXPECT_EQ(p->ExitCode(), STILL_ACTIVE);
    EXPECT_TRUE(TerminateProcess(*p, 9));
    EXPECT_EQ(p->Wait(0), WAIT_OBJECT_0);
    EXPECT_EQ(p->ExitCode(), 9u);
    EXPECT_FALSE(p->Terminate(1)) << "an ended process cannot be ended again";
}

TEST(Process, ArgumentsArriveAsGivenWithoutAShell) {
    kstest::AppFolder app;
    const std::string out = app.Path() + "args.txt";
    const std::vector<std::string> args = {"a b", "; rm -rf ~", "$(id)", "\"q\" 'q'", "*", "纳税"};
    std::vector<std::string> argv = {WIN_TEST_HELPER, "args", out};
    argv.insert(argv.end(), args.begin(), args.end());
    auto p = Process::Start(argv);
    ASSERT_TRUE(p);
    ASSERT_EQ(p->Wait(INFINITE), WAIT_OBJECT_0);
    ASSERT_EQ(p->ExitCode(), 0u);
    std::ifstream in(out);
    std::vector<std::string> got;
    for (std::string line; std::getline(in, line);) got.push_back(line);
    EXPECT_EQ(got, args);
}

TEST(Process, StandardInputAndOutputGoWhereTheyAreGiven) {
    int in[2], out[2];
    ASSERT_EQ(::pipe2(in, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
    ProcessOptions opt;
    opt.standardInput = in[0];
    opt.standardOutput = out[1];
    auto p = Process::Start({WIN_TEST_HELPER, "upper"}, opt);
    ::close(in[0]);
    ::close(out[1]);
    ASSERT_TRUE(p) << GetLastErrorText();
    ASSERT_EQ(::write(in[1], "ready\n", 6), 6);
    ::close(in[1]);  // the program's input ends: it copies what it had and ends
    std::string got;
    char buf[64];
    for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) got.append(buf, static_cast<size_t>(n));
    ::close(out[0]);
    EXPECT_EQ(got, "READY\n");
    EXPECT_EQ(p->Wait(INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(p->ExitCode(), 0u);
}

TEST(Process, WorkingFolderAndStartFailures) {
    kstest::AppFolder app;
    ProcessOptions opt;
    opt.workingDirectory = app.Path() + "work";
    app.WriteFile("work/.keep", "");
    auto p = Process::Start({WIN_TEST_HELPER, "pwd", app.Path() + "pwd.txt"}, opt);
    ASSERT_TRUE(p);
    p->Wait(INFINITE);
    EXPECT_EQ(app.ReadFile("pwd.txt"), (app.Dir() / "work").string());

    EXPECT_EQ(Process::Start({app.Path() + "no-such-program"}), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(Process::Start({"ks-no-such-program-in-path"}), nullptr);
    EXPECT_EQ(Process::Start({}), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}
