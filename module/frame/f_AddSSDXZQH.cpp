#include "frame/f_AddSSDXZQH.h"

#include <modulelib/ModuleLib.h>
#include <modulelib/ModuleLib.h>
#include <rtl/SysUtils.h>

#include "frame/DebugLog.h"
#include "frame/ServiceLib.h"

namespace frame {

int TAdd_SSDXZQH_DM::Fill() {
    if (PlatformManager()->GetCurCompanyTaxNo().empty()) return -1;
    if (!rtl::Trim(modulelib::GetParamListString(modulelib::GetCompanyInfoVO(), "ZONECODE")).empty()) return 0;
    Trace("查找当前企业的行政区划代码的功能在此版本中不可用。", "TAdd_SSDXZQH_DM");
    return -1;
}

TAdd_SSDXZQH_DM& Add_SSDXZQH_DM() {
    static TAdd_SSDXZQH_DM instance;
    return instance;
}

}  // namespace frame
