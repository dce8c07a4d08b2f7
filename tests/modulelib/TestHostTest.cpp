// The test host itself: what module tests rely on when they use it.

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include <QCoreApplication>

#include <modulelib/HostState.h>
#include <modulelib/ModuleLib.h>
#include <win/Windows.h>

#include "support/TestHost.h"
#include "../win/LoopUntil.h"

using kstest::TestHost;

namespace {

// Sends a text by WM_COPYDATA in a buffer of `capacity` bytes, as a module does.
win::LRESULT SendText(win::HWND to, win::ULONG_PTR code, std::string& text, std::size_t capacity) {
    std::vector<char> buffer(std::max(text.size() + 1, capacity), '\0');
    std::memcpy(buffer.data(), text.c_str(), text.size() + 1);
    win::COPYDATASTRUCT cds;
    cds.dwData = code;
    cds.cbData = static_cast<win::DWORD>(text.size() + 1);
    cds.lpData = buffer.data();
    win::LRESULT r = win::SendMessage(to, win::WM_COPYDATA, 0, reinterpret_cast<win::LPARAM>(&cds));
    text = buffer.data();
    return r;
}

TEST(TestHost, SetsTheHostStateAndResetsItAtTheEnd) {
    std::filesystem::path folder;
    {
        TestHost host;
        folder = host.App().Dir();
        EXPECT_EQ(modulelib::GetAppPath(), host.AppPath());
        EXPECT_EQ(modulelib::GetCurSubAppCode(), TestHost::kSubAppCode);
        EXPECT_EQ(modulelib::GetSubAppPath(TestHost::kSubAppCode), host.AppPath() + "AppModules/Kestra/");
        EXPECT_EQ(modulelib::host::CurUserId(), TestHost::kUserId);
        EXPECT_EQ(modulelib::GetCurCompanyAreaCode(), TestHost::kCompanyZoneCode);
        ASSERT_NE(host.MainFrame(), nullptr);
        EXPECT_EQ(modulelib::GetMainFrameHandle(), host.MainFrame());
        EXPECT_EQ(win::FindWindow("Tfrm_MainFrame"), host.MainFrame());
    }
    EXPECT_EQ(modulelib::GetAppPath(), "");
    EXPECT_EQ(modulelib::GetpSubAppInfo(TestHost::kSubAppCode), nullptr);
    EXPECT_EQ(win::FindWindow("Tfrm_MainFrame"), nullptr);
    EXPECT_FALSE(std::filesystem::exists(folder));
}

TEST(TestHost, RecordsMessagesAndCopyDataPayloads) {
    TestHost host;
    host.SetMessageAnswer([](const TestHost::FrameMessage& m) { return m.Msg == 1296 ? 7 : 0; });
    EXPECT_EQ(win::SendMessage(host.MainFrame(), 1296, 1, 2), 7);
    EXPECT_TRUE(win::PostMessage(host.MainFrame(), 1329, 3, 4));
    QCoreApplication::processEvents();

    std::string text = "B1001-02|form1";
    EXPECT_EQ(SendText(host.MainFrame(), 1302, text, 0), 0);

    auto all = host.Messages();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].Msg, 1296u);
    EXPECT_EQ(all[0].WParam, 1u);
    EXPECT_EQ(all[0].LParam, 2);
    EXPECT_EQ(all[1].Msg, 1329u);
    auto copies = host.CopyDataMessages(1302);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].Data, "B1001-02|form1");
    EXPECT_EQ(copies[0].DataBytes, text.size() + 1);
    EXPECT_TRUE(host.CopyDataMessages(1360).empty());

    host.ClearMessages();
    EXPECT_TRUE(host.Messages().empty());
}

TEST(TestHost, CopyDataReplyIsWrittenOnlyWhenItFits) {
    TestHost host;
    host.SetCopyDataCapacity(16);
    std::string reply;
    host.SetCopyDataAnswer([&](const TestHost::FrameMessage& m) {
        TestHost::CopyDataAnswer a;
        a.Reply = reply;
        return a;
    });

    reply = std::string(15, 'x');  // 15 + terminator = 16
    std::string text = "a=1";
    EXPECT_EQ(SendText(host.MainFrame(), 1360, text, 16), 0);
    EXPECT_EQ(text, reply);

    reply = std::string(16, 'y');
    text = "a=1";
    EXPECT_EQ(SendText(host.MainFrame(), 1360, text, 16), -999);
    EXPECT_EQ(text, "a=1");  // the sender's buffer untouched
}

TEST(TestHost, RunInMainThreadMessageRunsTheCallOnTheFramesThread) {
    TestHost host;
    struct Arg {
        win::DWORD Thread = 0;
    } arg;
    modulelib::TMainThreadCall call = [](void* p) -> intptr_t {
        static_cast<Arg*>(p)->Thread = win::GetCurrentThreadId();
        return 1234;
    };
    std::atomic<bool> done{false};
    win::LRESULT result = 0;
    std::thread worker([&] {
        result = win::SendMessage(host.MainFrame(), modulelib::kMsgRunInMainThread,
                                  reinterpret_cast<win::WPARAM>(call), reinterpret_cast<win::LPARAM>(&arg));
        done = true;
    });
    EXPECT_TRUE(LoopUntil([&] { return done.load(); }));
    worker.join();
    EXPECT_EQ(result, 1234);
    EXPECT_EQ(arg.Thread, win::GetCurrentThreadId());
    auto messages = host.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].OnMainThread);
}

TEST(TestHost, WithoutMainFrameNothingAnswers) {
    TestHost host;
    host.HideMainFrameHandle();
    EXPECT_EQ(modulelib::GetMainFrameHandle(), nullptr);
    EXPECT_EQ(win::FindWindow("Tfrm_MainFrame"), host.MainFrame());
    host.DestroyMainFrame();
    EXPECT_EQ(win::FindWindow("Tfrm_MainFrame"), nullptr);
    EXPECT_EQ(host.MainFrame(), nullptr);
}

TEST(TestHost, WritesSettingsWhereTheLibraryReadsThem) {
    TestHost host;
    host.SetSysConfig("SysCofig", "EnableCloud", "1");
    host.SetUserConfig("UserConfig", "Guided", "Y");
    host.SetSubAppConfig("WEBHOST", "UseCEF", "1");
    host.SetCompanyValue("NSRLX", "1");
    EXPECT_EQ(modulelib::GetSysConfigParam("SysCofig", "EnableCloud", "0"), "1");
    EXPECT_EQ(modulelib::GetUserConfigParam("UserConfig", "Guided", "N"), "Y");
    EXPECT_EQ(modulelib::GetSubAppSysConfigParam("B1", "WEBHOST", "UseCEF", "0"), "1");
    EXPECT_EQ(modulelib::host::StringOf(modulelib::GetCompanyInfoVO(), "NSRLX"), "1");
}

}  // namespace
