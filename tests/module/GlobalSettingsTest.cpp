/*
 * Checks the frame helpers that stand between a module and its host: reading web plug-in options,
 * judging library paths, working out which sub-application the module belongs to, and sending
 * messages to the host's main frame. The host's state is reached through free functions in
 * modulelib::host, so a test sets that state first and calls the frame function afterwards. For
 * messages, a TestHost plays the main frame: it records what arrives and can be given an answer.
 * The assertions then compare the return code, the caller's text, which doubles as the reply
 * buffer, and the recorded message.
 */
#include "frame/GlobalSettings.h"
#include "frame/LibraryLoader.h"

#include <modulelib/HostState.h>
#include <rtl/CodePage.h>
#include <support/AppFolder.h>
#include <support/TestHost.h>
#include <win/Windows.h>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// GoogleTest builds a new fixture object for each test, so the tests do not share an AppFolder
// object.
class WebPluginOptions : public testing::Test {
protected:
    kstest::AppFolder app;
};

TEST_F(WebPluginOptions, MissingFileOrRootLeavesEveryFieldEmpty) {
    frame::TWebPluginOptions o;
    // The old value shows that a failed read clears the struct; without it, a reader that returned
    // early would pass as well.
    o.openmode = "stale";
    EXPECT_FALSE(frame::ReadWebPluginOptions(app.Path() + "WebPlugins.cfg", o));
    EXPECT_EQ(o.openmode, "");
    EXPECT_EQ(o.online, "");
    EXPECT_EQ(o.activeRef, "");
    // The second kind of failure: the file exists but holds no root element. The same struct is
    // used again and must still end up empty.
    const std::string bad = app.WriteFile("bad.cfg", "no xml here");
    EXPECT_FALSE(frame::ReadWebPluginOptions(bad, o));
    EXPECT_EQ(o.showpagecontrol, "");
}

// Three cases are kept apart: an element with a value, an element that is present but empty, and
// no element at all. Only the last takes a default, and that default differs by field: online
// becomes "0", openstate "1", and alterurl stays empty.
TEST_F(WebPluginOptions, MissingEntriesGetTheirDefaults) {
    const std::string f = app.WriteFile("WebPlugins.cfg",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<config><url>https://example.test/a</url><openmode>ie</openmode>"
        "<funcnames>f1;f2</funcnames><ShowToolBar>1</ShowToolBar><showmodal></showmodal></config>");
    frame::TWebPluginOptions o;
    ASSERT_TRUE(frame::ReadWebPluginOptions(f, o));
    EXPECT_EQ(o.url, "https://example.test/a");
    EXPECT_EQ(o.openmode, "ie");
    EXPECT_EQ(o.funcnames, "f1;f2");
    EXPECT_EQ(o.ShowToolBar, "1");
    EXPECT_EQ(o.showmodal, "");  // present but empty stays empty
    EXPECT_EQ(o.alterurl, "");
    EXPECT_EQ(o.online, "0");
    EXPECT_EQ(o.modalsize, "");
    EXPECT_EQ(o.ctrtype, "0");
    EXPECT_EQ(o.openstate, "1");
    EXPECT_EQ(o.needclear, "0");
    EXPECT_EQ(o.showpagecontrol, "1");
    EXPECT_EQ(o.activeRef, "1");
    EXPECT_EQ(o.MuliTab, "");
}


TEST_F(WebPluginOptions, GbkFileIsRead) {
    // The bytes on disk are GBK while the literals here are UTF-8, so the comparison below holds
    // only if the reader converts the text.
    const std::string f = app.WriteFile("WebPlugins.cfg",
        rtl::Utf8ToGbk("<?xml version=\"1.0\" encoding=\"GBK\"?>\n<config><funcnames>打开;关闭</funcnames></config>"));
    frame::TWebPluginOptions o;
    ASSERT_TRUE(frame::ReadWebPluginOptions(f, o));
    EXPECT_EQ(o.funcnames, "打开;关闭");
    // With no openmode element the default is "webkit"; the test above cannot show this because
    // its file sets "ie".
    EXPECT_EQ(o.openmode, "webkit");
}

TEST(LibraryPaths, OnlyAbsolutePathsInsideTheApplicationFolder) {
    kstest::AppFolder app;
    // Clears the application path, so that the first check runs without one and refuses even a
    // path that is accepted later.
    modulelib::host::Reset();
    EXPECT_FALSE(frame::IsPathInsideAppFolder(app.Path() + "lib.so"));  // no application folder yet
    modulelib::host::SetAppPath(app.Path());
    const std::string outside = app.Dir().parent_path().string();
    // Seen as text, link/libc.so.6 lies below the folder. It is refused only if links are resolved
    // before the comparison.
    std::filesystem::create_directory_symlink("/usr/lib", app.Dir() / "link");
    // The path is judged after normalising: a/../lib.so comes back into the folder and passes,
    // ../lib.so leaves it. The "-other" sibling begins with the folder's name but not with the
    // folder plus a separator, so a bare prefix test would let it through. The folder itself does
    // not count as inside.
    struct Case {
        std::string path;
        bool inside;
    } cases[] = {
        {app.Path() + "lib.so", true},
        {app.Path() + "AppModules/Kestra/libx.so", true},
        {app.Path() + "a/../lib.so", true},
        {app.Path() + "../lib.so", false},
        {app.Path() + "link/libc.so.6", false},  // a link that leads out
        {"lib.so", false},
        {"./lib.so", false},
        {app.Path(), false},
        {app.Dir().string() + "-other/lib.so", false},
        {outside + "/lib.so", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(frame::IsPathInsideAppFolder(c.path), c.inside) << c.path;
    // The dynamic loader would find this bare name in the system directories. The load is refused
    // instead, with a null handle and an error text.
    EXPECT_EQ(frame::LoadModuleLibrary("libc.so.6"), nullptr);
    EXPECT_FALSE(frame::LastLoadError().empty());
    // Leaves no application path behind for tests that run later in the same process.
    modulelib::host::Reset();
}

TEST(TestHostPaths, ModuleSubApplicationAndHostFunctions) {
    kstest::TestHost host;
    // the test program is not a sub-application's module: the current code
    modulelib::host::SetCurSubAppCode("B1");
    EXPECT_EQ(frame::ModuleSubAppCode(), "B1");
    modulelib::host::SubAppSetup current;
    current.Code = "B1";
    current.Path = host.AppPath() + "AppModules/Kestra";
    modulelib::host::AddSubApp(current);
    // The path was registered without a trailing slash and comes back with one, so callers can
    // append a file name directly.
    EXPECT_EQ(frame::ModuleSubAppPath(), host.AppPath() + "AppModules/Kestra/");
    EXPECT_EQ(frame::ModuleSubAppInfoValue(), 0);
    modulelib::host::SubAppSetup sub;
    sub.Code = "77";
    sub.Path = host.AppPath() + "AppModules/Other/";
    // Naming this module's own file ties the entry to the module. From here on "77" wins, although
    // the current code is still "B1".
    sub.ModuleFile = frame::ModuleFileName();
    sub.SubAppInfoValue = 1234;
    modulelib::host::AddSubApp(sub);
    EXPECT_EQ(frame::ModuleSubAppCode(), "77");
    EXPECT_EQ(frame::ModuleSubAppPath(), host.AppPath() + "AppModules/Other/");
    EXPECT_EQ(frame::ModuleSubAppInfoValue(), 1234);

    // params goes in and out: "x=1" enters, and the handler's "done=B1005-02-03;x=1" is what the
    // caller gets back. The returned 3 arrives through the result pointer.
    modulelib::host::SetExecuteFuncHandler([](const std::string&, const std::string& code, std::string& params) {
        params = "done=" + code + ";" + params;
        return 3;
    });
    int result = 0;
    EXPECT_EQ(frame::ExecuteFuncExText("B1005-02-03", "x=1", &result), "done=B1005-02-03;x=1");
    EXPECT_EQ(result, 3);
    auto calls = modulelib::host::ExecuteFuncCalls();
    ASSERT_EQ(calls.size(), 1u);
    // The call goes out under the module's own sub-application, not the current one, with a reply
    // buffer of 102400 bytes.
    EXPECT_EQ(calls[0].SubAppCode, "77");
    EXPECT_EQ(calls[0].Capacity, 100u * 1024u);
}

TEST(HostExports, MissingExportsSkipTheCall) {
    // the test program exports neither
    EXPECT_FALSE(frame::IncMultiProcWebBrowser(nullptr, "https://example.test/", false, "OpenMode=1", nullptr, nullptr));
    EXPECT_FALSE(frame::GetFunNavigation());
}

// ---- messages to the host main frame ----

using FrameMessage = kstest::TestHost::FrameMessage;
using CopyDataAnswer = kstest::TestHost::CopyDataAnswer;

TEST(MainFrameMessages, NoMainFrameGivesMinusOne) {
    kstest::TestHost host;
    host.DestroyMainFrame();
    std::string text = "a=1";
    EXPECT_EQ(frame::DLLSendMsgStrEx(1360, text, 1024, false), -1);
    // The text is left as it was, so only the return code tells a caller that no reply came.
    EXPECT_EQ(text, "a=1");
    EXPECT_EQ(frame::SendMainFrameMessage(1303, 0, 0), -1);
    EXPECT_EQ(frame::SendMainFrameText(1302, "x"), -1);
}

TEST(MainFrameMessages, ReplyReplacesTheTextAndOverTheCapacityGivesMinus999) {
    kstest::TestHost host;
    host.SetCopyDataAnswer([](const FrameMessage& m) {
        CopyDataAnswer a;
        // 5000 bytes do not fit the 1024 asked for below; any other text is echoed with a prefix.
        a.Reply = m.Data == "big" ? std::string(5000, 'x') : "reply=" + m.Data;
        return a;
    });
    std::string text = "AppCode=B1;childViewID=CHANL-1";
    EXPECT_EQ(frame::DLLSendMsgStrEx(1360, text, 1024, false), 0);
    EXPECT_EQ(text, "reply=AppCode=B1;childViewID=CHANL-1");
    auto sent = host.CopyDataMessages(1360);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Data, "AppCode=B1;childViewID=CHANL-1");
    EXPECT_EQ(sent[0].DataBytes, 1024u);  // the buffer's size travels with the text

    text = "big";
    EXPECT_EQ(frame::DLLSendMsgStrEx(1360, text, 1024, false), -999);
    // On -999 the text holds an error message in place of a reply, so the code has to be checked
    // before the text is used.
    EXPECT_EQ(text, "传出参数超出最大长度[maxSize = 1024; input Params  = big]，请检查..");
}

TEST(MainFrameMessages, ChineseTextTravelsAsGbkBothWays) {
    kstest::TestHost host;
    host.SetCopyDataAnswer([](const FrameMessage&) {
        CopyDataAnswer a;
        a.Reply = "MenuCaption=回复";
        return a;
    });
    std::string text = "MenuCaption=企业所得税";
    EXPECT_EQ(frame::DLLSendMsgStrEx(1360, text, 1024, false), 0);
    EXPECT_EQ(host.CopyDataMessages(1360).at(0).Data, "MenuCaption=企业所得税");  // decoded from GBK
    EXPECT_EQ(text, "MenuCaption=回复");
    // Nine Chinese characters are 18 bytes in GBK, 27 in UTF-8: the buffer is sized for the GBK text.
    text = std::string("a=") + "企业企业企业企业企";
    EXPECT_EQ(frame::DLLSendMsgStrEx(1360, text, 1, false), 0);
    // Two bytes for "a=", 18 for the Chinese text and one for the terminator make 21. The
    // requested size of 1 is too small and gives way to the text's own length.
    EXPECT_EQ(host.CopyDataMessages(1360).at(1).DataBytes, 2u + 18u + 1u);
}

TEST(MainFrameMessages, FoundByClassWithoutTheHostHandleAndWithUUID) {
    kstest::TestHost host;
    host.HideMainFrameHandle();
    std::string text = "a=1";
    EXPECT_EQ(frame::DLLSendMsgStrEx(3027, text, 1024, true), 0);
    auto sent = host.CopyDataMessages(3027);
    ASSERT_EQ(sent.size(), 1u);
    const std::string prefix = "a=1;innnerMsgParamUUID=";
    EXPECT_EQ(sent[0].Data.rfind(prefix, 0), 0u) << sent[0].Data;
    // 36 is the length of a UUID in its hyphenated form: 32 hex digits and four hyphens.
    EXPECT_EQ(sent[0].Data.size(), prefix.size() + 36);
}

TEST(MainFrameMessages, BufferIsAtLeastTheText) {
    kstest::TestHost host;
    host.SetCopyDataCapacity(4000);
    host.SetCopyDataAnswer([](const FrameMessage&) {
        CopyDataAnswer a;
        a.Reply = std::string(2500, 'r');
        return a;
    });
    std::string text(3000, 't');
    // 3000 characters and a terminator raise the buffer from 1024 to 3001 bytes. The 2500-byte
    // reply therefore fits, though it is longer than the size asked for.
    EXPECT_EQ(frame::DLLSendMsgStrEx(1360, text, 1024, false), 0);
    EXPECT_EQ(host.CopyDataMessages(1360).at(0).DataBytes, 3001u);
    EXPECT_EQ(text, std::string(2500, 'r'));
}

TEST(MainFrameMessages, TextMessageCarriesCodeAndSender) {
    kstest::TestHost host;
    EXPECT_EQ(frame::SendMainFrameText(1302, "B1001|form"), 0);
    auto sent = host.CopyDataMessages(1302);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Data, "B1001|form");
    // Ten characters and the terminator.
    EXPECT_EQ(sent[0].DataBytes, 11u);
    EXPECT_EQ(sent[0].WParam, reinterpret_cast<win::WPARAM>(modulelib::GetAppHandle()));
}

}  // namespace
