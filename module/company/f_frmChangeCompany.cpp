#include "company/f_frmChangeCompany.h"

#include "frame/DebugLog.h"

namespace company {

bool ShowChangeCompanyDialog() {
    frame::TFuncTrace trace("ShowChangeCompanyDialog");
    frame::LogInfo("切换企业窗口在此版本中不可用，当前企业未变。", "ShowChangeCompanyDialog");
    return false;
}

}  // namespace company
