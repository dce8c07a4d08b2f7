/*
 * Gives the current company a region code when the host's list lacks one: an existing code ends
 * the work at once, otherwise two sources are asked in turn and the result goes to both the
 * provider and the host's list.
 */
#include "frame/f_AddSSDXZQH.h"

#include <modulelib/ModuleLib.h>
#include <rtl/SysUtils.h>

#include "frame/ParamListOps.h"
#include "frame/f_CompanyMgr.h"
#include "frame/ServiceLib.h"

namespace frame {

int TAdd_SSDXZQH_DM::Fill() {
    const std::string taxNo = PlatformManager()->GetCurCompanyTaxNo();
    if (rtl::Trim(taxNo).empty()) return -1;
    TModuleParamList company(modulelib::GetCompanyInfoVO());
    if (!rtl::Trim(company.GetString("ZONECODE", "")).empty()) return 0;

    const std::string url = KestraServiceUrl("taxCompanyInfo.svr");
    std::string code, textA, textB;
    // A missing library entry point also answers 0 but leaves textA empty, so the emptiness of
    // code, not the 0, decides whether the provider is asked.
    if (GetCompanyMgr().GetCompanySWGGDMFromAuth(taxNo, textA, textB) == 0) code = rtl::Trim(textA);
    if (code.empty()) {
        auto answer = Restful()->Get(url, {"auth", taxNo});
        if (!answer->Succeeded()) return -1;
        auto data = answer->Data();
        code = data ? rtl::Trim(data->S("XZQHDM")) : "";
    }
    if (code.empty()) return -1;

    auto record = SO("{}");
    record->SetS("XZQHDM", code);
    record->SetS("sh", taxNo);
    record->SetS("qymc", company.GetString("qymc", ""));
    Restful()->Post(url, record.get(), nullptr, {"type", "XZQHDM"});
    company.AddString("ZONECODE", code);
    return 0;
}

TAdd_SSDXZQH_DM& Add_SSDXZQH_DM() {
    static TAdd_SSDXZQH_DM instance;
    return instance;
}

}  // namespace frame
