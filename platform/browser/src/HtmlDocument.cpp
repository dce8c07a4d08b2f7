// The document of a page (browser/HtmlDocument.h) over QWebEnginePage: reads
// and writes run a small script in the page's main world and wait for its
// answer; a hooked event slot holds a script function that calls the page's
// bridge (corvane.domEvent), which finds the dispatch object of the slot in
// the page's table. A new load empties the table: the old document's
// handlers go with it.

#include "HtmlDocumentImpl.h"

#include <map>
#include <memory>
#include <regex>

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QTimer>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineScript>

namespace browserlib {

namespace {

struct Slot {
    std::string Event;
    rtl::ComPtr<IHtmlDispatch> Handler;
};

struct PageState {
    bool Loaded = false;
    int NextSlot = 1;
    std::map<int, Slot> Slots;
};

std::map<QWebEnginePage*, PageState>& States() {
    static auto* m = new std::map<QWebEnginePage*, PageState>;
    return *m;
}

PageState* StateOf(QWebEnginePage* page) {
    auto it = States().find(page);
    return it == States().end() ? nullptr : &it->second;
}

// The element named by id, else the first of that name (n), as the scripts
// below use it.
const char* const kFind = "var e=document.getElementById(n)||document.getElementsByName(n)[0]||null;";

// Calls the function text with the arguments; the answer, or an invalid
// value when the page did not answer within kDocumentWaitMs or went away.
QVariant RunAndWait(QWebEnginePage* page, const QString& function, const QJsonArray& args) {
    if (!page) return {};
    struct Answer {
        bool Done = false;
        QVariant Value;
        QEventLoop* Loop = nullptr;
    };
    auto answer = std::make_shared<Answer>();
    const QString script = "(" + function + ").apply(null," +
                           QString::fromUtf8(QJsonDocument(args).toJson(QJsonDocument::Compact)) + ")";
    page->runJavaScript(script, QWebEngineScript::MainWorld, [answer](const QVariant& v) {
        answer->Value = v;
        answer->Done = true;
        if (answer->Loop) answer->Loop->quit();
    });
    if (!answer->Done) {
        QEventLoop loop;
        answer->Loop = &loop;
        QTimer::singleShot(kDocumentWaitMs, &loop, &QEventLoop::quit);
        QObject::connect(page, &QObject::destroyed, &loop, &QEventLoop::quit);
        loop.exec();
        answer->Loop = nullptr;
    }
    return answer->Done ? answer->Value : QVariant();
}

bool IsEventName(const std::string& event) {
    static const std::regex re("on[a-z]+");
    return std::regex_match(event, re);
}

// The page's own handler of a slot, kept in the page under an id.
class TPageHandler final : public rtl::TInterfaced<rtl::Implements<IHtmlDispatch, IID_IHtmlDispatch>> {
public:
    TPageHandler(QWebEnginePage* page, int id) : page_(page), id_(id) {}

    int32_t GetTypeInfoCount(uint32_t& count) override {
        count = 0;
        return rtl::S_OK;
    }
    int32_t GetTypeInfo(uint32_t, void** info) override {
        if (info) *info = nullptr;
        return kE_NOTIMPL;
    }
    int32_t GetIDsOfNames(const std::vector<std::string>&, std::vector<int32_t>& ids) override {
        ids.clear();
        return kE_NOTIMPL;
    }
    // Runs the page's handler with the element as "this" (later, in the page).
    int32_t Invoke(int32_t dispId, const std::vector<std::string>& args, std::string* result) override {
        if (result) result->clear();
        if (dispId != kDispIdValue || !page_) return kE_FAIL;
        const QString event = args.empty() ? QString("on") : QString::fromStdString(args[0]);
        const QJsonArray a{id_, event.mid(2)};
        page_->runJavaScript("(function(id,type){var s=window.__corvaneSaved&&window.__corvaneSaved[id];"
                             "if(s)s.fn.call(s.el,new Event(type));}).apply(null," +
                                 QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Compact)) + ")",
                             QWebEngineScript::MainWorld);
        return rtl::S_OK;
    }

private:
    QPointer<QWebEnginePage> page_;
    int id_;
};

class TDocument final : public rtl::TInterfaced<rtl::Implements<IHtmlDocument, IID_IHtmlDocument>> {
public:
    explicit TDocument(QWebEnginePage* page) : page_(page) {}

    bool Loaded() override {
        PageState* s = page_ ? StateOf(page_) : nullptr;
        return s && s->Loaded;
    }

    bool GetValue(const std::string& element, std::string& value) override {
        value.clear();
        const QVariant v = RunAndWait(page_, QString("function(n){") + kFind +
                                                 "if(!e)return null;return String(('value' in e)?e.value:e.textContent);}",
                                      {QString::fromStdString(element)});
        if (v.typeId() != QMetaType::QString) return false;
        value = v.toString().toStdString();
        return true;
    }

    bool SetValue(const std::string& element, const std::string& value) override {
        const QVariant v = RunAndWait(page_, QString("function(n,v){") + kFind +
                                                 "if(!e)return false;if('value' in e)e.value=v;else e.textContent=v;return true;}",
                                      {QString::fromStdString(element), QString::fromStdString(value)});
        return v.toBool();
    }

    rtl::ComPtr<IHtmlDispatch> GetHandler(const std::string& element, const std::string& event) override {
        if (!IsEventName(event)) return nullptr;
        // Answers the slot number of a hook of ours, or the id under which
        // the page's own handler is kept, or 0.
        const QVariant v = RunAndWait(
            page_,
            QString("function(n,ev){") + kFind +
                "if(!e)return [0,0];var f=e[ev];if(typeof f!=='function')return [0,0];"
                "var k=e.__corvaneSlots&&e.__corvaneSlots[ev];"
                "if(k&&window.__corvaneHooks&&window.__corvaneHooks[k]===f)return [1,k];"
                "var s=window.__corvaneSaved||(window.__corvaneSaved={n:0});var id=++s.n;s[id]={fn:f,el:e};return [2,id];}",
            {QString::fromStdString(element), QString::fromStdString(event)});
        const QVariantList r = v.toList();
        if (r.size() != 2) return nullptr;
        const int kind = r[0].toInt(), number = r[1].toInt();
        if (kind == 1) {
            PageState* s = StateOf(page_);
            if (!s) return nullptr;
            auto it = s->Slots.find(number);
            return it != s->Slots.end() ? it->second.Handler : nullptr;
        }
        if (kind == 2) return rtl::ComPtr<IHtmlDispatch>(new TPageHandler(page_, number));
        return nullptr;
    }

    bool SetHandler(const std::string& element, const std::string& event, IHtmlDispatch* handler) override {
        PageState* s = page_ ? StateOf(page_) : nullptr;
        if (!s || !IsEventName(event)) return false;
        const int slot = handler ? s->NextSlot++ : 0;
        // Answers the slot number of the hook it replaced (0: none), -1
        // when there is no such element.
        const QVariant v = RunAndWait(
            page_,
            QString("function(n,ev,k){") + kFind +
                "if(!e)return -1;var slots=e.__corvaneSlots||(e.__corvaneSlots={});"
                "var h=window.__corvaneHooks||(window.__corvaneHooks={});"
                "var old=slots[ev]||0;if(old&&h[old]!==e[ev])old=0;if(old)delete h[old];"
                "if(!k){delete slots[ev];e[ev]=null;return old;}"
                "var f=function(){if(window.corvaneReady)corvaneReady.then(function(c){c.domEvent(k,ev);});};"
                "h[k]=f;slots[ev]=k;e[ev]=f;return old;}",
            {QString::fromStdString(element), QString::fromStdString(event), slot});
        bool ok = false;
        const int old = v.toInt(&ok);
        if (!ok || old < 0) return false;
        s = StateOf(page_);  // the page ran its events meanwhile
        if (!s) return false;
        if (old) s->Slots.erase(old);
        if (handler) s->Slots[slot] = {event, rtl::ComPtr<IHtmlDispatch>(handler)};
        return true;
    }

private:
    QPointer<QWebEnginePage> page_;
};

}  // namespace

void AttachDocument(QWebEnginePage* page) {
    States()[page] = {};
    QObject::connect(page, &QObject::destroyed, [page]() { States().erase(page); });
    QObject::connect(page, &QWebEnginePage::loadStarted, page, [page]() {
        if (PageState* s = StateOf(page)) {
            s->Loaded = false;
            s->Slots.clear();
        }
    });
    QObject::connect(page, &QWebEnginePage::loadFinished, page, [page](bool ok) {
        if (PageState* s = StateOf(page)) s->Loaded = ok;
    });
}

void DocumentEvent(QWebEnginePage* page, int slot, const QString& event) {
    PageState* s = StateOf(page);
    if (!s) return;
    auto it = s->Slots.find(slot);
    if (it == s->Slots.end()) return;
    rtl::ComPtr<IHtmlDispatch> handler = it->second.Handler;  // the call may empty the slot
    const std::string name = it->second.Event;
    if (event.toStdString() != name) return;
    try {
        handler->Invoke(kDispIdValue, {name}, nullptr);
    } catch (...) {
        // A handler's failure stays on the native side.
    }
}

rtl::ComPtr<IHtmlDocument> DocumentOfPage(QWebEnginePage* page) {
    if (!page || !StateOf(page)) return nullptr;
    return rtl::ComPtr<IHtmlDocument>(new TDocument(page));
}

}  // namespace browserlib
