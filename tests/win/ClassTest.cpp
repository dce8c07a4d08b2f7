// Window classes (also across shared libraries), windows and their state.

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "win/Library.h"
#include "win/Windows.h"

using namespace win;

namespace {

std::vector<std::pair<HWND, UINT>>* g_log = nullptr;

LRESULT LoggingProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (g_log && (msg == WM_CREATE || msg == WM_DESTROY || msg == WM_NCDESTROY || msg == WM_ENABLE ||
                  msg == WM_SHOWWINDOW))
        g_log->emplace_back(h, msg);
    return DefWindowProc(h, msg, wp, lp);
}

LRESULT RefuseCreate(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    return msg == WM_CREATE ? -1 : DefWindowProc(h, msg, wp, lp);
}

struct ClassFixture : ::testing::Test {
    void SetUp() override {
        g_log = &log;
        WNDCLASS wc;
        wc.lpszClassName = "TLogWindow";
        wc.lpfnWndProc = &LoggingProc;
        ASSERT_NE(RegisterClass(wc), 0);
    }
    void TearDown() override {
        for (HWND h : made)
            if (IsWindow(h)) DestroyWindow(h);
        EXPECT_TRUE(UnregisterClass("TLogWindow"));
        g_log = nullptr;
    }
    HWND Make(const std::string& caption, HWND parent = nullptr) {
        HWND h = CreateWindowEx("TLogWindow", caption, 0, 0, parent);
        made.push_back(h);
        return h;
    }
    std::vector<std::pair<HWND, UINT>> log;
    std::vector<HWND> made;
};

}  // namespace

TEST_F(ClassFixture, RegistrationIsOncePerNameWithoutRegardToCase) {
    WNDCLASS again;
    again.lpszClassName = "tlogwindow";
    EXPECT_EQ(RegisterClass(again), 0);
    EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);

    WNDCLASS found;
    ASSERT_TRUE(GetClassInfo("TLOGWINDOW", found));
    EXPECT_EQ(found.lpszClassName, "TLogWindow");
    EXPECT_EQ(found.lpfnWndProc, &LoggingProc);
    EXPECT_FALSE(GetClassInfo("TNoSuchClass", found));
    EXPECT_EQ(CreateWindowEx("TNoSuchClass", ""), nullptr);
}

TEST_F(ClassFixture, ClassWithWindowsCannotBeUnregistered) {
    HWND h = Make("one");
    EXPECT_FALSE(UnregisterClass("TLogWindow"));
    EXPECT_EQ(GetLastError(), ERROR_CLASS_HAS_WINDOWS);
    DestroyWindow(h);
    // TearDown unregisters it now
}

TEST_F(ClassFixture, FindWindowByClassAndCaptionTopLevelOnly) {
    HWND a = Make("Main");
    HWND b = Make("Other");
    HWND child = Make("Child", a);
    EXPECT_EQ(FindWindow("tlogwindow"), a);
    EXPECT_EQ(FindWindow("TLogWindow", "Other"), b);
    EXPECT_EQ(FindWindow("TLogWindow", "Child"), nullptr);
    EXPECT_EQ(FindWindow("", "Other"), b);
    EXPECT_EQ(GetParent(child), a);
    DestroyWindow(a);
    EXPECT_EQ(FindWindow("TLogWindow"), b);
    EXPECT_FALSE(IsWindow(child)) << "children go with their parent";
}

TEST_F(ClassFixture, CreateAndDestroyMessagesInOrderChildrenBeforeParentEnds) {
    HWND parent = Make("p");
    HWND child = Make("c", parent);
    log.clear();
    EXPECT_TRUE(DestroyWindow(parent));
    std::vector<std::pair<HWND, UINT>> expected = {
        {parent, WM_DESTROY}, {child, WM_DESTROY}, {child, WM_NCDESTROY}, {parent, WM_NCDESTROY}};
    EXPECT_EQ(log, expected);
    EXPECT_FALSE(DestroyWindow(parent));
}

TEST_F(ClassFixture, RefusedCreationGivesNoWindow) {
    WNDCLASS wc;
    wc.lpszClassName = "TRefuse";
    wc.lpfnWndProc = &RefuseCreate;
    ASSERT_NE(RegisterClass(wc), 0);
    EXPECT_EQ(CreateWindowEx("TRefuse", "x"), nullptr);
    EXPECT_EQ(FindWindow("TRefuse"), nullptr);
    EXPECT_TRUE(UnregisterClass("TRefuse"));
}

TEST_F(ClassFixture, EnableShowTextAndSlots) {
    HWND h = Make("Caption");
    log.clear();
    EXPECT_TRUE(IsWindowEnabled(h));
    EXPECT_FALSE(EnableWindow(h, false));  // was enabled
    EXPECT_FALSE(IsWindowEnabled(h));
    EXPECT_TRUE(EnableWindow(h, false));   // was disabled; no second WM_ENABLE
    EXPECT_TRUE(EnableWindow(h, true));
    EXPECT_EQ(log, (std::vector<std::pair<HWND, UINT>>{{h, WM_ENABLE}, {h, WM_ENABLE}}));

    HWND child = Make("", h);
    ShowWindow(child, SW_SHOW);
    EXPECT_FALSE(IsWindowVisible(child)) << "a hidden parent hides its children";
    EXPECT_FALSE(ShowWindow(h, SW_SHOWMAXIMIZED));
    EXPECT_TRUE(IsWindowVisible(child));
    EXPECT_TRUE(IsZoomed(h));
    EXPECT_TRUE(ShowWindow(h, SW_HIDE));
    EXPECT_FALSE(IsWindowVisible(h));

    EXPECT_EQ(GetWindowText(h), "Caption");
    EXPECT_TRUE(SetWindowText(h, "新标题"));
    EXPECT_EQ(GetWindowText(h), "新标题");
    EXPECT_EQ(FindWindow("TLogWindow", "新标题"), h);

    int widget = 0;
    SetNative(h, &widget);
    EXPECT_EQ(Native(h), &widget);
    EXPECT_EQ(SetWindowLongPtr(h, GWLP_USERDATA, 1234), 0);
    EXPECT_EQ(GetWindowLongPtr(h, GWLP_USERDATA), 1234);
    EXPECT_EQ(SetParent(h, child), nullptr) << "a window cannot go below its own child";
}

TEST(WindowProc, ReplacedProcedureChainsToTheOldOne) {
    HWND h = AllocateHWnd([](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT { return msg == WM_USER ? 1 : 0; });
    WndProcFn old = SetWindowProc(h, nullptr);
    SetWindowProc(h, [old](HWND hh, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
        if (msg == WM_USER + 1) return 2;
        return CallWindowProc(old, hh, msg, wp, lp);
    });
    EXPECT_EQ(SendMessage(h, WM_USER), 1);
    EXPECT_EQ(SendMessage(h, WM_USER + 1), 2);
    // a procedure may destroy its own window while it runs
    SetWindowProc(h, [](HWND hh, UINT msg, WPARAM, LPARAM) -> LRESULT {
        if (msg == WM_CLOSE) DestroyWindow(hh);
        return 0;
    });
    SendMessage(h, WM_CLOSE);
    EXPECT_FALSE(IsWindow(h));
}

TEST(WindowThreads, WindowsOfAnEndedThreadAreDestroyed) {
    std::atomic<HWND> h{nullptr};
    std::atomic<int> destroyed{0};
    std::thread([&] {
        h = AllocateHWnd([&](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT {
            if (msg == WM_DESTROY) ++destroyed;
            return 0;
        }, "TThreadWindow");
    }).join();
    EXPECT_FALSE(IsWindow(h.load()));
    EXPECT_EQ(destroyed.load(), 1);
    EXPECT_EQ(SendMessage(h.load(), WM_USER), 0);
}

TEST(WindowThreads, OnlyTheOwnerThreadDestroysAWindow) {
    HWND h = AllocateHWnd([](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
    bool destroyed = true;
    DWORD error = 0;
    std::thread([&] {
        destroyed = DestroyWindow(h);
        error = GetLastError();
    }).join();
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(error, ERROR_ACCESS_DENIED);
    EXPECT_TRUE(DestroyWindow(h));
}

// Two modules of the process: one publishes a pointer through a global class,
// the other finds it.
TEST(GlobalClass, PublishedFromOneLibraryIsFoundFromAnother) {
    HMODULE publisher = LoadLibrary(WIN_TEST_PUBLISHER);
    HMODULE finder = LoadLibrary(WIN_TEST_FINDER);
    ASSERT_NE(publisher, nullptr) << GetLastErrorText();
    ASSERT_NE(finder, nullptr) << GetLastErrorText();
    auto publish = GetProcAddressAs<bool (*)(const char*, void*)>(publisher, "PublishClass");
    auto withdraw = GetProcAddressAs<bool (*)(const char*)>(publisher, "WithdrawClass");
    auto find = GetProcAddressAs<void* (*)(const char*)>(finder, "FindPublished");
    ASSERT_TRUE(publish && withdraw && find);

    const char* name = "_com.corvane.servcie.servicelib.class";
    struct Pair { void* create; void* release; } record{&record, nullptr};
    EXPECT_EQ(find(name), nullptr);
    ASSERT_TRUE(publish(name, &record));
    EXPECT_FALSE(publish(name, nullptr)) << "the first publication holds";
    EXPECT_EQ(find(name), &record);
    WNDCLASS wc;
    ASSERT_TRUE(GetClassInfo(name, wc));
    EXPECT_EQ(wc.style, CS_GLOBALCLASS);
    EXPECT_TRUE(withdraw(name));
    EXPECT_EQ(find(name), nullptr);

    EXPECT_EQ(GetModuleFileNameOf(reinterpret_cast<const void*>(find)),
              std::filesystem::path(WIN_TEST_FINDER).lexically_normal().string());
    EXPECT_EQ(GetModuleFileName(finder), std::filesystem::path(WIN_TEST_FINDER).lexically_normal().string());
    FreeLibrary(finder);
    FreeLibrary(publisher);
}

TEST(Library, ACompanionLoadsFromTheFolderOfTheLibraryHoldingAnAddress) {
    HMODULE finder = LoadLibrary(WIN_TEST_FINDER);
    ASSERT_NE(finder, nullptr) << GetLastErrorText();
    const void* inFinder = GetProcAddress(finder, "FindPublished");
    ASSERT_NE(inFinder, nullptr);
    const std::filesystem::path publisher(WIN_TEST_PUBLISHER);
    ASSERT_EQ(publisher.parent_path(), std::filesystem::path(WIN_TEST_FINDER).parent_path());

    HMODULE companion = LoadLibraryBeside(inFinder, publisher.filename().string());
    ASSERT_NE(companion, nullptr) << GetLastErrorText();
    EXPECT_EQ(GetModuleFileName(companion), publisher.lexically_normal().string());
    FreeLibrary(companion);

    EXPECT_EQ(LoadLibraryBeside(inFinder, "libnothing-beside.so"), nullptr);
    EXPECT_NE(GetLastErrorText().find("libnothing-beside.so"), std::string::npos);
    int onTheStack = 0;
    EXPECT_EQ(LoadLibraryBeside(&onTheStack, "libnothing-beside.so"), nullptr);
    EXPECT_NE(GetLastErrorText().find("unknown"), std::string::npos);
    FreeLibrary(finder);
}

TEST(Library, FailuresGiveNullAndTheLoadersText) {
    EXPECT_EQ(LoadLibrary("/nonexistent/libnothing.so"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
    EXPECT_NE(GetLastErrorText().find("libnothing.so"), std::string::npos);

    HMODULE self = LoadLibrary(WIN_TEST_FINDER);
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(GetProcAddress(self, "NoSuchExport"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    FreeLibrary(self);

    EXPECT_EQ(LibraryFileName("ServiceLib.dll"), "libServiceLib.so");
    EXPECT_EQ(LibraryFileName("plugins\\CryptKit.DLL"), "plugins/libCryptKit.so");
    EXPECT_EQ(LibraryFileName("libfoo.so"), "libfoo.so");
}
