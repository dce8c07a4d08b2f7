// The browser view: a QWebEngineView whose page reports navigations, loads,
// close requests and titles, and offers pages the bridge object through which
// they call the native functions of the plug-in modules of this process.

#include "browser/WebView.h"

#include <dlfcn.h>
#include <link.h>

#include <QCoreApplication>
#include <QFile>
#include <QFocusEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QThread>
#include <QUrl>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>

#include <atomic>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "browser/BrowserIntf.h"
#include "browser/BrowserLib.h"
#include "HtmlDocumentImpl.h"

namespace browserlib {

namespace {

constexpr const char* kPrivateScheme = "corvane";
constexpr std::size_t kInvokeResultCapacity = 1024 * 1024;

std::map<int32_t, WebPage*>& Pages() {
    static auto* m = new std::map<int32_t, WebPage*>;
    return *m;
}
int32_t g_nextWebId = 1;

// Private-scheme addresses are answered by nobody: a page that was not stopped
// by its host gets a refusal, never a load.
class RefusingSchemeHandler : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob* job) override { job->fail(QWebEngineUrlRequestJob::RequestDenied); }
};

QWebEngineProfile* Profile() {
    static QPointer<QWebEngineProfile> profile;
    if (!profile) {
        if (QWebEngineUrlScheme::schemeByName(kPrivateScheme).name().isEmpty()) {
            QWebEngineUrlScheme scheme(kPrivateScheme);
            scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
            QWebEngineUrlScheme::registerScheme(scheme);
        }
        // Off the record: no cache, cookies or storage on disk.
        profile = new QWebEngineProfile(QCoreApplication::instance());
        profile->installUrlSchemeHandler(kPrivateScheme, new RefusingSchemeHandler(profile));
        QFile f(":/qtwebchannel/qwebchannel.js");
        QString channelJs;
        if (f.open(QIODevice::ReadOnly)) channelJs = QString::fromUtf8(f.readAll());
        QWebEngineScript s;
        s.setName("corvane-bridge");
        s.setInjectionPoint(QWebEngineScript::DocumentCreation);
        s.setWorldId(QWebEngineScript::MainWorld);
        s.setRunsOnSubFrames(false);
        s.setSourceCode(channelJs + QStringLiteral(R"JS(
;(function () {
  if (window.corvaneReady || typeof qt === 'undefined' || !qt.webChannelTransport) return;
  window.corvaneReady = new Promise(function (resolve) {
    new QWebChannel(qt.webChannelTransport, function (channel) {
      var b = channel.objects.corvaneBridge;
      function call(name, args, async) {
        return new Promise(function (done) {
          b.invoke(String(name), JSON.stringify(args), async, function (text) { done(JSON.parse(text)); });
        });
      }
      window.corvane = {
        invoke: function (name) { return call(name, Array.prototype.slice.call(arguments, 1), false); },
        invokeAsync: function (name) { return call(name, Array.prototype.slice.call(arguments, 1), true); },
        windowCommand: function (command) { b.windowCommand(command | 0); },
        domEvent: function (slot, name) { b.domEvent(slot | 0, String(name)); }
      };
      resolve(window.corvane);
    });
  });
})();
)JS"));
        profile->scripts()->insert(s);
    }
    return profile;
}

// ---- plug-ins: modules of this process that export the plug-in entry ----

struct ScriptTarget {
    std::atomic<int> Refs{1};
    int32_t WebId = 0;
    std::string Origin;
};

void TargetAddRef(void* ctx) { static_cast<ScriptTarget*>(ctx)->Refs.fetch_add(1); }
void TargetRelease(void* ctx) {
    auto* t = static_cast<ScriptTarget*>(ctx);
    if (t->Refs.fetch_sub(1) == 1) delete t;
}
void TargetRunScript(void* ctx, const char* script, const char* /*arg*/) {
    auto* t = static_cast<ScriptTarget*>(ctx);
    const int32_t webId = t->WebId;
    std::string origin = t->Origin;
    std::string text = script ? script : "";
    auto run = [webId, origin, text]() { RunScriptInPage(webId, origin, text); };
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    if (QThread::currentThread() == app->thread()) run();
    else QMetaObject::invokeMethod(app, run, Qt::QueuedConnection);
}

bool NameListHas(const std::string& names, const std::string& name) {
    std::size_t start = 0;
    while (start <= names.size()) {
        std::size_t end = names.find(',', start);
        if (end == std::string::npos) end = names.size();
        if (QString::fromStdString(names.substr(start, end - start)).trimmed()
                .compare(QString::fromStdString(name), Qt::CaseInsensitive) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

struct PluginRef {
    void* Handle = nullptr;  // dlopen reference held while the plug-in is used
    IBrowsePlugin* Plugin = nullptr;
};

// The plug-ins of every loaded library. Each is asked afresh for every call,
// so that a module unloaded since leaves nothing behind.
std::vector<PluginRef> LoadedPlugins() {
    std::vector<std::string> paths{""};  // "" is the program itself
    dl_iterate_phdr([](dl_phdr_info* info, size_t, void* data) {
        if (info->dlpi_name && *info->dlpi_name) static_cast<std::vector<std::string>*>(data)->push_back(info->dlpi_name);
        return 0;
    }, &paths);
    std::vector<PluginRef> out;
    for (const auto& p : paths) {
        void* h = p.empty() ? dlopen(nullptr, RTLD_LAZY) : dlopen(p.c_str(), RTLD_LAZY | RTLD_NOLOAD);
        if (!h) continue;
        auto entry = reinterpret_cast<TNewBrowsePlugin>(dlsym(h, kNewBrowsePluginEntry));
        IBrowsePlugin* plugin = nullptr;
        if (entry) entry(&plugin);
        if (plugin) out.push_back({h, plugin});
        else dlclose(h);
    }
    return out;
}

void ReleasePlugins(std::vector<PluginRef>& plugins) {
    for (auto& p : plugins) {
        p.Plugin->Release();
        dlclose(p.Handle);
    }
    plugins.clear();
}

QString InvokeResult(int32_t code, const std::string& text) {
    QJsonObject o;
    o["code"] = code;
    o["result"] = QString::fromStdString(text);
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

}  // namespace

// ---- the bridge object of one page ----

class PageBridge : public QObject {
    Q_OBJECT
public:
    explicit PageBridge(WebPage* page);

    Q_INVOKABLE QString invoke(const QString& name, const QString& argsJson, bool async);
    Q_INVOKABLE void windowCommand(int command);
    // A hooked event slot of the page's document fired.
    Q_INVOKABLE void domEvent(int slot, const QString& name);

private:
    WebPage* page_;
};

class WebPage : public QWebEnginePage {
public:
    WebPage(WebView* view)
        : QWebEnginePage(Profile(), view), view_(view), webId_(g_nextWebId++), bridge_(this) {
        Pages()[webId_] = this;
        AttachDocument(this);
        channel_.registerObject("corvaneBridge", &bridge_);
        setWebChannel(&channel_);
        connect(this, &QWebEnginePage::loadFinished, this, [this](bool ok) {
            pendingUrl_.clear();
            std::string p = ParamItem("WebID", std::to_string(webId_)) +
                            ParamItem("URL", url().toString().toStdString()) + ParamItem("Success", ok ? "1" : "0");
            Report(kEventDocumentComplete, kEventNameDocumentComplete, p);
        });
        connect(this, &QWebEnginePage::windowCloseRequested, this, [this]() {
            std::string p = ParamItem("WebID", std::to_string(webId_));
            Report(kEventCloseRequest, kEventNameCloseRequest, p);
        });
        connect(this, &QWebEnginePage::titleChanged, this, [this](const QString& title) {
            std::string p = ParamItem("WebID", std::to_string(webId_)) + ParamItem("Title", title.toStdString());
            Report(kEventTitleChange, kEventNameTitleChange, p);
        });
    }
    ~WebPage() override { Pages().erase(webId_); }

    int32_t WebId() const { return webId_; }
    WebView* View() const { return view_; }

    void Report(int32_t code, const std::string& name, std::string& params) {
        QPointer<WebView> guard(view_);
        if (view_ && view_->OnEvent) {
            auto handler = view_->OnEvent;  // the handler may replace itself
            handler(code, name, params);
        }
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
        const bool privateScheme = url.scheme().compare(kPrivateScheme, Qt::CaseInsensitive) == 0;
        // While a load is under way, the address that asks is the one being
        // loaded (its server may answer with a redirect), else the page's.
        const QUrl asking = isMainFrame && pendingUrl_.isValid() ? pendingUrl_ : this->url();
        std::string p = ParamItem("WebID", std::to_string(webId_)) +
                        ParamItem("URL", url.toString().toStdString()) + ParamItem("Cancel", "0") +
                        ParamItem("PageUrl", asking.toString().toStdString()) +
                        ParamItem("MainFrame", isMainFrame ? "1" : "0") +
                        ParamItem("Redirect", type == NavigationTypeRedirect ? "1" : "0");
        QPointer<WebPage> self(this);
        Report(kEventBeforeNavigate, kEventNameBeforeNavigate, p);
        if (!self) return false;
        // A private-scheme address is never loaded, whatever the host said.
        const bool accept = !privateScheme && ParamValue(p, "Cancel") != "1";
        if (accept && isMainFrame) pendingUrl_ = url;
        return accept;
    }

    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message, int line,
                                  const QString& source) override {
        if (qEnvironmentVariableIsSet("KS_BROWSER_CONSOLE"))
            std::fprintf(stderr, "page %d: %s (%s:%d)\n", webId_, message.toStdString().c_str(),
                         source.toStdString().c_str(), line);
    }

private:
    WebView* view_;
    QUrl pendingUrl_;
    int32_t webId_;
    PageBridge bridge_;
    QWebChannel channel_;
};

PageBridge::PageBridge(WebPage* page) : page_(page) {}

QString PageBridge::invoke(const QString& name, const QString& argsJson, bool async) {
    const std::string fn = name.toStdString();
    const std::string args = argsJson.toStdString();
    const std::string pageUrl = page_->url().toString().toStdString();
    auto* target = new ScriptTarget;
    target->WebId = page_->WebId();
    target->Origin = OriginOf(pageUrl);
    TPluginCaller caller;
    caller.WebID = page_->WebId();
    caller.PageUrl = pageUrl.c_str();
    caller.RunScript = &TargetRunScript;
    caller.Context = target;
    caller.AddRefContext = &TargetAddRef;
    caller.ReleaseContext = &TargetRelease;

    std::vector<char> result(kInvokeResultCapacity, '\0');
    int32_t code = kInvokeFailed;
    std::string text = "no plug-in serves " + fn;
    auto plugins = LoadedPlugins();
    for (auto& p : plugins) {
        const char* names = p.Plugin->GetFunctionNames();
        if (!names || !NameListHas(names, fn)) continue;
        if (!p.Plugin->IsInitialized()) {
            char params[1024] = {0};
            p.Plugin->Initialize(nullptr, params, sizeof params);
        }
        code = async ? p.Plugin->InvokFuncAsync(fn.c_str(), args.c_str(), &caller, result.data(), result.size())
                     : p.Plugin->InvokFunc(fn.c_str(), args.c_str(), &caller, result.data(), result.size());
        text.assign(result.data(), strnlen(result.data(), result.size()));
        break;
    }
    ReleasePlugins(plugins);
    TargetRelease(target);
    return InvokeResult(code, text);
}

void PageBridge::windowCommand(int command) {
    WebView* v = page_->View();
    if (v && v->OnWindowCommand && command >= static_cast<int>(kCmdMinimize) && command <= static_cast<int>(kCmdClose))
        v->OnWindowCommand(command);
}

void PageBridge::domEvent(int slot, const QString& name) { DocumentEvent(page_, slot, name); }

// ---- the view ----

void PrepareApplication() {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

WebView::WebView(QWidget* parent) : QWebEngineView(parent) {
    page_ = new WebPage(this);
    setPage(page_);
    setFocusPolicy(Qt::StrongFocus);
}

WebView::~WebView() {
    OnEvent = nullptr;
    OnWindowCommand = nullptr;
    OnActivate = nullptr;
    // The page goes before the view (it belongs to the view's profile).
    setPage(nullptr);
    delete page_;
}

int32_t WebView::WebID() const { return page_->WebId(); }

void WebView::Open(const std::string& url) {
    if (url.empty()) return;
    load(QUrl::fromUserInput(QString::fromStdString(url)));
}

bool WebView::RunScript(int32_t webId, const std::string& script) {
    if (webId >= 1 && webId != page_->WebId()) return false;
    page_->runJavaScript(QString::fromStdString(script));
    return true;
}

rtl::ComPtr<IHtmlDocument> WebView::Document() const { return DocumentOfPage(page_); }

void WebView::focusInEvent(QFocusEvent* e) {
    QWebEngineView::focusInEvent(e);
    if (OnActivate) OnActivate();
}

bool RunScriptInPage(int32_t webId, const std::string& origin, const std::string& script) {
    auto it = Pages().find(webId);
    if (it == Pages().end()) return false;
    if (OriginOf(it->second->url().toString().toStdString()) != origin) return false;
    it->second->runJavaScript(QString::fromStdString(script));
    return true;
}

std::string OriginOf(const std::string& url) {
    QUrl u(QString::fromStdString(url));
    if (!u.isValid() || u.host().isEmpty()) return {};
    QString o = u.scheme().toLower() + "://" + u.host().toLower();
    int port = u.port(u.scheme().compare("https", Qt::CaseInsensitive) == 0 ? 443
                      : u.scheme().compare("http", Qt::CaseInsensitive) == 0 ? 80 : -1);
    if (port >= 0) o += ":" + QString::number(port);
    return o.toStdString();
}

namespace {
std::string Replace(std::string s, const std::string& from, const std::string& to) {
    for (std::size_t i = s.find(from); i != std::string::npos; i = s.find(from, i + to.size())) s.replace(i, from.size(), to);
    return s;
}
}  // namespace

std::string ParamItem(const std::string& name, const std::string& value) {
    return name + "=" + Replace(Replace(value, "=", "&eq%"), ";", "&lim%") + ";";
}

std::string ParamValue(const std::string& params, const std::string& name) {
    std::size_t start = 0;
    while (start < params.size()) {
        std::size_t end = params.find(';', start);
        if (end == std::string::npos) end = params.size();
        const std::string item = params.substr(start, end - start);
        const std::size_t eq = item.find('=');
        if (eq != std::string::npos &&
            QString::fromStdString(item.substr(0, eq)).compare(QString::fromStdString(name), Qt::CaseInsensitive) == 0)
            return Replace(Replace(item.substr(eq + 1), "&eq%", "="), "&lim%", ";");
        start = end + 1;
    }
    return {};
}

}  // namespace browserlib

#include "WebView.moc"
