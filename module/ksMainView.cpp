// Exported entry points of the module library libksMainView.so.
//
// Every export catches everything: no exception crosses this C boundary.

#include "frame/DebugLog.h"
#include "frame/ModuleServices.h"
#include "frame/f_MainViewEntry.h"
#include "frame/f_TaxBackupInfo.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include <modulelib/ModuleLib.h>
#include <win/CodePage.h>
#include <win/Windows.h>

#define KS_EXPORT extern "C" __attribute__((visibility("default")))

// ---- the module's own service table ----

// The entry of name, or null with the reason in errorText (a buffer of
// errorCapacity bytes, terminator included; the text is cut to fit).
KS_EXPORT const void* GetServiceClass_50F165E61988(const char* name, char* errorText, std::size_t errorCapacity) {
    try {
        std::string error;
        const frame::TServerClassRec* rec = frame::GetServiceClass(name ? name : "", error);
        if (!rec) frame::CopyToBuffer(error, errorText, errorCapacity);
        return rec;
    } catch (const std::exception& e) {
        frame::CopyToBuffer(e.what(), errorText, errorCapacity);
        return nullptr;
    } catch (...) {
        return nullptr;
    }
}

KS_EXPORT void ServicesInit_50F165E61988(void* /*reserved*/) {
    try {
        frame::ServicesInit();
    } catch (const std::exception& e) {
        frame::LogException(e, "ServicesInit_50F165E61988");
    } catch (...) {
    }
}

KS_EXPORT void ServicesFinal_50F165E61988() {
    try {
        frame::ServicesFinal();
    } catch (const std::exception& e) {
        frame::LogException(e, "ServicesFinal_50F165E61988");
    } catch (...) {
    }
}

// ---- library load and unload ----
// The load runs when the host loads the library (after the units' own
// initialisation where it depends on it: see f_MainViewEntry.cpp), the unload
// when it is unloaded. The host's application and screen objects need no
// saving here: the component layer holds one of each for the whole process.

__attribute__((constructor)) static void KsModuleLoad() {
    try {
        frame::ModuleLoad();
    } catch (const std::exception& e) {
        frame::LogException(e, "ModuleLoad");
    } catch (...) {
    }
}

__attribute__((destructor)) static void KsModuleUnload() {
    try {
        frame::ModuleUnload();
    } catch (const std::exception& e) {
        frame::LogException(e, "ModuleUnload");
    } catch (...) {
    }
}

// ---- frame exports ----
// Each traces its entry and exit, refuses when the service library could not
// be loaded, and logs an exception as "text[export]" and returns its failure
// result.

namespace {

template <class R, class F>
R RunExport(const char* name, R failure, F&& body) noexcept {
    try {
        frame::TFuncTrace trace(name);
        if (frame::ModuleLoadFailed()) {
            frame::ErrorLog(std::string(frame::kServiceLibLoadFailed) + "[" + name + "]");
            return failure;
        }
        return body();
    } catch (const std::exception& e) {
        frame::LogException(e, name);
    } catch (...) {
        frame::LogException(std::string("unknown exception"), name);
    }
    return failure;
}

}  // namespace

KS_EXPORT bool InitSubApp(win::HWND hostWindow, intptr_t /*reserved*/) {
    if (frame::ModuleLoadFailed()) {
        // The host reports the failed start; the message tells the user why.
        try {
            modulelib::InfoMsgBox(frame::kServiceLibLoadFailed);
        } catch (...) {
        }
    }
    return RunExport("InitSubApp", false, [&] { return frame::InitSubApp(hostWindow); });
}

KS_EXPORT bool InitSubApp_MainView(win::HWND hostWindow, intptr_t /*reserved*/) {
    return RunExport("InitSubApp_MainView", false, [&] { return frame::InitSubApp_MainView(hostWindow); });
}

KS_EXPORT bool ShowFrmView(win::HWND hostWindow, vcl::TWinControl* parent, char** params) {
    return RunExport("ShowFrmView", false, [&] {
        frame::THostParamBuffer buffer(params);
        return frame::ShowFrmView(hostWindow, parent, buffer);
    });
}

KS_EXPORT bool ShowMenuView(win::HWND hostWindow, vcl::TWinControl* parent, char** params) {
    return RunExport("ShowMenuView", false, [&] {
        frame::THostParamBuffer buffer(params);
        return frame::ShowMenuView(hostWindow, parent, buffer);
    });
}

KS_EXPORT bool ChangeCompany(intptr_t /*reserved1*/, intptr_t /*reserved2*/, intptr_t /*reserved3*/) {
    return RunExport("ChangeCompany", false, [&] { return frame::ChangeCompany(); });
}

KS_EXPORT bool OpenChannelView(win::HWND hostWindow, vcl::TWinControl* parent, char** params) {
    return RunExport("OpenChannelView", false, [&] {
        frame::THostParamBuffer buffer(params);
        return frame::OpenChannelView(hostWindow, parent, buffer);
    });
}

KS_EXPORT bool GetChannelVisable(win::HWND hostWindow, vcl::TWinControl* parent, char** params) {
    return RunExport("GetChannelVisable", false, [&] {
        frame::THostParamBuffer buffer(params);
        return frame::GetChannelVisable(hostWindow, parent, buffer);
    });
}

KS_EXPORT bool ShowRegisterGuid(win::HWND hostWindow, vcl::TWinControl* parent, char** params) {
    return RunExport("ShowRegisterGuid", false, [&] {
        frame::THostParamBuffer buffer(params);
        return frame::ShowRegisterGuid(hostWindow, parent, buffer);
    });
}

KS_EXPORT bool FreeDLLProc_MainView(intptr_t /*reserved1*/, intptr_t /*reserved2*/) {
    return RunExport("FreeDLLProc_MainView", false, [&] { return frame::FreeDLLProc_MainView(); });
}

KS_EXPORT bool FreeDLLProc(intptr_t /*reserved1*/, intptr_t /*reserved2*/) {
    return RunExport("FreeDLLProc", false, [&] { return frame::FreeDLLProc(); });
}

KS_EXPORT void ExcuteHeronEvent(const char* params) {
    RunExport("ExcuteHeronEvent", 0, [&] {
        const std::string text = params ? win::AnsiToUtf8(params) : "";
        frame::ExcuteHeronEvent(text);
        return 0;
    });
}

// ---- local data ----

// Starts the one-step data backup and restore tool (two further arguments unused).
KS_EXPORT bool ShowDataBackupForm(win::HWND hostWindow, intptr_t /*reserved1*/, intptr_t /*reserved2*/) {
    return RunExport("ShowDataBackupForm", false, [&] { return frame::ShowDataBackupForm(hostWindow); });
}
