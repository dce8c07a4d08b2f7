#pragma once
// The host program's browser: the export IncMultiProcWebBrowser and the
// host library's ModuleWebShow, both showing pages with the browser library's
// view (browser/WebView.h) inside the panel they are given; the view lives
// as long as the panel. Private-scheme navigations of these pages are never
// loaded; the event callback gets every notification with a sender that
// implements IProcBrowserIntf.

#include <browser/BrowserIntf.h>

namespace kshost {

// Installs the ModuleWebShow handler.
void InstallHostBrowser();

}  // namespace kshost

extern "C" __attribute__((visibility("default"))) bool IncMultiProcWebBrowser(void* parent, const char* url, bool useIE,
                                                                              const char* params, void* eventCode,
                                                                              void* eventData);
