// The browser host: the private-scheme classification, the creation record,
// the event record without a callback, and real pages in the browser.

#include <dlfcn.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <browser/BrowserLib.h>
#include <modulelib/HostState.h>
#include <win/Process.h>

#include "WebFixture.h"
#include "frame/ParamStrings.h"
#include "web/UnitDHtmlEvent.h"
#include "web/f_HtmlLayout.h"
#include "web/u_cefInterface2623.h"

namespace fs = std::filesystem;
namespace host = modulelib::host;
using web::TPrivateCallKind;

namespace {

// The scheme and CallFun are matched without regard to case, and the result carries the name in
// one fixed spelling. The scheme counts only at the start of the address, so the https address
// holding it later is not private. CallFun without a code has nothing to run and is merely
// cancelled.
TEST(PrivateScheme, Classification) {
    struct Case {
        const char* url;
        TPrivateCallKind kind;
        const char* name;
        // The path parts after the name, with empty and blank ones dropped: 12345-01//a/ / leaves
        // two. For OnlineService a fixed function code is put in front, so the code is the first
        // segment there as well.
        std::vector<std::string> segments;
        const char* hostParams;  // for host functions
    };
    const Case cases[] = {
        {"CORVANE://CallFun/12345-01/a/b", TPrivateCallKind::HostFunc, "CallFun", {"12345-01", "a", "b"}, "a;b;"},
        {"corvane://callfun/12345-01//a/ /", TPrivateCallKind::HostFunc, "CallFun", {"12345-01", "a"}, "a;"},
        {"corvane://OnlineService/x", TPrivateCallKind::HostFunc, "OnlineService", {"01004-02-02", "x"}, "x;"},
        {"corvane://CallFun/", TPrivateCallKind::CancelOnly, "CallFun", {}, ""},
        {"corvane://syncFun/save/1", TPrivateCallKind::Sync, "save", {"1"}, ""},
        {"corvane://notify/1", TPrivateCallKind::Posted, "notify", {"1"}, ""},
        {"corvane://windowcmd.close", TPrivateCallKind::CancelOnly, "", {}, ""},
        {"corvane://qnportal/home", TPrivateCallKind::CancelOnly, "", {}, ""},
        {"https://example.test/corvane://CallFun/1", TPrivateCallKind::NotPrivate, "", {}, ""},
        {"about:blank", TPrivateCallKind::NotPrivate, "", {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const web::TPrivateCall call = web::ClassifyPrivateUrl(c.url);
        EXPECT_EQ(call.Kind, c.kind);
        EXPECT_EQ(call.Name, c.name);
        EXPECT_EQ(call.Segments, c.segments);
        // The first segment is the function code and is left out; each remaining one is followed
        // by a semicolon, so 12345-01, a, b gives a;b;.
        if (c.kind == TPrivateCallKind::HostFunc) EXPECT_EQ(web::HostFuncParams(call.Segments), c.hostParams);
    }
}

TEST(StandaloneBrowser, ArgumentVector) {
    // The blank in the address becomes %20, and the address and the option stay separate elements
    // of the vector.
    EXPECT_EQ(web::StandaloneBrowserArgs("/app/CefLib/QNBrowser2623", false, "https://a.test/x y", "WaitProcess=1"),
              (std::vector<std::string>{"/app/CefLib/QNBrowser2623", "CEF", "https://a.test/x%20y", "WaitProcess=1"}));
    // Only the engine word is checked here. The quote and the option-like text stay within the
    // address, so the call still gives a full vector and index 1 exists.
    EXPECT_EQ(web::StandaloneBrowserArgs("p", true, "http://a.test/\" --renderer-cmd-prefix=x", "")[1], "IE");
    // Only web addresses; the URL is one argument whatever it holds.
    for (const char* bad : {"file:///etc/passwd", "--renderer-cmd-prefix=/bin/sh", "javascript:alert(1)", ""})
        EXPECT_TRUE(web::StandaloneBrowserArgs("p", false, bad, "").empty()) << bad;
}

class BrowserHost : public kstest::WebFixture {
protected:
    struct Event {
        int32_t id;
        std::string name;
        std::string params;
    };
    // Builds the control with values that the creation record test looks up again, so a change
    // here changes the bytes expected there. Without a callback the control gets an empty function
    // and has to answer events by itself.
    web::TCefWebBrowser2623* Browser(bool withCallback = true) {
        web::TWebBrowserEvent cb;
        if (withCallback)
            cb = [this](rtl::IInterface*, int32_t id, std::string& params, const std::string& name) {
                // Stores a copy, because the parameters arrive by reference and belong to the
                // sender.
                events_.push_back({id, name, params});
            };
        return web::CreateBrowserControl(Panel(), false, "", "HideWebBoarder=2;framecode=B1X9;popURLMax=1", cb,
                                         true, false, true, false, true, 3);
    }
    // Runs the main loop until a matching event is in the list; with no item the name alone is
    // enough. Older events match as well, so a test clears the list before it waits for a new
    // event of the same name.
    bool WaitForEvent(const std::string& name, const std::string& item = "", const std::string& value = "") {
        return LoopUntil([&] {
            for (const auto& e : events_)
                if (e.name == name && (item.empty() || frame::GetParamValue(e.params, item) == value)) return true;
            return false;
        }, kstest::kPageWait);
    }
    std::vector<Event> events_;
};

TEST_F(BrowserHost, CreationRecordCarriesTheProperties) {
    auto* b = Browser();
    const std::vector<uint8_t> r = b->CreationRecord();
    // The size is settled first, because the reads below use fixed offsets without a check of
    // their own.
    ASSERT_EQ(r.size(), browserlib::kRecordSize);
    uint32_t parent = 0, parent2 = 0, border = 0, one = 0;
    // Copied byte by byte, since a field at an odd place in a byte vector may not be read directly
    // as an integer.
    std::memcpy(&parent, &r[0], 4);
    std::memcpy(&parent2, &r[12], 4);
    std::memcpy(&border, &r[5012], 4);
    std::memcpy(&one, &r[5016], 4);
    EXPECT_EQ(parent, browserlib::HandleValue(b->Handle()));
    EXPECT_EQ(parent2, parent);
    // Comes from HideWebBoarder=2 in the property text that Browser() passes.
    EXPECT_EQ(border, 2u);
    EXPECT_EQ(one, 1u);
    // The field takes four bytes, three characters and a zero, so B1X9 is cut to B1X. A fourth
    // character would push the zero onto offset 5024, which already belongs to the next field.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r[5020])), "B1X");  // first 3 characters
    const std::pair<std::size_t, uint8_t> bytes[] = {{16, 0}, {17, 1}, {18, 3}, {19, 1}, {20, 1}, {21, 1},
                                                     {5009, 1}, {5010, 0}, {5011, 0}, {5024, 1}, {22, 0}, {5008, 0}};
    for (auto [offset, value] : bytes) EXPECT_EQ(r[offset], value) << "offset " << offset;
}

TEST_F(BrowserHost, MissingLibraryNamesItsPath) {
    // Taken from the application folder of this test, so a first load has to fail with the full
    // path in its message.
    fs::remove(fs::path(host_.AppPath()) / "CefLib" / "libQNIBrowser2623.so");
    try {
        web::LoadBrowserFunction("QNIBrowser2623.dll", "CreateWebbrowser");
        // Loaded by an earlier test of this process: the handle is kept.
        SUCCEED();
    } catch (const web::EBrowserLoadError& e) {
        EXPECT_NE(std::string(e.what()).find("CefLib/libQNIBrowser2623.so未找到！"), std::string::npos) << e.what();
    }
    // A library that lacks the function.
    fs::copy_file(KS_BROWSER_LIB, fs::path(host_.AppPath()) / "CefLib" / "libOther.so");
    try {
        web::LoadBrowserFunction("Other.dll", "NoSuchEntry");
        ADD_FAILURE() << "no exception";
    } catch (const web::EBrowserLoadError& e) {
        // The message names the library as the caller wrote it, not the file that was opened.
        EXPECT_STREQ(e.what(), "Other.dll的函数NoSuchEntry未找到！");
    }
}

// Follows a call from a page through to the host: the page navigates to a private address, the
// navigation is cancelled, and the function code and parameters arrive in the host's list.
TEST_F(BrowserHost, PageCallsHostFunctionAndReportsItsWebId) {
    Page("/callfun", "<html><body onload=\"location.href='CORVANE://CallFun/12345-01/a/b'\">call</body></html>");
    auto* b = Browser();
    b->SetUrl(UrlOf("/callfun"));
    ASSERT_TRUE(LoopUntil([] { return !host::ExecuteFuncCalls().empty(); }, kstest::kPageWait));
    const auto calls = host::ExecuteFuncCalls();
    // Exactly one entry shows that the call was not run twice, and makes the index below valid.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].SubAppCode, "");
    EXPECT_EQ(calls[0].FuncCode, "12345-01");
    EXPECT_EQ(calls[0].Params, "a;b;");
    EXPECT_EQ(calls[0].Capacity, 5000u);
    // The navigation went to the callback as cancelled, never to the page.
    ASSERT_TRUE(WaitForEvent("OnDocumentComplete"));
    EXPECT_GT(b->WebID(), 0);
    // A host function is carried out by the control itself, so it must not also appear as a page
    // call in the callback.
    for (const auto& e : events_) EXPECT_NE(e.id, web::kEventPageCall) << e.name;

    // ExecuteJavaScript with WebID 0 runs in the page that reported last.
    events_.clear();
    // The result is 1 if a page took the script and 0 if no page has the given number. The script
    // writes its own path into the title, which shows the page it ran in.
    EXPECT_EQ(b->ExecuteJavaScript(0, "document.title = 'ran:' + location.pathname"), 1);
    EXPECT_TRUE(WaitForEvent("OnTitleChange", "Title", "ran:/callfun"));
    EXPECT_EQ(b->ExecuteJavaScript(b->WebID() + 1000, "document.title = 'other'"), 0);

    // Setting Url again re-uses the live browser window.
    const win::HWND window = b->BrowserWnd();
    // The live window answers this message with an agreed value; the control can keep using it
    // instead of creating a new one, as the equal handle below confirms.
    EXPECT_EQ(win::SendMessage(window, browserlib::kMsgAlive, 0, 1), browserlib::kAliveAnswer);
    b->SetUrl(UrlOf("/callfun"));
    EXPECT_EQ(b->BrowserWnd(), window);
}

TEST_F(BrowserHost, CallsFromOtherHostsAndUnlistedCodesAreCancelled) {
    Page("/foreign", "<html><body onload=\"location.href='corvane://CallFun/12345-01/x'; "
                     "setTimeout(function(){document.title='tried'}, 50)\">x</body></html>");
    Page("/unlisted", "<html><body onload=\"location.href='corvane://CallFun/99999-01/x'; "
                      "setTimeout(function(){document.title='tried'}, 50)\">x</body></html>");
    Page("/sync", "<html><body onload=\"location.href='corvane://syncFun/save/7'\">x</body></html>");
    auto* b = Browser();
    b->SetUrl(ForeignUrl("/foreign"));
    // The page sets this title 50 ms after it tries the private address, so once it arrives the
    // attempt has already been made.
    ASSERT_TRUE(WaitForEvent("OnTitleChange", "Title", "tried"));
    events_.clear();  // the second page's title may come before or after its completion
    b->SetUrl(UrlOf("/unlisted"));
    ASSERT_TRUE(WaitForEvent("OnDocumentComplete", "URL", UrlOf("/unlisted")));
    ASSERT_TRUE(WaitForEvent("OnTitleChange", "Title", "tried"));
    // The condition is never true, so this simply runs the main loop for 100 ms. A host call that
    // was posted by mistake would run in that time; without the wait the empty list would prove
    // nothing.
    LoopUntil([] { return false; }, std::chrono::milliseconds(100));  // posted calls run
    EXPECT_TRUE(host::ExecuteFuncCalls().empty());
    // A synchronous call of an allowed page reaches the callback at once.
    events_.clear();
    b->SetUrl(UrlOf("/sync"));
    ASSERT_TRUE(LoopUntil([&] {
        for (const auto& e : events_) if (e.id == web::kEventPageCall) return true;
        return false;
    }, kstest::kPageWait));
    for (const auto& e : events_) {
        if (e.id != web::kEventPageCall) continue;
        EXPECT_EQ(e.name, "save");
        // The page stays where it is: the address is a message to the host, and its navigation is
        // cancelled even though the call is delivered.
        EXPECT_EQ(frame::GetParamValue(e.params, "Cancel"), "1");
        EXPECT_EQ(frame::GetParamValue(e.params, "funParams"), "7");
    }
}

// A page's window commands reach the callback; an activation request is
// repeated once and then acknowledged to the window that asked.
TEST_F(BrowserHost, WindowCommandsAndActivation) {
    Page("/max", "<html><body onload=\"corvaneReady.then(function(c){c.windowCommand(2)})\">max</body></html>");
    auto* b = Browser();
    b->SetUrl(UrlOf("/max"));
    ASSERT_TRUE(WaitForEvent("MaxWindow"));
    for (const auto& e : events_)
        if (e.name == "MaxWindow") EXPECT_EQ(e.id, web::kEventMaxWindow);
    events_.clear();
    const std::pair<win::WPARAM, const char*> commands[] = {{1, "MinWindow"}, {3, "CloseWindow"}};
    for (auto [command, name] : commands) {
        // SendMessage returns only after the window has handled the message, so the event is
        // already in the list on the next line. The event number is 1000 plus the command, for
        // example 1003 for CloseWindow.
        win::SendMessage(b->Handle(), browserlib::kMsgWindowCmd, command, 0);
        ASSERT_FALSE(events_.empty());
        EXPECT_EQ(events_.back().name, name);
        EXPECT_EQ(events_.back().id, static_cast<int32_t>(1000 + command));
    }

    // Static so that the window procedure below can use it without capturing anything, and
    // therefore emptied before each use.
    static std::vector<std::pair<win::WPARAM, win::LPARAM>> acks;
    acks.clear();
    // Plays the window that asks for activation. Its handle travels as the LPARAM of the request,
    // and the acknowledgement comes back to it.
    const win::HWND asker = win::AllocateHWnd([](win::HWND h, win::UINT m, win::WPARAM w, win::LPARAM l) -> win::LRESULT {
        if (m == browserlib::kMsgActivateAck) acks.emplace_back(w, l);
        return win::DefWindowProc(h, m, w, l);
    });
    const std::size_t before = events_.size();
    win::SendMessage(b->Handle(), browserlib::kMsgWindowCmd, browserlib::kCmdActivate,
                     reinterpret_cast<win::LPARAM>(asker));
    // SendMessage has returned and still nothing is acknowledged, so the answer must come later
    // from the loop.
    EXPECT_TRUE(acks.empty());  // the acknowledgement follows the repeated activation
    ASSERT_TRUE(LoopUntil([] { return !acks.empty(); }, kstest::kPageWait));
    // Leaves time for a second acknowledgement, which the count of exactly one would then reveal.
    LoopUntil([] { return false; }, std::chrono::milliseconds(50));
    ASSERT_EQ(acks.size(), 1u);
    EXPECT_EQ(acks[0].first, browserlib::kActivateAckValue);
    EXPECT_EQ(acks[0].second, reinterpret_cast<win::LPARAM>(b->Handle()));
    for (std::size_t i = before; i < events_.size(); ++i)  // activation is no window command
        EXPECT_TRUE(events_[i].id < web::kEventMinWindow || events_[i].id > web::kEventCloseWindow) << events_[i].name;
    win::DeallocateHWnd(asker);
}

// The control hands out the document of its page through the library; a
// sink in a slot of it sees the page's click.
TEST_F(BrowserHost, DocumentOfTheShownPage) {
    Page("/doc", "<html><body><input id='dest' value='v1'><button id='go'>go</button></body></html>");
    auto* b = Browser();
    EXPECT_FALSE(b->Document());  // no browser window yet
    b->SetUrl(UrlOf("/doc"));
    auto doc = b->Document();
    ASSERT_TRUE(doc);
    // A document is handed out while the page may still be loading, so its elements are read only
    // after this.
    ASSERT_TRUE(LoopUntil([&] { return doc->Loaded(); }, kstest::kPageWait));
    web::THtmlLayout layout(doc.get());
    EXPECT_EQ(layout.GetElementValue("dest"), "v1");
    web::TDHTMLEvent sink;
    int clicks = 0;
    sink.OnEvent = [&](web::TDHTMLEvent*) { ++clicks; };
    ASSERT_TRUE(doc->SetHandler("go", "onclick", &sink));
    // The slot lets go of the sink before the sink goes, whatever happens.
    struct Unhook {
        browserlib::IHtmlDocument* d;
        ~Unhook() { d->SetHandler("go", "onclick", nullptr); }
    } unhook{doc.get()};
    EXPECT_EQ(b->ExecuteJavaScript(0, "document.getElementById('go').click()"), 1);
    // The click comes back through the main loop, so the count has to be waited for. The exact
    // value 1 also shows that the sink is called once per click.
    EXPECT_TRUE(LoopUntil([&] { return clicks == 1; }, kstest::kPageWait));
}

// The event record as the browser fills it, answered by the control.
TEST_F(BrowserHost, EventRecordWithoutCallbackIsCancelledAndMarked) {
    auto* b = Browser(/*withCallback=*/false);
    b->SetUrl("about:blank");
    // The library lends out the record that the control reads when an event message arrives, so
    // the test can fill it just as the browser would.
    auto getData = reinterpret_cast<browserlib::TGetPProcData>(web::LoadBrowserFunction("QNIBrowser2623.dll", "getPProcData"));
    uint8_t* rec = getData(1);
    ASSERT_NE(rec, nullptr);
    auto send = [&](const std::string& name, const std::string& params) {
        // The name starts at byte 4 and the parameters at byte 205. Clearing up to one byte past
        // the new parameters gives both copies their closing zero, as memcpy brings none, and
        // removes the previous name.
        std::memset(rec, 0, 205 + params.size() + 1);
        std::memcpy(rec + 4, name.c_str(), name.size());
        std::memcpy(rec + 205, params.c_str(), params.size());
        EXPECT_EQ(win::SendMessage(b->Handle(), browserlib::kMsgEvent, 0, 0), 1);
        // The control writes its answer over the parameters, and SendMessage has waited for it, so
        // it can be read at once.
        return std::string(reinterpret_cast<char*>(rec + 205));
    };
    // Both the page and the function code are allowed ones, so it is the lack of a callback alone
    // that gets this navigation cancelled.
    const std::string answer = send("OnBeforeNavigate2", "URL=corvane://CallFun/12345-01/a;Cancel=0;PageUrl=" + UrlOf("/") + ";");
    EXPECT_EQ(answer.rfind("NONEWebBrowserEvent", 0), 0u);
    EXPECT_EQ(frame::GetParamValue(answer, "Cancel"), "1");
    // An event that cannot be cancelled gets the mark alone; its own parameters are gone from the
    // answer.
    EXPECT_EQ(send("OnDocumentComplete", "URL=http://x.test/;"), "NONEWebBrowserEvent");
    LoopUntil([] { return false; }, std::chrono::milliseconds(50));
    // The loop has had 50 ms to run posted calls, so an empty list means that the cancelled
    // navigation did not start the host function either.
    EXPECT_TRUE(host::ExecuteFuncCalls().empty());
}

TEST_F(BrowserHost, StandaloneProgramShowsThePageUntilItCloses) {
    Page("/close", "<html><body onload=\"window.close()\">bye</body></html>");
    const std::string url = UrlOf("/close");
    // WaitProcess=1 waits for the program: run it on a worker so that the
    // page server keeps answering.
    const auto args = web::StandaloneBrowserArgs(web::StandaloneBrowserProgram(), false, url, "WaitProcess=1");
    auto p = win::Process::Start(args);
    ASSERT_NE(p, nullptr);
    // The page closes itself on load, which has to end the program. The limit of 60 seconds turns
    // a program that stays open into a failure instead of a hang.
    ASSERT_EQ(p->Wait(60000), win::WAIT_OBJECT_0);
    EXPECT_EQ(p->ExitCode(), 0u);
    // With no parent and an address that is not a web address, the result is null, so callers must
    // check the pointer before using it.
    EXPECT_EQ(web::CreateBrowserControl(nullptr, false, "file:///etc/passwd", "", nullptr, false, false, false,
                                        false, false, 1),
              nullptr);
}

}  // namespace
