#include "frame/f_HeronMgr.h"

#include "frame/DebugLog.h"

namespace frame {

THeronMgr::THeronMgr() : FErrorText("兰申小青鹭功能在此版本中不可用。") {}

void THeronMgr::RegisterHeron() {
    if (!FEnabled) Trace("RegisterHeron: " + FErrorText, "THeronMgr");
}

void THeronMgr::UnregisterHeron() {
    if (!FEnabled) Trace("UnregisterHeron: " + FErrorText, "THeronMgr");
}

THeronMgr& GetHeronMgr() {
    static THeronMgr mgr;
    return mgr;
}

}  // namespace frame
