#include "home/f_frmSbZbWarnAndShortCut.h"

#include <exception>
#include <string>

#include "frame/DebugLog.h"
#include "frame/GlobalSettings.h"
#include "frame/RunExport.h"

extern "C" bool ShowSbZbWarnAndShortCut(win::HWND /*hostWindow*/, intptr_t /*reserved*/, char** /*reply*/) {
    static const char* const kName = "ShowSbZbWarnAndShortCut";
    return frame::RunGuarded(kName, false, [] {
        frame::TFuncTrace trace(kName);
        if (frame::ReadSysConfig("individuation", "sfKestraZB", "false") == "false") return true;
        // The notice window of the old edition is not part of this build yet.
        frame::LogInfo("the old-edition notice window is not available in this build; nothing is shown", kName);
        return true;
    });
}
