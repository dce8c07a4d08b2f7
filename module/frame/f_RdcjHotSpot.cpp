#include "frame/f_RdcjHotSpot.h"

#include <modulelib/ModuleLib.h>
#include <rtl/Clock.h>
#include <rtl/SysUtils.h>
#include <vcl/Forms.h>

#include "frame/DebugLog.h"
#include "frame/ParamListOps.h"
#include "frame/ParamStrings.h"
#include "frame/ServiceLib.h"

namespace frame {

namespace {

// The host's JSON text merged into an empty object (a text that is not an
// object adds nothing).
rtl::ComPtr<servicelib::ISuperObject> Merged(const std::string& json) {
    auto out = SO("{}");
    auto given = SO(json.empty() ? "{}" : json);
    if (given && given->DataType() == servicelib::TSuperType::stObject)
        for (int i = 0; i < given->Count(); ++i) out->SetO(given->NameAt(i), given->ValueAt(i).get());
    return out;
}

std::string UserText(const std::string& name) {
    return TModuleParamList(modulelib::GetCurUserInfo()).GetString(name, "");
}

struct Identity {
    bool agency = false;
    std::string dljg, grdl, sender;
};

Identity WhoIsUsing() {
    Identity id;
    auto context = TaxAgencyAppContext();
    id.agency = context && context->IsAgencyUser();
    if (id.agency) {
        std::string code, name;
        PlatformCompanyManager()->GetAgencyIdentity(code, name);
        id.dljg = code + "|" + name;
        id.sender = context->AgencyId();
    } else {
        id.grdl = UserText("CZY_DM") + "|" + UserText("CZY_MC");
        id.sender = UserText("CZY_DM");
    }
    return id;
}

}  // namespace

std::string BuildHotSpotBody(const std::string& menuName, const std::string& funcCode, const std::string& funcName,
                             const std::string& qssq, const std::string& jzsq, const std::string& extra) {
    const Identity id = WhoIsUsing();
    auto record = SO("{}");
    record->SetS("vsn", "1.0.000");
    record->SetS("zxtdm", "B1");
    if (!menuName.empty()) {
        record->SetS("cdmc", menuName);
    } else if (vcl::TForm* active = modulelib::GetActiveFuncTabForm()) {
        record->SetS("cdmc", active->Caption());
    }
    record->SetS("dljg", id.dljg);
    record->SetS("grdl", id.grdl);
    record->SetS("gnd", funcCode);
    record->SetS("gndmc", funcName);
    record->SetS("qssq", qssq);
    record->SetS("jzsq", jzsq);
    record->SetS("cjsj", rtl::FormatDateTime("yyyyMMddhhnnss", rtl::Now()));
    record->SetS("kzxx1", extra);
    record->SetS("kzxx2", "");
    record->SetS("kzxx3", "");
    record->SetS("kzxx4", "");

    auto doc = SO("{}");
    auto user = Merged(modulelib::GetRdcjYhxx());
    if (user->S("xzqhdm").empty()) user->SetS("xzqhdm", UserText("areaCode"));
    doc->SetO("jcxx-yhxx", user.get());
    doc->SetO("jcxx-rjxx", Merged(modulelib::GetRdcjRjxx("B1")).get());
    doc->SetO("jcxx-netxx", Merged(modulelib::GetRdcjNetxx()).get());
    doc->SetO("dsgl-gnxx", record.get());

    auto param = SO("{}");
    param->SetS("key", kHotSpotService);
    param->SetS("value", doc->AsJSon());
    auto params = SA("[]");
    params->Add(param.get());
    auto body = SO("{}");
    body->SetO("body.params.param", SO(params->AsJSon()).get());
    body->SetO("body.files.customField", SO("[]").get());
    return body->AsJSon();
}

void RecordHotSpot(const std::string& menuName, const std::string& funcCode, const std::string& funcName,
                   const std::string& qssq, const std::string& jzsq, const std::string& extra) {
    try {
        auto config = KestraSysConfig();
        if (config && config->ReadString("individuation", "sRdcj", "1") == "0") return;
        const std::string body = BuildHotSpotBody(menuName, funcCode, funcName, qssq, jzsq, extra);
        const std::string params = SetParamValue("", "gatherData", body);
        const std::string sender = WhoIsUsing().sender;
        auto update = modulelib::GetQNEnvUpdateObject();
        if (!update) throw rtl::Exception("没有数据上报对象");
        if (!update->SendData(kHotSpotService, params, sender, kHotSpotProductCode))
            throw rtl::Exception("数据上报失败（" + funcName + "）");
    } catch (const std::exception& e) {
        ErrorLog(std::string("热点采集出错-->") + e.what(), "RecordHotSpot");
    }
}

}  // namespace frame
