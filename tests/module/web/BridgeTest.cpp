// The page bridge: guards, registry and call-by-name, the asynchronous call,
// the thread base, and real pages calling rest_get and getting their JSON.

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <QObject>
#include <QThread>

#include <modulelib/HostState.h>

#include "WebFixture.h"
#include "frame/ParamStrings.h"
#include "web/QNThread.h"
#include "web/WebGuard.h"
#include "web/f_BrowsePluginBase.h"
#include "web/f_CefNativeFuncs.h"
#include "web/u_cefInterface2623.h"

namespace host = modulelib::host;

// The functions the bridge is tested with. Calls find them by name through the meta-object, so
// each one has to be invokable, and the checks on argument count and type work from the signatures
// declared here.
class TTestFuncs : public web::TBrowsePluginObject {
    Q_OBJECT
public:
    // An invokable constructor can be reached through the meta-object, which is all that the
    // registrations by staticMetaObject hand over. Without the macro no object could be made that
    // way.
    Q_INVOKABLE TTestFuncs() = default;
    Q_INVOKABLE int Add(int a, int b) { return a + b; }
    Q_INVOKABLE QString Echo(const QString& s) { return s; }
    // Returns the opposite of its argument, so the answer True for false proves that the function
    // ran and the argument was not simply passed back.
    Q_INVOKABLE bool Flag(bool v) { return !v; }
    // Lies above 2147483647, the largest signed 32-bit value, so a conversion through int on the
    // way to text would show up as a wrong number.
    Q_INVOKABLE uint Count() { return 4000000000u; }
    Q_INVOKABLE void Record() {
        onMain = QThread::currentThread() == QCoreApplication::instance()->thread();
        ++calls;
    }
    // Eleven parameters, one more than the ten that a call by name accepts.
    Q_INVOKABLE int Many(int, int, int, int, int, int, int, int, int, int, int) { return 0; }
    // Static because the object that runs Record may be one made from the class, which a test has
    // no pointer to. Atomic because a test may read it while a call runs on another thread.
    static inline std::atomic<int> calls{0};
    static inline std::atomic<bool> onMain{false};
};

namespace {

class Bridge : public kstest::WebFixture {
protected:
    void SetUp() override {
        WebFixture::SetUp();
        // The only name registered with a finished object; the others hand over the class, so both
        // kinds of registration are used.
        web::RegisterPluginMethod("add", std::make_shared<TTestFuncs>());
        web::RegisterPluginMethod("echo", &TTestFuncs::staticMetaObject);
        web::RegisterPluginMethod("flag", &TTestFuncs::staticMetaObject);
        web::RegisterPluginMethod("count", &TTestFuncs::staticMetaObject);
        web::RegisterPluginMethod("record", &TTestFuncs::staticMetaObject);
        web::RegisterPluginMethod("many", &TTestFuncs::staticMetaObject);
        // Static counters outlive a test, so they start again from zero here.
        TTestFuncs::calls = 0;
    }
    void TearDown() override {
        // The names are registered through free functions and not held by the fixture, so they
        // have to be taken out by hand before the next test.
        for (const char* n : {"add", "echo", "flag", "count", "record", "many"}) web::UnregisterPluginMethod(n);
        // A performer set by a test refers to local variables of that test, which are gone by now;
        // leaving it in place would let a later request write to them.
        web::TCefNativeFuncs::SetPerformer(nullptr);
        WebFixture::TearDown();
    }
    // A caller on an allowed host with no way to run scripts, which is enough for calls that
    // answer directly.
    web::TPageCaller Allowed() { return {1, "http://127.0.0.1:8080/page", nullptr}; }
};

TEST_F(Bridge, GuardsFollowTheSettings) {
    host_.SetSysConfig("WebBridge", "AllowedHosts", "127.0.0.1, portal.test:8443");
    const std::pair<const char*, bool> pages[] = {
        {"http://127.0.0.1:5000/x", true},  {"https://PORTAL.test:8443/a?b", true},
        {"https://portal.test/a", false},   {"http://127.0.0.1.evil.test/", false},
        {"file:///127.0.0.1", false},       {"", false},
        {"http://user@evil.test/127.0.0.1", false},
    };
    // The host is compared as a whole and without regard to case. An allowed name at the start of
    // a longer host, in the path, or behind other user information does not count, and neither
    // does a file address.
    for (auto [url, allowed] : pages) EXPECT_EQ(web::IsAllowedPageUrl(url), allowed) << url;
    EXPECT_TRUE(web::IsAllowedFunctionCode("12345-01"));
    // Codes must match completely; one digit less is refused.
    EXPECT_FALSE(web::IsAllowedFunctionCode("12345-0"));
    EXPECT_TRUE(web::IsAllowedServiceAddress("svrlib://qnportal.kestra/taxCompanyInfo.svr"));
    // The three refusals come from a different scheme, a service that is not allowed, and a path
    // that climbs out of an allowed service with two dots.
    for (const char* bad : {"http://evil.test/", "svrlib://servicelib/restful.svr", "svrlib://qnportal.kestra/../x"})
        EXPECT_FALSE(web::IsAllowedServiceAddress(bad)) << bad;
    // Query and fragment are cut off, so values such as nsrsbh do not end up in the log.
    EXPECT_EQ(web::UrlForLog("https://a.test/p?nsrsbh=1#f"), "https://a.test/p");

    const std::pair<const char*, bool> names[] = {{"onData", true}, {"app.cb_1", true}, {"$x", true},
                                                  {"1a", false},    {"a;alert(1)", false}, {"a..b", false},
                                                  {"a.", false},    {"", false}};
    // A callback name is pasted into a script as code, so only identifiers joined by single dots
    // pass. An empty part, as in a..b or a., and any other sign are refused.
    for (auto [n, ok] : names) EXPECT_EQ(web::IsPlainJsName(n), ok) << n;
    // The less-than sign is written as an escape so that the text cannot close a script element it
    // is placed in. U+2028 and U+2029 are escaped because older JavaScript takes them as line ends
    // inside a string. Other characters, such as 中, stay as they are.
    EXPECT_EQ(web::JsStringLiteral("q\"b\\l\nr\r\x01</script>\u2028\u2029中"),
              "\"q\\\"b\\\\l\\nr\\r\\u0001\\u003C/script>\\u2028\\u2029中\"");
}

TEST_F(Bridge, CallByNameChecksTheArguments) {
    struct Case {
        const char* name;
        const char* args;
        const char* result;  // or the error text
    };
    // Types are not converted towards the parameter: the text 2 and the number 2.5 are refused for
    // an int, and 1 is refused for a bool. Parameters are counted from 1 in the messages, and a
    // bool result comes back as the word True.
    const Case cases[] = {
        {"ADD", "[2, 3]", "5"},  // names without regard to case
        {"echo", "[\"a'b\"]", "a'b"},  // an object made from the class on first use
        {"flag", "[false]", "True"},
        {"count", "[]", "4000000000"},
        {"add", "[2]", "Parameter 2 required for method Add"},
        {"echo", "[\"a\", \"b\"]", "Too many parameters for method Echo"},
        {"add", "[\"2\", 3]", "Type mismatch in parameter 1 for method Add; Incompatible types: 'Integer' and 'string';"},
        {"add", "[2.5, 3]", "Type mismatch in parameter 1 for method Add; Incompatible types: 'Integer' and 'Double';"},
        {"flag", "[1]", "Type mismatch in parameter 1 for method Flag; Incompatible types: 'Boolean' and 'Int64';"},
        {"many", "[]", "Method definition for Many has over 10 parameters"},
        {"nope", "[]", "方法[nope]未注册，请检查！"},
        {"add", "{}", "参数不是 JSON 数组：{}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + std::string(" ") + c.args);
        std::string got;
        try {
            got = web::InvokePluginFunction(c.name, c.args, Allowed());
        } catch (const std::exception& e) {
            // An error text takes the place of the result, so one comparison covers both outcomes,
            // and a call that succeeds where an error is expected fails on the text.
            got = e.what();
        }
        EXPECT_EQ(got, c.result);
    }
    // A name served by an object without a method of that name.
    web::RegisterPluginMethod("ghost", std::make_shared<TTestFuncs>());
    // The inner handler checks the message and throws again, because EXPECT_THROW sees only the
    // type of the exception.
    EXPECT_THROW(
        try { web::InvokePluginFunction("ghost", "[]", Allowed()); } catch (const std::exception& e) {
            EXPECT_STREQ(e.what(), "类[TTestFuncs]中未找到方法[ghost]，请检查！");
            throw;
        },
        std::runtime_error);
    // TearDown does not know this name, so it is removed here.
    web::UnregisterPluginMethod("ghost");
    // Pages of other hosts cannot call.
    EXPECT_THROW(web::InvokePluginFunction("add", "[1, 2]", {1, "http://evil.test/", nullptr}), std::runtime_error);
}

TEST_F(Bridge, PluginAnswersAndAsyncCallsRunOnTheMainThread) {
    browserlib::IBrowsePlugin* plugin = nullptr;
    // Hands out the plugin with a reference that this test owns and gives back with Release at the
    // end.
    NewBrowsePlugin_94063DD1392A(&plugin);
    ASSERT_NE(plugin, nullptr);
    EXPECT_TRUE(web::IsPluginAlive(plugin));
    EXPECT_NE(std::string(plugin->GetFunctionNames()).find("rest_get"), std::string::npos);
    // The caller record keeps only a pointer to these characters, so the string must live until
    // the last call that uses the record, including the one on the worker.
    const std::string page = "http://127.0.0.1:1/p";
    browserlib::TPluginCaller caller;
    caller.PageUrl = page.c_str();
    char result[16] = {0};
    EXPECT_EQ(plugin->InvokFunc("add", "[40, 2]", &caller, result, sizeof result), browserlib::kInvokeOk);
    EXPECT_STREQ(result, "42");
    // The answer has 19 characters and the buffer 16 bytes. The call reports this and still fills
    // the buffer with the first 15 characters and a closing zero, so the result can be read as
    // text even then.
    EXPECT_EQ(plugin->InvokFunc("echo", "[\"0123456789abcdefXYZ\"]", &caller, result, sizeof result),
              browserlib::kInvokeResultTooLong);
    EXPECT_STREQ(result, "0123456789abcde");

    // The asynchronous form returns at once; the call runs from the main loop.
    TTestFuncs::onMain = false;
    // Starts at a value other than the expected 0, so that the check proves the call has returned
    // its own code.
    std::atomic<int32_t> rc{-1};
    std::thread worker([&] { rc = plugin->InvokFuncAsync("record", "[]", &caller, result, sizeof result); });
    worker.join();
    EXPECT_EQ(rc, 0);
    // The worker has ended, yet nothing has run: the call is queued for the main thread, whose
    // loop turns only in LoopUntil below.
    EXPECT_EQ(TTestFuncs::calls, 0);
    ASSERT_TRUE(LoopUntil([] { return TTestFuncs::calls == 1; }));
    EXPECT_TRUE(TTestFuncs::onMain);

    // Kept only as a number to look up. After Release the object may be gone, so the address must
    // not be followed; IsPluginAlive has to answer from the address alone.
    const void* address = plugin;
    plugin->Release();
    EXPECT_FALSE(web::IsPluginAlive(address));
}

// A description is checked before the request is made: it must be JSON, and the callback name in
// it must be a plain name. The refusal comes as an exception and quotes the text it rejects.
TEST_F(Bridge, RestRequestsCheckTheirDescription) {
    const std::pair<const char*, const char*> bad[] = {
        {"not json", "JSON解析失败：not json"},
        {"{\"notifyFunc\":\"x);alert(1\"}", "回调函数名无效：x);alert(1"},
    };
    for (auto [desc, text] : bad) {
        try {
            // The description is itself JSON but travels as a string inside the JSON argument
            // array, so its quotes have to be escaped once more.
            web::InvokePluginFunction("rest_get", std::string("[\"svrlib://qnportal.kestra/a.svr\", ") +
                                                      web::JsStringLiteral(desc) + "]", Allowed());
            ADD_FAILURE() << desc;
        } catch (const std::exception& e) {
            EXPECT_EQ(std::string(e.what()), text);
        }
    }
    EXPECT_THROW(web::InvokePluginFunction("rest_post", "[\"http://evil.test/\", \"{}\"]", Allowed()), std::runtime_error);

    // Without a function name the completion only logs.
    std::vector<std::string> scripts;
    web::TRequestNotifyRec rec;
    // Collects the scripts instead of running them in a page, so their exact text can be compared.
    rec.Caller.RunScript = [&](const std::string& s, const std::string&) { scripts.push_back(s); };
    web::DoRequestNotify(rec, "notifyFunc", "{}");
    EXPECT_TRUE(scripts.empty());
    rec.NotifyFunc = "onData";
    rec.OtherFuncs = {"onStep"};
    web::DoRequestNotify(rec, "notifyFunc", "{\"a\":1}");
    // A key other than notifyFunc is looked up in OtherFuncs and then names the JavaScript
    // function itself. The key unknown is in neither place, so the third call adds no script.
    web::DoRequestNotify(rec, "onStep", "{}");
    web::DoRequestNotify(rec, "unknown", "{}");
    // The JSON is handed over as one string literal, not as an object, so the page has to parse
    // it.
    EXPECT_EQ(scripts, (std::vector<std::string>{"onData(\"{\\\"a\\\":1}\");", "onStep(\"{}\");"}));
}

// A real page calls rest_get through the bridge and gets the JSON back in its
// callback, quotes, backslashes, line breaks and U+2028 intact.
TEST_F(Bridge, PageGetsItsJsonBack) {
    std::string seenAddress, seenDescription;
    // Stands in for the real request: it records what the bridge passes on and returns a fixed
    // answer at once. It holds references to the two strings above, and TearDown takes it out
    // again.
    web::TCefNativeFuncs::SetPerformer([&](const std::string& a, const std::string& d) {
        seenAddress = a;
        seenDescription = d;
        // The U+2028 is in the JSON as the character itself, while the quote, backslash and line
        // breaks are JSON escapes, so both forms have to survive the way into the callback's
        // string literal.
        return std::string("{\"success\":true,\"data\":\"q'\\\"b\\\\l\\nr\\r\u2028e\"}");
    });
    const std::string page = R"HTML(<html><head><script>
      function onData(text) {
        var o = JSON.parse(text);
        document.title = o.data === "q'\"b\\l\nr\r\u2028e" ? "ok" : "bad:" + text;
      }
      corvaneReady.then(function (c) {
        return c.invoke('rest_get', 'svrlib://qnportal.kestra/taxCompanyInfo.svr',
                        JSON.stringify({notifyFunc: 'onData', params: {type: 'list'}}));
      }).then(function (r) { if (r.code !== 0) document.title = 'failed:' + r.result; });
    </script></head><body>bridge</body></html>)HTML";
    Page("/bridge", page);
    Page("/foreign", R"HTML(<html><head><script>
      corvaneReady.then(function (c) { return c.invoke('rest_get', 'svrlib://qnportal.kestra/a.svr', '{}'); })
        .then(function (r) { document.title = 'code:' + r.code; });
    </script></head><body>x</body></html>)HTML");
    std::vector<std::string> titles;
    auto* b = web::CreateBrowserControl(Panel(), false, "", "", [&](rtl::IInterface*, int32_t, std::string& p, const std::string& n) {
        if (n == "OnTitleChange") titles.push_back(frame::GetParamValue(p, "Title"));
    }, false, true, false, true, false, 1);
    b->SetUrl(UrlOf("/bridge"));
    // A title may be reported before the script sets its own, holding the host or the address of
    // the page. Such titles are passed over, so the wait ends with ok, or with a bad or failed
    // text that shows the cause.
    ASSERT_TRUE(LoopUntil([&] { return !titles.empty() && titles.back() != "127.0.0.1" && titles.back().find("/bridge") == std::string::npos; },
                          kstest::kPageWait));
    EXPECT_EQ(titles.back(), "ok");
    EXPECT_EQ(seenAddress, "svrlib://qnportal.kestra/taxCompanyInfo.svr");
    EXPECT_NE(seenDescription.find("\"type\":\"list\""), std::string::npos);

    // A page of a host outside the list gets the refusal.
    titles.clear();
    // Emptied so that the check at the end proves that the refused call never got as far as the
    // performer.
    seenAddress.clear();
    b->SetUrl(ForeignUrl("/foreign"));
    ASSERT_TRUE(LoopUntil([&] { return !titles.empty() && titles.back().rfind("code:", 0) == 0; }, kstest::kPageWait));
    EXPECT_EQ(titles.back(), "code:1");
    EXPECT_TRUE(seenAddress.empty());
}

// A thread whose body counts its start and then only waits to be told to end, so the test decides
// how long it lives.
class TTracedThread : public web::TQNThread {
public:
    explicit TTracedThread(bool suspended) : TQNThread("TTracedThread", suspended) {
        // Started from the body of this constructor, when runs is initialised and Execute already
        // resolves to this class. A start from the base constructor could reach the object before
        // either is true.
        if (!suspended) Start();
    }
    // Waits here and not just in the base class, because runs and this Execute are gone once this
    // destructor has finished.
    ~TTracedThread() override { WaitFor(); }
    std::atomic<int> runs{0};

protected:
    void Execute() override {
        ++runs;
        while (!Terminated()) std::this_thread::yield();
    }
};

TEST(QNThread, TracesCreationAndDestruction) {
    testing::internal::CaptureStderr();
    uint32_t id = 0;
    {
        TTracedThread t(true);
        // Saved because the messages are checked after the thread object is gone.
        id = t.ThreadID();
        EXPECT_EQ(t.runs, 0);
    }
    {
        TTracedThread running(false);
        ASSERT_TRUE(LoopUntil([&] { return running.runs == 1; }));
        // Execute returns only once the thread is terminated and the destructor waits for that, so
        // leaving the block without this call would hang.
        running.Stop();
    }
    // Read after both blocks have closed, otherwise the message of the second destruction would
    // not be captured.
    const std::string out = testing::internal::GetCapturedStderr();
    const std::string n = std::to_string(id);
    EXPECT_NE(out.find("+ [TTracedThread:" + n + "]线程[Suspended:True]被 创建"), std::string::npos) << out;
    EXPECT_NE(out.find("- [TTracedThread:" + n + "]线程被 销毁"), std::string::npos) << out;
    EXPECT_NE(out.find("[Suspended:False]"), std::string::npos) << out;
}

}  // namespace

#include "BridgeTest.moc"
