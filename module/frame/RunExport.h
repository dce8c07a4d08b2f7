#pragma once
// The one wrapper of the module's exported C functions and of the library's
// load and unload: no exception crosses the C boundary, and whatever is
// caught is logged under the export's name.
//
//   KS_EXPORT bool ShowFrmView(...) {
//       return frame::RunExport("ShowFrmView", false, [&] { return frame::ShowFrmView(...); });
//   }

#include <exception>
#include <string>

#include "frame/DebugLog.h"
#include "frame/f_MainViewEntry.h"

namespace frame {

// Runs body and answers what it returns; when it throws, logs the exception
// as "text[name]" (the log itself never throws) and answers `failure`.
template <class R, class F>
R RunGuarded(const char* name, R failure, F&& body) noexcept {
    try {
        return body();
    } catch (const std::exception& e) {
        LogException(e, name);
    } catch (...) {
        LogException(std::string("unknown exception"), name);
    }
    return failure;
}

// An export of the frame family: traces its entry and exit, refuses with
// `failure` (logged as kServiceLibLoadFailed) when the service library could
// not be loaded, and otherwise runs body as RunGuarded does.
template <class R, class F>
R RunExport(const char* name, R failure, F&& body) noexcept {
    return RunGuarded(name, failure, [&]() -> R {
        TFuncTrace trace(name);
        if (ModuleLoadFailed()) {
            ErrorLog(std::string(kServiceLibLoadFailed) + "[" + name + "]");
            return failure;
        }
        return body();
    });
}

}  // namespace frame
