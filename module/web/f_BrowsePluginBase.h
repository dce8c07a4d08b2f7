#pragma once
// The page bridge: the module's native functions offered to the browser as a
// plug-in (export NewBrowsePlugin_94063DD1392A). Functions are published
// (Q_INVOKABLE) methods of classes derived from TBrowsePluginObject,
// registered by name; a call finds the serving object by name (without
// regard to case) and calls the method of that name through the
// meta-object system (web/f_QNCore_Reflection.h).
//
// Calls are taken only from pages of the allowed hosts (web/WebGuard.h) and
// run on the main thread: the asynchronous form returns at once and runs the
// call from the main thread's event loop.

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <QObject>

#include <browser/BrowserIntf.h>

namespace web {

// What a function learns of its caller: the page, and the way back into it.
struct TPageCaller {
    int32_t WebID = 0;
    std::string PageUrl;
    // Runs a script in the calling page (only while it shows the origin it had).
    std::function<void(const std::string& script, const std::string& arg)> RunScript;
};
// The caller from the browser's record: the context is kept alive as long as
// the returned object (and every copy of its RunScript) lives.
TPageCaller PageCallerOf(const browserlib::TPluginCaller& caller);

class TBrowsePluginObject : public QObject {
    Q_OBJECT
public:
    TBrowsePluginObject();
    ~TBrowsePluginObject() override;

    // The page of the call in progress (set around each call).
    const TPageCaller& Caller() const { return FCaller; }
    void SetCaller(TPageCaller caller) { FCaller = std::move(caller); }

    // Takes "msginfo" of the parameters and has the host show it (function
    // "01011-01-02", a 512-byte buffer).
    Q_INVOKABLE void ShowMsg(const QString& params);
    // Runs the script in the calling page.
    Q_INVOKABLE void ExecuteJavaScript(const QString& script, const QString& arg);

private:
    TPageCaller FCaller;
};

// Registry entry: an object, or a class whose object is made on first use (Kind 1).
struct TMethodObject {
    const QMetaObject* Class = nullptr;
    int Kind = 0;
    std::shared_ptr<TBrowsePluginObject> Object;
};

// Adds name, or replaces (and frees) the entry of an existing name.
void RegisterPluginMethod(const std::string& name, std::shared_ptr<TBrowsePluginObject> object);
// The class must have a Q_INVOKABLE default constructor.
void RegisterPluginMethod(const std::string& name, const QMetaObject* cls);
void UnregisterPluginMethod(const std::string& name);
// Registered names in sorted order (lower case).
std::vector<std::string> PluginMethodNames();

// Calls the function of that name with the arguments (a JSON array text) for
// the caller; the result text, or an exception with the error text
// ("方法[%s]未注册，请检查！", "类[%s]中未找到方法[%s]，请检查！", the reflection
// texts, "页面无权调用本地功能：%s").
std::string InvokePluginFunction(const std::string& name, const std::string& argsJson, const TPageCaller& caller);

// The plug-in object handed to the browser.
class TDefaultBrowsePlugin : public rtl::TInterfaced<rtl::Implements<browserlib::IBrowsePlugin, browserlib::IID_IBrowsePlugin>> {
public:
    TDefaultBrowsePlugin();
    ~TDefaultBrowsePlugin() override;

    void* RefValue() override { return this; }
    bool IsInitialized() override { return FInitialized; }
    int32_t Initialize(win::HWND appHandle, char* params, std::size_t capacity) override;
    int32_t InvokFunc(const char* name, const char* argsJson, const browserlib::TPluginCaller* caller,
                      char* result, std::size_t capacity) override;
    int32_t InvokFuncAsync(const char* name, const char* argsJson, const browserlib::TPluginCaller* caller,
                           char* result, std::size_t capacity) override;
    const char* GetFunctionNames() override;
    const char* GetModuleName() override;
    void Finalize() override;

    bool Finalized() const { return FFinalized; }

private:
    bool FInitialized = false;
    bool FFinalized = false;
    std::string FModuleName;
    std::string FNames;
};

// Whether the plug-in object (its IBrowsePlugin address) still exists.
bool IsPluginAlive(const void* plugin);

}  // namespace web

// The plug-in export: a new TDefaultBrowsePlugin with one reference for the caller.
extern "C" __attribute__((visibility("default"))) void NewBrowsePlugin_94063DD1392A(browserlib::IBrowsePlugin** out);
