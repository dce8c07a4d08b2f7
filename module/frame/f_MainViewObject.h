#pragma once
// TMainViewObject: the module's native-interface object for the back end.
// While a back-end call runs, the back end drives the progress view, the
// host's splash and the message pump through the handlers that the entry
// points register with the RESTful service (NativeHandlerRegistrar). One
// instance, made on first use and kept until the module unloads.
//
// The handlers here do what their names say in the simplest form; the list
// of the logging component's messages comes with the object's own work.

#include <servicelib/SuperObject.h>

namespace frame {

class TMainViewObject {
public:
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

    // Registers the object as a listener of the logging component's messages.
    // The component offers no listener registration in this build: logged
    // as not available, nothing registered.
    void RegisterLogListener();
};

// The single instance.
TMainViewObject& MainViewObject();

}  // namespace frame
