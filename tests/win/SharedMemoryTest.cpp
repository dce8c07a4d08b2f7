// Named shared memory and events between processes.

#include <cstring>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/AppFolder.h"
#include "win/Process.h"
#include "win/SharedMemory.h"

using namespace win;

namespace {

// A name of its own per test and run, so that runs side by side do not meet.
std::string UniqueName(const std::string& what) {
    return "Local\\ks-test-" + std::to_string(::getpid()) + "-" + what;
}

DWORD RunHelper(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {WIN_TEST_HELPER};
    argv.insert(argv.end(), args.begin(), args.end());
    auto p = Process::Start(argv);
    if (!p || p->Wait(INFINITE) != WAIT_OBJECT_0) return 1000;
    return p->ExitCode();
}

}  // namespace

TEST(SharedMemory, WrittenByOneProcessReadByAnother) {
    kstest::AppFolder app;
    const std::string name = UniqueName("block");
    auto map = CreateFileMapping(name, PAGE_READWRITE, 8192);
    ASSERT_TRUE(map) << GetLastErrorText();
    EXPECT_FALSE(map->AlreadyExists());
    EXPECT_EQ(map->Size(), 8192u);
    auto view = MapViewOfFile(*map, FILE_MAP_WRITE);
    ASSERT_TRUE(view);
    ASSERT_EQ(view->Size(), 8192u);
    const char* text = "companies=3;纳税人";
    std::memcpy(view->Data(), text, std::strlen(text) + 1);

    EXPECT_EQ(RunHelper({"shm-read", name, app.Path() + "read.txt"}), 0u);
    EXPECT_EQ(app.ReadFile("read.txt"), text);

    EXPECT_EQ(RunHelper({"shm-write", name, "answer from the child"}), 0u);
    EXPECT_STREQ(static_cast<const char*>(view->Data()), "answer from the child");
}

TEST(SharedMemory, SecondHandleSharesTheBlockAndDoesNotClearIt) {
    const std::string name = UniqueName("twice");
    auto first = CreateFileMapping(name, PAGE_READWRITE, 100);
    ASSERT_TRUE(first);
    auto v1 = MapViewOfFile(*first, FILE_MAP_WRITE);
    std::memcpy(v1->Data(), "kept", 5);
    for (unsigned char c : std::string(static_cast<const char*>(v1->Data()) + 5, 95)) ASSERT_EQ(c, 0);

    auto second = CreateFileMapping(name, PAGE_READWRITE, 100);
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->AlreadyExists());
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    auto v2 = MapViewOfFile(*second, FILE_MAP_READ);
    EXPECT_STREQ(static_cast<const char*>(v2->Data()), "kept");

    auto ro = OpenFileMapping(FILE_MAP_READ, name);
    ASSERT_TRUE(ro);
    EXPECT_EQ(MapViewOfFile(*ro, FILE_MAP_WRITE), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(MapViewOfFile(*ro, FILE_MAP_READ, 0, 200), nullptr) << "beyond the end";

    // the object lives while a handle or a view does
    first.reset();
    second.reset();
    ro.reset();
    EXPECT_TRUE(OpenFileMapping(FILE_MAP_READ, name)) << "the view keeps it";
    v1.reset();
    v2.reset();
    EXPECT_EQ(OpenFileMapping(FILE_MAP_READ, name), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    auto fresh = CreateFileMapping(name, PAGE_READWRITE, 100);
    ASSERT_TRUE(fresh);
    EXPECT_FALSE(fresh->AlreadyExists());
}

TEST(SharedMemory, LeftOverFromAnEndedProcessIsMadeAfresh) {
    const std::string name = UniqueName("stale");
    ASSERT_EQ(RunHelper({"shm-leave", name, "64"}), 0u);
    auto map = CreateFileMapping(name, PAGE_READWRITE, 64);
    ASSERT_TRUE(map);
    EXPECT_FALSE(map->AlreadyExists());
    auto v = MapViewOfFile(*map, FILE_MAP_READ);
    EXPECT_EQ(static_cast<const char*>(v->Data())[0], '\0');
}

TEST(Events, SetInOneProcessSeenInAnother) {
    const std::string name = UniqueName("event");
    auto ev = CreateEvent(false, false, name);
    ASSERT_TRUE(ev) << GetLastErrorText();
    EXPECT_EQ(ev->Wait(0), WAIT_TIMEOUT);
    EXPECT_EQ(RunHelper({"event-set", name}), 0u);
    EXPECT_EQ(WaitForSingleObject(*ev, 0), WAIT_OBJECT_0);
    EXPECT_EQ(ev->Wait(0), WAIT_TIMEOUT) << "an auto-reset event lets one wait through";

    // the other way: the child waits, this process sets
    auto p = Process::Start({WIN_TEST_HELPER, "event-wait", name, "60000"});
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Wait(20), WAIT_TIMEOUT);
    SetEvent(*ev);
    ASSERT_EQ(p->Wait(INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(p->ExitCode(), 0u);

    EXPECT_EQ(RunHelper({"event-wait", name, "0"}), 1u) << "the child took the signal";
    EXPECT_EQ(RunHelper({"event-set", UniqueName("no-such-event")}), 2u);
}

TEST(Events, ManualResetStaysSetUntilReset) {
    const std::string name = UniqueName("manual");
    auto ev = CreateEvent(true, true, name);
    ASSERT_TRUE(ev);
    EXPECT_EQ(ev->Wait(0), WAIT_OBJECT_0);
    EXPECT_EQ(ev->Wait(0), WAIT_OBJECT_0);
    auto same = CreateEvent(false, false, name);
    ASSERT_TRUE(same);
    EXPECT_TRUE(same->AlreadyExists());
    EXPECT_EQ(same->Wait(0), WAIT_OBJECT_0) << "opening keeps kind and state";
    ResetEvent(*ev);
    EXPECT_EQ(same->Wait(0), WAIT_TIMEOUT);

    // a waiting thread is released by a set from another handle
    std::atomic<DWORD> got{WAIT_FAILED};
    std::thread waiter([&] { got = ev->Wait(INFINITE); });
    same->Set();
    waiter.join();
    EXPECT_EQ(got.load(), WAIT_OBJECT_0);
}
