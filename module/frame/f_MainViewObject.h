#pragma once
// TMainViewObject: the module's native-interface object for the back end.
// While a back-end call runs, the back end drives the progress view, the
// host's splash and the message pump through the handlers that the entry
// points register with the RESTful service (NativeHandlerRegistrar). The
// object also keeps the logging component's level-9 messages in a named list
// of the list service. One instance, made on first use and freed when the
// module unloads (FreeMainViewObject, before the service library goes).
//
// The same unit holds TLocalVarObject, a guard that frees the object it
// holds when released, and the module's fixed date formats. (The whole-file
// reader is LoadFileText of FileDES.h.)

#include <cstddef>
#include <functional>
#include <string>

#include <rtl/Interface.h>
#include <servicelib/ListService.h>
#include <servicelib/SuperObject.h>

#include "frame/DebugLog.h"

namespace frame {

class TMainViewObject final : public ILogListener {
public:
    // The message list keeps at most this many entries: the oldest goes first.
    static constexpr int kMessageCapacity = 1000;

    TMainViewObject();
    ~TMainViewObject() override;
    TMainViewObject(const TMainViewObject&) = delete;
    TMainViewObject& operator=(const TMainViewObject&) = delete;

    // "ShowNativeProgress": show (maximum "max", caption "进度") or hide the progress view.
    void ShowNativeProgress(servicelib::ISuperObject* params);
    // "NotifyNativeProgress": prompt "prompt" and position "pos" of the progress view.
    void NotifyNativeProgress(servicelib::ISuperObject* params);
    // "ShowSplash": "show" true shows the host splash with "prompt"; false stops it.
    void ShowSplash(servicelib::ISuperObject* params);
    void ResumeSplash(servicelib::ISuperObject* params);
    void StopSplash(servicelib::ISuperObject* params);
    // "ApplicationProcessMessages": runs pending events of the main thread.
    void ApplicationProcessMessages(servicelib::ISuperObject* params);

    // Registers the object as a listener of the logging component; false
    // when the component takes no listeners (logged).
    bool RegisterLogListener();
    // A level-9 message becomes an entry named by the running entry number
    // holding [text, source, "yyyy-mm-dd hh:nn:ss"]; other levels are not kept.
    void OnLogMessage(int level, const std::string& text, const std::string& source) override;

    // The message list (made by the list service on first use: kind 389,
    // names with case and duplicates allowed).
    rtl::ComPtr<servicelib::INamedStringList> Messages();

private:
    rtl::ComPtr<servicelib::INamedStringList> messages_;
    long long nextEntry_ = 0;
    bool listening_ = false;
};

// The single instance (made on first use).
TMainViewObject& MainViewObject();
// Frees it: withdraws the listener and releases the list. Called at unload.
void FreeMainViewObject();

// ---- TLocalVarObject ----
inline const rtl::TGUID IID_ILocalVarObject = {0xDF8CE9D7, 0x266B, 0x457C, {0xBE, 0x9E, 0xBA, 0xE5, 0x20, 0x8D, 0x6B, 0x03}};

// A guard: holds one object and frees it when the last reference goes.
class TLocalVarObject final : public rtl::TInterfacedObject {
public:
    explicit TLocalVarObject(std::function<void()> free) : free_(std::move(free)) {}
    int32_t QueryInterface(const rtl::TGUID& iid, void** obj) override {
        if (iid == IID_ILocalVarObject) {
            *obj = static_cast<rtl::IInterface*>(this);
            AddRef();
            return rtl::S_OK;
        }
        return rtl::TInterfacedObject::QueryInterface(iid, obj);
    }

protected:
    ~TLocalVarObject() override {
        if (free_) free_();
    }

private:
    std::function<void()> free_;
};

// Hands obj back and puts a guard that frees it into guard.
template <class T>
T* LocalVar(T* obj, rtl::ComPtr<rtl::IInterface>& guard) {
    guard = rtl::ComPtr<rtl::IInterface>(new TLocalVarObject([obj] { delete obj; }));
    return obj;
}

// ---- the module's date formats ----
struct TModuleFormatSettings {
    char DateSeparator = '-';
    char TimeSeparator = ':';
    const char* ShortDateFormat = "yyyy-m-d";
    const char* LongDateFormat = "yyyy-mm-dd";
    const char* TimeAMString = "";
    const char* TimePMString = "";
    const char* ShortTimeFormat = "hh:nn:ss";
};
inline constexpr TModuleFormatSettings kModuleFormatSettings{};

}  // namespace frame
