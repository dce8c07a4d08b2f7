#include "company/f_DataSafeSetPhone.h"

#include "frame/DebugLog.h"

namespace company {

void CheckBsyPhonePrompt() {
    frame::TFuncTrace trace("CheckBsyPhonePrompt");
    frame::LogInfo("办税员手机确认窗口在此版本中不可用。", "CheckBsyPhonePrompt");
}

}  // namespace company
