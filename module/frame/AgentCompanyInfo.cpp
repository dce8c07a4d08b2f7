#include "frame/AgentCompanyInfo.h"

#include <rtl/SysUtils.h>
#include <win/HttpExchange.h>

#include "frame/ParamListOps.h"
#include "frame/ServiceLib.h"
#include "frame/f_CompanyMgr.h"

namespace frame {

namespace {
constexpr const char* kDefaultAgentKey = "CorVaneAgent@Key";
}

modulelib::IAgentObject* GetAgentObject() {
    const TParamItem* item = TModuleParamList(modulelib::GetMainFrameDataVO()).Find(modulelib::kAgentObjectName);
    if (!item || !item->Value) return nullptr;
    if (item->Kind != modulelib::kParamKindOwnedRef7 && item->Kind != modulelib::kParamKindOwnedRef8) return nullptr;
    return static_cast<modulelib::IAgentObject*>(item->Value->Slot.Ref);
}

std::string AgentCompanyText() {
    TModuleParamList company(modulelib::GetCompanyInfoVO());
    TModuleParamList user(modulelib::GetUserInfoVO());
    std::string taxpayerType;
    if (const TParamItem* gs = company.Find("QYGSXX");
        gs && gs->Value && (gs->Kind == modulelib::kParamKindOwnedRef7 || gs->Kind == modulelib::kParamKindOwnedRef8))
        taxpayerType = TModuleParamList(static_cast<TParamList*>(gs->Value->Slot.Ref)).GetString("NSRLX", "");
    return rtl::Format("%s&%s&%s&%s&%s&%s&%s&%s&%s&%s",
                       {user.GetString("CZY_DM", ""), company.GetString("QYSBH", ""), company.GetString("QYMC", ""),
                        "1", taxpayerType, "", company.GetString("HYDM", ""), GetCompanyMgr().GetCurrentZoneCode(),
                        user.GetString("CZY_MC", ""), modulelib::GetCurSubAppCode()});
}

std::string GetAgentCompanyInfo() {
    auto base = BaseFuncManager();
    const std::string key = modulelib::GetSysConfigParam("Security", "AgentInfoKey", kDefaultAgentKey);
    const std::string text = base->ConvertText(
        base->EncodeText(base->EncipherText(base->ConvertText(AgentCompanyText()), key, 1)));
    return win::UrlEscape(text);
}

}  // namespace frame
