// The document of a real page: element values by id or name, and event
// sinks chained in front of the handler that held the slot before (the
// page's own handler, another sink), over a WebEngine page from the loopback
// server; the sink's own answers without a previous handler.

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <browser/WebView.h>

#include "WebFixture.h"
#include "web/UnitDHtmlEvent.h"
#include "web/f_HtmlLayout.h"

namespace {

using browserlib::IHtmlDispatch;

const char* const kFormPage = R"HTML(<!DOCTYPE html><html><head><meta charset="utf-8"><title>form</title></head><body>
<input id="user" value="张三">
<input name="code" value="A-1">
<textarea id="dest">line1
line2</textarea>
<select id="kind"><option value="a">A</option><option value="b" selected>B</option></select>
<div id="note">纯文本</div>
<button id="ok" onclick="document.title = 'page:' + (this.id)">ok</button>
<button id="bare">bare</button>
</body></html>)HTML";

class HtmlDocument : public kstest::WebFixture {
protected:
    // A view with the form page, loaded.
    void Open() {
        Page("/form", kFormPage);
        view_ = new browserlib::WebView(Panel()->Widget());
        view_->resize(400, 300);
        view_->show();
        view_->Open(UrlOf("/form"));
        doc_ = view_->Document();
        ASSERT_TRUE(doc_);
        ASSERT_TRUE(LoopUntil([&] { return doc_->Loaded(); }, kstest::kPageWait));
    }
    void Click(const std::string& id) {
        ASSERT_TRUE(view_->RunScript(0, "document.getElementById('" + id + "').click();"));
    }
    std::string Title() const { return view_->title().toStdString(); }

    // The sinks outlive the page (it goes in TearDown).
    web::TDHTMLEvent first_, second_, bare_;
    browserlib::WebView* view_ = nullptr;
    rtl::ComPtr<browserlib::IHtmlDocument> doc_;
};

TEST_F(HtmlDocument, ReadsAndSetsValuesByIdOrName) {
    Open();
    web::THtmlLayout layout(doc_.get());
    struct Case {
        const char* Element;
        bool Found;
        std::string Value;
    };
    const Case cases[] = {
        {"user", true, "张三"},          // by id
        {"code", true, "A-1"},           // by name
        {"dest", true, "line1\nline2"},  // a text area
        {"kind", true, "b"},             // the selected option
        {"note", true, "纯文本"},        // no value: its text
        {"missing", false, ""},
    };
    for (const auto& c : cases) {
        bool found = !c.Found;
        EXPECT_EQ(layout.GetElementValue(c.Element, &found), c.Value) << c.Element;
        EXPECT_EQ(found, c.Found) << c.Element;
    }
    // What is set is what the page sees (quotes and breaks as they are; a
    // one-line field drops line breaks itself).
    const std::string text = "a\"b'c\\d\n\u2028e";
    EXPECT_TRUE(layout.SetElementValue("dest", text));
    EXPECT_EQ(layout.GetElementValue("dest"), text);
    EXPECT_TRUE(layout.SetElementValue("code", text));
    EXPECT_EQ(layout.GetElementValue("code"), "a\"b'c\\d\u2028e");
    EXPECT_TRUE(layout.SetElementValue("note", "新"));
    EXPECT_EQ(layout.GetElementValue("note"), "新");
    EXPECT_FALSE(layout.SetElementValue("missing", "x"));
    // A layout without a document finds nothing.
    web::THtmlLayout empty(nullptr);
    bool found = true;
    EXPECT_EQ(empty.GetElementValue("user", &found), "");
    EXPECT_FALSE(found);
}

TEST_F(HtmlDocument, SinksRunBeforeThePreviousHandlersOfTheSlot) {
    Open();
    std::vector<std::string> calls;
    // First sink in front of the page's own handler; its callback throws.
    first_.PreviousHandler = doc_->GetHandler("ok", "onclick");
    ASSERT_TRUE(first_.PreviousHandler);
    first_.OnEvent = [&](web::TDHTMLEvent* sender) {
        EXPECT_EQ(sender, &first_);
        calls.push_back("first");
        throw std::runtime_error("ignored");
    };
    ASSERT_TRUE(doc_->SetHandler("ok", "onclick", &first_));
    // Second sink in front of the first.
    second_.PreviousHandler = doc_->GetHandler("ok", "onclick");
    EXPECT_EQ(second_.PreviousHandler.get(), static_cast<IHtmlDispatch*>(&first_));
    second_.OnEvent = [&](web::TDHTMLEvent*) { calls.push_back("second"); };
    ASSERT_TRUE(doc_->SetHandler("ok", "onclick", &second_));
    EXPECT_EQ(first_.RefCount(), 1);  // held by the second sink only, no more by the slot

    Click("ok");
    // The page's handler ran last, with the element as "this".
    ASSERT_TRUE(LoopUntil([&] { return Title() == "page:ok"; }, kstest::kPageWait));
    EXPECT_EQ(calls, (std::vector<std::string>{"second", "first"}));

    // A slot without a handler before: the sink alone; emptied, nothing is held.
    EXPECT_FALSE(doc_->GetHandler("bare", "onclick"));
    bare_.OnEvent = [&](web::TDHTMLEvent*) { calls.push_back("bare"); };
    ASSERT_TRUE(doc_->SetHandler("bare", "onclick", &bare_));
    Click("bare");
    ASSERT_TRUE(LoopUntil([&] { return calls.size() == 3; }, kstest::kPageWait));
    EXPECT_EQ(calls.back(), "bare");
    ASSERT_TRUE(doc_->SetHandler("bare", "onclick", nullptr));
    EXPECT_FALSE(doc_->GetHandler("bare", "onclick"));
    EXPECT_EQ(bare_.RefCount(), 0);

    // Slots that do not exist.
    EXPECT_FALSE(doc_->SetHandler("missing", "onclick", &bare_));
    EXPECT_FALSE(doc_->SetHandler("ok", "click", &bare_));
    EXPECT_FALSE(doc_->GetHandler("missing", "onclick"));
    EXPECT_EQ(bare_.RefCount(), 0);

    // A new document drops the old one's sinks.
    EXPECT_EQ(second_.RefCount(), 1);
    view_->Open(UrlOf("/form"));
    ASSERT_TRUE(LoopUntil([&] { return second_.RefCount() == 0; }, kstest::kPageWait));
    ASSERT_TRUE(LoopUntil([&] { return doc_->Loaded(); }, kstest::kPageWait));
    EXPECT_EQ(doc_->GetHandler("ok", "onclick").get() == static_cast<IHtmlDispatch*>(&second_), false);
}

// A dispatch that records what reaches it.
class Recorder : public web::TDHTMLEvent {
public:
    int32_t GetTypeInfoCount(uint32_t& count) override {
        count = 3;
        return 7;
    }
    int32_t GetTypeInfo(uint32_t, void** info) override {
        *info = this;
        return 8;
    }
    int32_t GetIDsOfNames(const std::vector<std::string>& names, std::vector<int32_t>& ids) override {
        ids.assign(names.size(), 42);
        return 9;
    }
    int32_t Invoke(int32_t dispId, const std::vector<std::string>& args, std::string*) override {
        Seen = std::to_string(dispId) + ":" + (args.empty() ? "" : args[0]);
        return 10;
    }
    std::string Seen;
};

TEST(DHtmlEvent, AnswersAloneOrThroughThePreviousHandler) {
    web::TDHTMLEvent sink;
    int called = 0;
    sink.OnEvent = [&](web::TDHTMLEvent*) { ++called; };
    uint32_t count = 9;
    void* info = &count;
    std::vector<int32_t> ids{1};
    EXPECT_EQ(sink.Invoke(0, {"onclick"}, nullptr), browserlib::kE_NOTIMPL);
    EXPECT_EQ(called, 1);
    EXPECT_EQ(sink.GetTypeInfoCount(count), rtl::S_OK);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(sink.GetTypeInfo(0, &info), browserlib::kE_NOTIMPL);
    EXPECT_EQ(info, nullptr);
    EXPECT_EQ(sink.GetIDsOfNames({"x"}, ids), browserlib::kE_NOTIMPL);
    EXPECT_TRUE(ids.empty());

    Recorder previous;
    sink.PreviousHandler = &previous;
    EXPECT_EQ(previous.RefCount(), 1);  // the slot counts, nothing is freed
    EXPECT_EQ(sink.Invoke(5, {"onclick"}, nullptr), 10);
    EXPECT_EQ(previous.Seen, "5:onclick");
    EXPECT_EQ(called, 2);
    EXPECT_EQ(sink.GetTypeInfoCount(count), 7);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(sink.GetTypeInfo(0, &info), 8);
    EXPECT_EQ(info, &previous);
    EXPECT_EQ(sink.GetIDsOfNames({"a", "b"}, ids), 9);
    EXPECT_EQ(ids, (std::vector<int32_t>{42, 42}));

    void* obj = &count;
    EXPECT_EQ(sink.QueryInterface(browserlib::IID_IHtmlDispatch, &obj), rtl::S_OK);
    EXPECT_EQ(obj, static_cast<IHtmlDispatch*>(&sink));
    EXPECT_EQ(sink.QueryInterface(browserlib::IID_IHtmlDocument, &obj), rtl::E_NOINTERFACE);
    EXPECT_EQ(obj, nullptr);
    sink.Release();
    sink.PreviousHandler = nullptr;
    EXPECT_EQ(previous.RefCount(), 0);
}

}  // namespace
