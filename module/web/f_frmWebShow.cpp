#include "web/f_frmWebShow.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <modulelib/ModuleLib.h>
#include <rtl/SysUtils.h>

#include "frame/AgentCompanyInfo.h"
#include "frame/DebugLog.h"
#include "frame/FileDES.h"
#include "frame/GlobalSettings.h"
#include "frame/ParamListOps.h"
#include "frame/ParamStrings.h"
#include "frame/ServiceLib.h"
#include "frame/f_HeronMgr.h"
#include "web/WebGuard.h"

namespace web {

namespace {

std::string CompanyValue(const char* name) { return frame::TModuleParamList(modulelib::GetCurCompanyInfo()).GetString(name, ""); }
std::string UserValue(const char* name) { return frame::TModuleParamList(modulelib::GetCurUserInfo()).GetString(name, ""); }

}  // namespace

std::string OrderedJson(const std::vector<std::pair<std::string, std::string>>& members) {
    std::string out = "{";
    for (std::size_t i = 0; i < members.size(); ++i)
        out += (i ? "," : "") + JsStringLiteral(members[i].first) + ":" + JsStringLiteral(members[i].second);
    return out + "}";
}

std::string UrlEncode(const std::string& text, bool blankAsPlus) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_') {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += blankAsPlus ? "+" : "%20";
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string DesEcbPkcs5(const std::string& text, const std::string& key) {
    std::string k = key.substr(0, 8);
    k.resize(8, '\0');
    const frame::TDes des(k);
    std::string data = text;
    const std::size_t pad = 8 - data.size() % 8;
    data.append(pad, static_cast<char>(pad));
    std::string out(data.size(), '\0');
    for (std::size_t i = 0; i < data.size(); i += 8)
        des.EncryptBlock(reinterpret_cast<const uint8_t*>(data.data() + i), reinterpret_cast<uint8_t*>(&out[i]));
    return out;
}

std::string EncryptWebParam(const std::string& text) {
    const std::string key = modulelib::GetSubAppSysConfigParam(modulelib::GetCurSubAppCode(), "WEBHOST", "WebParamKey",
                                                               kDefaultWebParamKey);
    return UrlEncode(frame::BaseFuncManager()->EncodeText(DesEcbPkcs5(text, key)), false);
}

bool ReadSoftVerInfo(const std::string& subAppCode, std::string& image, std::string& name, int32_t& color) {
    image.clear();
    name.clear();
    std::string productType;
    if (const auto* info = modulelib::GetpSubAppInfo(modulelib::GetCurSubAppCode()); info && info->Params)
        productType = frame::TModuleParamList(info->Params).GetString("ProductType", "");
    if (productType.empty()) productType = "default";
    const std::string fallback =
        modulelib::GetSubAppSysConfigParam(subAppCode, "SoftVerInfo", "default", "image\\userLeve001.png,未知版本");
    const std::string value = modulelib::GetSubAppSysConfigParam(subAppCode, "SoftVerInfo", productType, fallback);
    color = 16777215;
    const std::size_t comma = value.find(',');
    if (comma != std::string::npos) {
        image = value.substr(0, comma);
        const std::string rest = rtl::Trim(value.substr(comma + 1));
        const std::size_t second = rest.find(',');
        if (second != std::string::npos) {
            name = rest.substr(0, second);
            color = rtl::StrToIntDef(rtl::Trim(rest.substr(second + 1)), 16777215);
        } else {
            name = rest;
        }
    } else {
        image = rtl::Trim(value);
    }
    return !image.empty() || !name.empty();
}

TfrmWebShow::TfrmWebShow(vcl::TComponent* AOwner) : controls::Tfrm_CustomEx(AOwner) {
    SetCaption("frmWebShow");
    SetColor(vcl::clWindow);
    OnShow = [this](vcl::TObject* s) { FormShow(s); };
    OnActivate = [this](vcl::TObject* s) { FormActivate(s); };
    pnlArea = new vcl::TPanel(this);
    pnlArea->SetName("pnlArea");
    pnlArea->SetParent(this);
    pnlArea->SetAlign(vcl::TAlign::alClient);
    pnlArea->SetBevelOuter(vcl::TBevelCut::bvNone);
    pnlArea->SetColor(vcl::clWhite);
    pnlArea->SetCaption("");
    FSubAppCode.clear();
    PageKind = kPageServiceSite;
}

TfrmWebShow::~TfrmWebShow() = default;

void TfrmWebShow::FormCreate(vcl::TObject* Sender) {
    controls::Tfrm_CustomEx::FormCreate(Sender);
    ShownAsPage = true;
}

std::string TfrmWebShow::GetSubAppCode() {
    if (FSubAppCode.empty()) FSubAppCode = modulelib::GetCurSubAppCode();
    return FSubAppCode;
}

std::string TfrmWebShow::CurrentTaxNo() const { return CompanyValue("QYSBH"); }

std::string TfrmWebShow::ServiceSiteJson() {
    const std::string taxType = frame::GetParamValue(Params, "taxType");
    std::string image, memberName;
    int32_t color = 0;
    if (!ReadSoftVerInfo(GetSubAppCode(), image, memberName, color)) memberName.clear();
    return OrderedJson({
        {"nsrsbh", CompanyValue("QYSBH")},
        {"areaCode", (modulelib::GetCurCompanyAreaCode() + "0000").substr(0, 4)},
        {"name", UserValue("name")},
        {"memberName", memberName},
        {"position", UserValue("position")},
        {"phone", UserValue("phone")},
        {"email", UserValue("email")},
        {"yhlx", "0"},
        {"yhtz", ""},
        {"business", CompanyValue("business")},
        {"taxType", taxType},
        {"ywlx", BusinessType},
    });
}

std::string TfrmWebShow::BuildServiceSiteUrl() {
    const std::string data = EncryptWebParam(ServiceSiteJson());
    const std::string url =
        modulelib::GetSubAppSysConfigParam(GetSubAppCode(), "WEBHOST", "BaseUrl", "https://service.corvane.invalid/client/entry?data=") +
        data;
    modulelib::WriteLog("[Frmwebshow_SYW]" + UrlForLog(url));
    return url;
}

void TfrmWebShow::OpenInHostBrowser(const std::string& url, bool useIe, const std::string& openParams, bool withCallback) {
    if (withCallback && !FPageLink)
        FPageLink = std::make_unique<THostBrowserEventLink>(
            [this](rtl::IInterface* s, int32_t id, std::string& p, const std::string& n) { OnPageEvent(s, id, p, n); });
    frame::IncMultiProcWebBrowser(pnlArea, url, useIe, openParams, withCallback ? FPageLink->Code() : nullptr,
                                  withCallback ? FPageLink->Data() : nullptr);
}

void TfrmWebShow::OpenServiceSitePage() {
    BusinessType = frame::GetParamValue(Params, "ywlx");
    const std::string useCef = modulelib::GetSubAppSysConfigParam(GetSubAppCode(), "WEBHOST", "UseCEF", "0");
    OpenInHostBrowser(BuildServiceSiteUrl(), useCef != "1", "OpenMode=1", true);
    OpenedTaxNo = CurrentTaxNo();
}

void TfrmWebShow::OpenPolicyQueryPage() {
    // The enciphered text of the current company and user.
    const std::string url = PageBaseUrl + frame::GetAgentCompanyInfo();
    modulelib::WriteLog("[Frmwebshow_czdq]" + UrlForLog(url));
    OpenInHostBrowser(url, true, "OpenMode=1;HideWebBoarder=2", true);
    OpenedTaxNo = CurrentTaxNo();
}

void TfrmWebShow::OpenRightsPage() {
    const std::string taxNo = CompanyValue("QYSBH");
    const std::string json = OrderedJson({{"nsrsbh", taxNo}, {"dssh", taxNo}, {"shxydm", taxNo},
                                          {"nsrmc", CompanyValue("QYMC")}, {"khid", ""},
                                          {"areacode", modulelib::GetQNStaticParam("areaCode")}});
    std::string base = "https://edu.corvane.invalid/rights/login?data=";
    try {
        base = frame::KestraSysConfig()->ReadString("WEBHOST", "RightsUrl", base);
    } catch (const std::exception& e) {
        frame::LogException(e, "TfrmWebShow.OpenRightsPage");
    }
    const std::string url = base + EncryptWebParam(json);
    frame::Trace("[TfrmWebShow.OpenRightsPage]" + UrlForLog(url));
    OpenInHostBrowser(url, false, "OpenMode=1", false);
    OpenedTaxNo = taxNo;
}

void TfrmWebShow::EmbedInParent(const std::string& url) {
    if (ModuleToolbar) ModuleToolbar->Hide();
    const std::string openParams = frame::SetParamValue("", "ShowPageControl", "0");
    modulelib::ModuleWebShow(pnlArea, url, false, 0, 0, 0, 0, 800, 600, 1, 0, 0, openParams);
}

void TfrmWebShow::OnPageEvent(rtl::IInterface* Sender, int32_t, std::string& EventParams, const std::string& EventName) {
    if (EventName != "OnDocumentComplete" || DocumentCompleteScript.empty()) return;
    if (auto intf = rtl::Supports<IProcBrowserIntf>(Sender, IID_IProcBrowserIntf))
        intf->ExecuteJavaScript(EventWebId(EventParams), DocumentCompleteScript);
}

void TfrmWebShow::OnCloseEvent(rtl::IInterface*, int32_t EventId, std::string&, const std::string&) {
    if (EventId == kEventCloseHostForm) Close();
}

void TfrmWebShow::FormShow(vcl::TObject*) {
    if (ShownAsPage) frame::GetHeronMgr().RegisterHeron();
    else frame::GetHeronMgr().UnregisterHeron();
}

void TfrmWebShow::FormActivate(vcl::TObject*) {
    if (OpenedTaxNo.empty() || OpenedTaxNo == CurrentTaxNo()) return;
    switch (PageKind) {
    case kPagePolicyQuery: OpenPolicyQueryPage(); break;
    case kPageRights: OpenRightsPage(); break;
    default: OpenServiceSitePage(); break;
    }
}

}  // namespace web
