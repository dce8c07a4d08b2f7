// Exported entry points of the module library libksMainView.so.
//
// Every export catches everything: no exception crosses this C boundary.

#include "company/f_InputPass.h"
#include "frame/DebugLog.h"
#include "frame/ModuleServices.h"
#include "frame/RunExport.h"
#include "frame/f_MainViewEntry.h"
#include "frame/f_TaxBackupInfo.h"
#include "web/WebEntries.h"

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
    return frame::RunGuarded("GetServiceClass_50F165E61988", static_cast<const void*>(nullptr), [&]() -> const void* {
        std::string error;
        try {
            const frame::TServerClassRec* rec = frame::GetServiceClass(name ? name : "", error);
            if (!rec) frame::CopyToBuffer(error, errorText, errorCapacity);
            return rec;
        } catch (const std::exception& e) {
            frame::CopyToBuffer(e.what(), errorText, errorCapacity);
            throw;
        }
    });
}

KS_EXPORT void ServicesInit_50F165E61988(void* /*reserved*/) {
    frame::RunGuarded("ServicesInit_50F165E61988", 0, [] {
        frame::ServicesInit();
        return 0;
    });
}

KS_EXPORT void ServicesFinal_50F165E61988() {
    frame::RunGuarded("ServicesFinal_50F165E61988", 0, [] {
        frame::ServicesFinal();
        return 0;
    });
}

// ---- library load and unload ----
// The load runs when the host loads the library (after the units' own
// initialisation where it depends on it: see f_MainViewEntry.cpp), the unload
// when it is unloaded. The host's application and screen objects need no
// saving here: the component layer holds one of each for the whole process.

__attribute__((constructor)) static void KsModuleLoad() {
    frame::RunGuarded("ModuleLoad", 0, [] {
        frame::ModuleLoad();
        return 0;
    });
}

__attribute__((destructor)) static void KsModuleUnload() {
    frame::RunGuarded("ModuleUnload", 0, [] {
        frame::ModuleUnload();
        return 0;
    });
}

// ---- frame exports ----
// Each traces its entry and exit, refuses when the service library could not
// be loaded, and logs an exception as "text[export]" and returns its failure
// result (frame/RunExport.h).

KS_EXPORT bool InitSubApp(win::HWND hostWindow, intptr_t /*reserved*/) {
    if (frame::ModuleLoadFailed()) {
        // The host reports the failed start; the message tells the user why.
        frame::RunGuarded("InitSubApp", 0, [] {
            modulelib::InfoMsgBox(frame::kServiceLibLoadFailed);
            return 0;
        });
    }
    return frame::RunExport("InitSubApp", false, [&] { return frame::InitSubApp(hostWindow); });
}

KS_EXPORT bool InitSubApp_MainView(win::HWND hostWindow, intptr_t /*reserved*/) {
    return frame::RunExport("InitSubApp_MainView", false, [&] { return frame::InitSubApp_MainView(hostWindow); });
}

KS_EXPORT bool ShowFrmView(win::HWND hostWindow, vcl::TWinControl* parent, char** params) {
    return frame::RunExport("ShowFrmView", false, [&] {
        frame::THostParamBuffer buffer(params);
        return frame::ShowFrmView(hostWindow, parent, buffer);
    });
}

KS_EXPORT bool ShowMenuView(win::HWND hostWindow, vcl::TWinControl* parent, char** params) {
    return frame::RunExport("ShowMenuView", false, [&] {
        frame::THostParamBuffer buffer(params);
        return frame::ShowMenuView(hostWindow, parent, buffer);
    });
}

KS_EXPORT bool ChangeCompany(intptr_t /*reserved1*/, intptr_t /*reserved2*/, intptr_t /*reserved3*/) {
    return frame::RunExport("ChangeCompany", false, [&] { return frame::ChangeCompany(); });
}

KS_EXPORT bool OpenChannelView(win::HWND hostWindow, vcl::TWinControl* parent, char** params) {
    return frame::RunExport("OpenChannelView", false, [&] {
        frame::THostParamBuffer buffer(params);
        return frame::OpenChannelView(hostWindow, parent, buffer);
    });
}

KS_EXPORT bool GetChannelVisable(win::HWND hostWindow, vcl::TWinControl* parent, char** params) {
    return frame::RunExport("GetChannelVisable", false, [&] {
        frame::THostParamBuffer buffer(params);
        return frame::GetChannelVisable(hostWindow, parent, buffer);
    });
}

KS_EXPORT bool ShowRegisterGuid(win::HWND hostWindow, vcl::TWinControl* parent, char** params) {
    return frame::RunExport("ShowRegisterGuid", false, [&] {
        frame::THostParamBuffer buffer(params);
        return frame::ShowRegisterGuid(hostWindow, parent, buffer);
    });
}

// The pass-password of a company (parameters nsr, nsrmc); "result=nothing"
// is written back when the dialog was cancelled.
KS_EXPORT bool ShowInputTXMMPassForm(win::HWND /*hostWindow*/, intptr_t /*flags*/, char** params) {
    return frame::RunExport("ShowInputTXMMPassForm", false, [&] {
        frame::THostParamBuffer buffer(params);
        std::string writeBack;
        const bool ok = company::ShowInputTXMMPassForm(buffer.Text(), writeBack);
        if (!ok) buffer.Write(writeBack);
        return ok;
    });
}

KS_EXPORT bool FreeDLLProc_MainView(intptr_t /*reserved1*/, intptr_t /*reserved2*/) {
    return frame::RunExport("FreeDLLProc_MainView", false, [&] { return frame::FreeDLLProc_MainView(); });
}

KS_EXPORT bool FreeDLLProc(intptr_t /*reserved1*/, intptr_t /*reserved2*/) {
    return frame::RunExport("FreeDLLProc", false, [&] { return frame::FreeDLLProc(); });
}

KS_EXPORT void ExcuteHeronEvent(const char* params) {
    frame::RunExport("ExcuteHeronEvent", 0, [&] {
        const std::string text = params ? win::AnsiToUtf8(params) : "";
        frame::ExcuteHeronEvent(text);
        return 0;
    });
}

// ---- local data ----

// Starts the one-step data backup and restore tool (two further arguments unused).
KS_EXPORT bool ShowDataBackupForm(win::HWND hostWindow, intptr_t /*reserved1*/, intptr_t /*reserved2*/) {
    return frame::RunExport("ShowDataBackupForm", false, [&] { return frame::ShowDataBackupForm(hostWindow); });
}

// ---- web entry points ----
// Parameter buffers are the host's 8-bit (GBK) zero-terminated buffers.
// Where an entry writes text back, the caller passes each buffer's capacity
// in bytes (terminator included); a text that does not fit is refused and
// the entry answers false.

namespace {

using TPageEntry = void (*)(win::HWND, vcl::TWinControl*, const std::string&);

void RunPageEntry(const char* name, win::HWND appHandle, vcl::TWinControl* parent, char** params, TPageEntry entry) {
    frame::RunExport(name, 0, [&] {
        frame::THostParamBuffer buffer(params);
        entry(appHandle, parent, buffer.Text());
        return 0;
    });
}

bool RunLoginAs(const char* name, win::HWND appHandle, vcl::TWinControl* parent, char** params, std::size_t capacity,
                const char* businessType) {
    return frame::RunExport(name, false, [&] {
        frame::THostParamBuffer buffer(params, capacity);
        return web::LoginToSYWAs(appHandle, parent, buffer, businessType);
    });
}

bool RunChannel(const char* name, const char* key, win::HWND appHandle, char* url, std::size_t urlCapacity,
                char* funcNames, std::size_t funcNamesCapacity, char** params, std::size_t paramsCapacity) {
    return frame::RunExport(name, false, [&] {
        frame::THostParamBuffer urlBuffer(&url, urlCapacity);
        frame::THostParamBuffer namesBuffer(&funcNames, funcNamesCapacity);
        frame::THostParamBuffer paramsBuffer(params, paramsCapacity);
        return web::ToWebChannel(appHandle, key, urlBuffer, namesBuffer, paramsBuffer);
    });
}

}  // namespace

KS_EXPORT bool ShowZCFGcxForm(win::HWND appHandle, vcl::TWinControl* parent, char** params) {
    return frame::RunExport("ShowZCFGcxForm", false, [&] {
        frame::THostParamBuffer buffer(params);
        return web::ShowZCFGcxForm(appHandle, parent, buffer.Text());
    });
}

KS_EXPORT bool ShowZCFGSIGForm(win::HWND appHandle, vcl::TWinControl* parent, char** params) {
    return frame::RunExport("ShowZCFGSIGForm", false, [&] {
        frame::THostParamBuffer buffer(params);
        return web::ShowZCFGSIGForm(appHandle, parent, buffer.Text());
    });
}

KS_EXPORT bool LoginToSYW(win::HWND appHandle, vcl::TWinControl* parent, char** params) {
    return frame::RunExport("LoginToSYW", false, [&] {
        frame::THostParamBuffer buffer(params);
        return web::LoginToSYW(appHandle, parent, buffer.Text());
    });
}

KS_EXPORT bool LoginToCSPX(win::HWND appHandle, vcl::TWinControl* parent, char** params, std::size_t capacity) {
    return RunLoginAs("LoginToCSPX", appHandle, parent, params, capacity, "001");
}

KS_EXPORT bool LoginToWLWKC(win::HWND appHandle, vcl::TWinControl* parent, char** params, std::size_t capacity) {
    return RunLoginAs("LoginToWLWKC", appHandle, parent, params, capacity, "002");
}

KS_EXPORT bool LoginToZCFW(win::HWND appHandle, vcl::TWinControl* parent, char** params, std::size_t capacity) {
    return RunLoginAs("LoginToZCFW", appHandle, parent, params, capacity, "003");
}

KS_EXPORT bool ToWebZccx(win::HWND appHandle, char* url, std::size_t urlCapacity, char* funcNames,
                         std::size_t funcNamesCapacity, char** params, std::size_t paramsCapacity) {
    return RunChannel("ToWebZccx", "ZccxUrl", appHandle, url, urlCapacity, funcNames, funcNamesCapacity, params,
                      paramsCapacity);
}

KS_EXPORT bool ToWebFwwd(win::HWND appHandle, char* url, std::size_t urlCapacity, char* funcNames,
                         std::size_t funcNamesCapacity, char** params, std::size_t paramsCapacity) {
    return RunChannel("ToWebFwwd", "FwwdUrl", appHandle, url, urlCapacity, funcNames, funcNamesCapacity, params,
                      paramsCapacity);
}

KS_EXPORT void ToWebXcs(win::HWND appHandle, vcl::TWinControl* parent, char** params) {
    RunPageEntry("ToWebXcs", appHandle, parent, params, &web::ToWebXcs);
}

KS_EXPORT void ToWebTaxWu(win::HWND appHandle, vcl::TWinControl* parent, char** params) {
    RunPageEntry("ToWebTaxWu", appHandle, parent, params,
                 [](win::HWND a, vcl::TWinControl* p, const std::string& t) { web::ToWebPage(a, p, t, "ShuiWuUrl"); });
}

KS_EXPORT void ToWebCSZX(win::HWND appHandle, vcl::TWinControl* parent, char** params) {
    RunPageEntry("ToWebCSZX", appHandle, parent, params,
                 [](win::HWND a, vcl::TWinControl* p, const std::string& t) { web::ToWebPage(a, p, t, "CSZXUrl"); });
}

KS_EXPORT void ToWebHelpCenter(win::HWND appHandle, vcl::TWinControl* parent, char** params) {
    RunPageEntry("ToWebHelpCenter", appHandle, parent, params,
                 [](win::HWND a, vcl::TWinControl* p, const std::string& t) { web::ToWebPage(a, p, t, "HelpCenterUrl"); });
}

KS_EXPORT void ToWebMFYY(win::HWND appHandle, vcl::TWinControl* parent, char** params) {
    RunPageEntry("ToWebMFYY", appHandle, parent, params, &web::ToWebMFYY);
}

KS_EXPORT void ToRights(win::HWND appHandle, vcl::TWinControl* parent, char** params) {
    RunPageEntry("ToRights", appHandle, parent, params, &web::ToRights);
}

KS_EXPORT void ToJFSC(win::HWND appHandle, vcl::TWinControl* /*parent*/, char** /*params*/) {
    frame::RunExport("ToJFSC", 0, [&] {
        web::ToJFSC(appHandle);
        return 0;
    });
}

KS_EXPORT void ToJDJR(win::HWND appHandle, vcl::TWinControl* parent, char** params) {
    RunPageEntry("ToJDJR", appHandle, parent, params, &web::ToJDJR);
}

KS_EXPORT void ToChangSh_FirstEnter(win::HWND appHandle, vcl::TWinControl* parent, char** params) {
    RunPageEntry("ToChangSh_FirstEnter", appHandle, parent, params,
                 [](win::HWND a, vcl::TWinControl*, const std::string& t) { web::ToChangSh_FirstEnter(a, t); });
}

KS_EXPORT bool ToKestratoLumaz(win::HWND appHandle, vcl::TWinControl* parent, char** params) {
    return frame::RunExport("ToKestratoLumaz", false, [&] {
        frame::THostParamBuffer buffer(params);
        return web::ToKestratoLumaz(appHandle, parent, buffer.Text());
    });
}
