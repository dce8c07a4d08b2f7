#include "web/f_BrowsePluginBase.h"

#include <map>
#include <mutex>
#include <set>
#include <stdexcept>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>

#include <modulelib/ModuleLib.h>
#include <rtl/SysUtils.h>

#include "frame/DebugLog.h"
#include "frame/GlobalSettings.h"
#include "frame/ModuleServices.h"
#include "frame/ParamStrings.h"
#include "frame/RunExport.h"
#include "web/WebGuard.h"
#include "web/f_QNCore_Reflection.h"

namespace web {

namespace {

constexpr const char* kShowMsgFuncCode = "01011-01-02";
constexpr std::size_t kShowMsgBufferCapacity = 512;

struct TRegistry {
    std::mutex Mutex;
    std::map<std::string, TMethodObject> Entries;  // by lower-case name
};
TRegistry& Registry() {
    static TRegistry r;
    return r;
}

struct TLivePlugins {
    std::mutex Mutex;
    std::set<const void*> Objects;
};
// An object of the module, not of the heap: the module is unloaded and
// loaded again, and a heap record would be left behind at each unload.
TLivePlugins& LivePlugins() {
    static TLivePlugins l;
    return l;
}

std::string Key(const std::string& name) { return rtl::LowerCase(name); }

// Clears the object's caller when the call ends, however it ends.
struct TCallerScope {
    TBrowsePluginObject* Object;
    TCallerScope(TBrowsePluginObject* o, const TPageCaller& c) : Object(o) { Object->SetCaller(c); }
    ~TCallerScope() { Object->SetCaller({}); }
};

}  // namespace

TPageCaller PageCallerOf(const browserlib::TPluginCaller& caller) {
    TPageCaller out;
    out.WebID = caller.WebID;
    out.PageUrl = caller.PageUrl ? caller.PageUrl : "";
    if (caller.RunScript && caller.Context && caller.AddRefContext && caller.ReleaseContext) {
        caller.AddRefContext(caller.Context);
        auto release = caller.ReleaseContext;
        std::shared_ptr<void> context(caller.Context, [release](void* c) { release(c); });
        auto run = caller.RunScript;
        out.RunScript = [context, run](const std::string& script, const std::string& arg) {
            run(context.get(), script.c_str(), arg.c_str());
        };
    }
    return out;
}

// ---- TBrowsePluginObject ----

TBrowsePluginObject::TBrowsePluginObject() = default;
TBrowsePluginObject::~TBrowsePluginObject() = default;

void TBrowsePluginObject::ShowMsg(const QString& params) {
    std::string text = frame::GetParamValue(params.toStdString(), "msginfo");
    modulelib::ExecuteFuncEx("", kShowMsgFuncCode, text, kShowMsgBufferCapacity);
}

void TBrowsePluginObject::ExecuteJavaScript(const QString& script, const QString& arg) {
    if (FCaller.RunScript) FCaller.RunScript(script.toStdString(), arg.toStdString());
}

// ---- the registry ----

void RegisterPluginMethod(const std::string& name, std::shared_ptr<TBrowsePluginObject> object) {
    TMethodObject old;
    {
        std::lock_guard<std::mutex> lock(Registry().Mutex);
        TMethodObject& e = Registry().Entries[Key(name)];
        old = std::move(e);
        e = TMethodObject{object ? object->metaObject() : nullptr, 0, std::move(object)};
    }
    // old (and an object no other name shares) goes here, outside the lock
}

void RegisterPluginMethod(const std::string& name, const QMetaObject* cls) {
    TMethodObject old;
    std::lock_guard<std::mutex> lock(Registry().Mutex);
    TMethodObject& e = Registry().Entries[Key(name)];
    old = std::move(e);
    e = TMethodObject{cls, 1, nullptr};
}

void UnregisterPluginMethod(const std::string& name) {
    TMethodObject old;
    std::lock_guard<std::mutex> lock(Registry().Mutex);
    auto it = Registry().Entries.find(Key(name));
    if (it == Registry().Entries.end()) return;
    old = std::move(it->second);
    Registry().Entries.erase(it);
}

std::vector<std::string> PluginMethodNames() {
    std::lock_guard<std::mutex> lock(Registry().Mutex);
    std::vector<std::string> out;
    for (const auto& [k, v] : Registry().Entries) out.push_back(k);
    return out;
}

std::string InvokePluginFunction(const std::string& name, const std::string& argsJson, const TPageCaller& caller) {
    if (!IsAllowedPageUrl(caller.PageUrl))
        throw std::runtime_error("页面无权调用本地功能：" + UrlForLog(caller.PageUrl));
    std::shared_ptr<TBrowsePluginObject> object;
    {
        std::lock_guard<std::mutex> lock(Registry().Mutex);
        auto it = Registry().Entries.find(Key(name));
        if (it == Registry().Entries.end()) throw std::runtime_error(rtl::Format("方法[%s]未注册，请检查！", {name}));
        TMethodObject& e = it->second;
        if (!e.Object && e.Kind == 1 && e.Class) {
            QObject* made = e.Class->newInstance();
            auto* typed = qobject_cast<TBrowsePluginObject*>(made);
            if (!typed) {
                delete made;
                throw std::runtime_error(rtl::Format("方法[%s]未注册，请检查！", {name}));
            }
            e.Object.reset(typed);
        }
        object = e.Object;
    }
    if (!object) throw std::runtime_error(rtl::Format("方法[%s]未注册，请检查！", {name}));
    const QMetaMethod method = FindPublishedMethod(object.get(), name);
    if (!method.isValid())
        throw std::runtime_error(
            rtl::Format("类[%s]中未找到方法[%s]，请检查！", {std::string(object->metaObject()->className()), name}));
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(argsJson.empty() ? "[]" : argsJson), &err);
    if (err.error != QJsonParseError::NoError || !doc.isArray())
        throw std::runtime_error("参数不是 JSON 数组：" + argsJson);
    QVariantList args;
    for (const QJsonValue& v : doc.array()) args.push_back(v.isNull() ? QVariant() : v.toVariant());
    TCallerScope scope(object.get(), caller);
    return ResultText(CallMethod(object.get(), method, args));
}

// ---- the plug-in object ----

TDefaultBrowsePlugin::TDefaultBrowsePlugin() : FModuleName(frame::ModuleFileName()) {
    std::lock_guard<std::mutex> lock(LivePlugins().Mutex);
    LivePlugins().Objects.insert(static_cast<browserlib::IBrowsePlugin*>(this));
}

TDefaultBrowsePlugin::~TDefaultBrowsePlugin() {
    std::lock_guard<std::mutex> lock(LivePlugins().Mutex);
    LivePlugins().Objects.erase(static_cast<browserlib::IBrowsePlugin*>(this));
}

bool IsPluginAlive(const void* plugin) {
    std::lock_guard<std::mutex> lock(LivePlugins().Mutex);
    return LivePlugins().Objects.count(plugin) != 0;
}

int32_t TDefaultBrowsePlugin::Initialize(win::HWND, char*, std::size_t) {
    FInitialized = true;
    return 0;
}

int32_t TDefaultBrowsePlugin::InvokFunc(const char* name, const char* argsJson, const browserlib::TPluginCaller* caller,
                                        char* result, std::size_t capacity) {
    if (!IsPluginAlive(static_cast<browserlib::IBrowsePlugin*>(this))) return browserlib::kInvokeNotAlive;
    const std::string fn = name ? name : "";
    std::string text;
    int32_t code = browserlib::kInvokeOk;
    try {
        const TPageCaller pc = caller ? PageCallerOf(*caller) : TPageCaller{};
        text = InvokePluginFunction(fn, argsJson ? argsJson : "[]", pc);
    } catch (const std::exception& e) {
        text = e.what();
        code = browserlib::kInvokeFailed;
        frame::ErrorLog("[TDefaultBrowsePlugin.InvokFunc]" + text);
    }
    if (result && capacity > 0 && !frame::CopyToBuffer(text, result, capacity) && code == browserlib::kInvokeOk)
        code = browserlib::kInvokeResultTooLong;
    return code;
}

int32_t TDefaultBrowsePlugin::InvokFuncAsync(const char* name, const char* argsJson,
                                             const browserlib::TPluginCaller* caller, char* result,
                                             std::size_t capacity) {
    if (!IsPluginAlive(static_cast<browserlib::IBrowsePlugin*>(this))) return browserlib::kInvokeNotAlive;
    if (result && capacity > 0) result[0] = '\0';
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return browserlib::kInvokeFailed;
    const std::string fn = name ? name : "";
    const std::string args = argsJson ? argsJson : "[]";
    const TPageCaller pc = caller ? PageCallerOf(*caller) : TPageCaller{};
    // The services and the interface are main-thread only: the call waits
    // for the main thread's event loop.
    QMetaObject::invokeMethod(app, [fn, args, pc]() {
        try {
            InvokePluginFunction(fn, args, pc);
        } catch (const std::exception& e) {
            frame::ErrorLog("[TDefaultBrowsePlugin.InvokFuncAsync]" + std::string(e.what()));
        }
    }, Qt::QueuedConnection);
    return browserlib::kInvokeOk;
}

const char* TDefaultBrowsePlugin::GetFunctionNames() {
    FNames.clear();
    for (const auto& n : PluginMethodNames()) FNames += (FNames.empty() ? "" : ",") + n;
    return FNames.c_str();
}

const char* TDefaultBrowsePlugin::GetModuleName() { return FModuleName.c_str(); }

void TDefaultBrowsePlugin::Finalize() {
    if (FFinalized) return;
    FFinalized = true;
}

}  // namespace web

extern "C" __attribute__((visibility("default"))) void NewBrowsePlugin_94063DD1392A(browserlib::IBrowsePlugin** out) {
    if (!out) return;
    *out = nullptr;
    frame::RunGuarded("NewBrowsePlugin_94063DD1392A", 0, [out] {
        auto* plugin = new web::TDefaultBrowsePlugin;
        plugin->AddRef();
        *out = plugin;
        return 0;
    });
}
