#include "company/f_Register.h"

#include "frame/DebugLog.h"

namespace company {

vcl::TModalResult ShowRegisterWizard() {
    frame::TFuncTrace trace("ShowRegisterWizard");
    frame::LogInfo("注册向导在此版本中不可用。", "ShowRegisterWizard");
    return vcl::mrCancel;
}

}  // namespace company
