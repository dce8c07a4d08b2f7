#include "web/WebEntries.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <QJsonDocument>
#include <QJsonObject>

#include <vcl/Forms.h>

#include <modulelib/ModuleLib.h>
#include <rtl/SysUtils.h>
#include <win/Library.h>
#include <win/Paths.h>

#include "frame/DebugLog.h"
#include "frame/FileDES.h"
#include "frame/ParamStrings.h"
#include "frame/ProcessUtils.h"
#include "frame/ProxyInfo.h"
#include "frame/ServiceLib.h"
#include "frame/f_MainViewEntry.h"
#include "frame/f_RdcjHotSpot.h"
#include "web/HttpTransport.h"
#include "web/WebCipher.h"
#include "web/f_frmWebBrowser.h"
#include "web/f_frmWebShow.h"
#include "web/f_frmwebTirvoToLumaz.h"
#include "web/u_cefInterface2623.h"

namespace web {

namespace fs = std::filesystem;

namespace {

// The programs' own values, kept as the defaults of their settings.
constexpr const char* kDefaultMfyySecret = "q7m2x9ka";
constexpr const char* kDefaultJdjrKey = "Jd7#Fin2Lz9@Qp4w";
constexpr const char* kDefaultPolicyUrl = "https://policy.corvane.invalid/zcfg/login.html?dlxx=";
constexpr const char* kDefaultJfscUrl = "https://mall.corvane.invalid/login";
constexpr const char* kDefaultJdjrPage = "https://points.corvane.invalid/syhd/product";
constexpr const char* kDefaultInstallerUrl = "https://download.corvane.invalid/ceflib/CefComponentSetup";
constexpr const char* kInstallerFile = "CefComponentSetup";

std::string Trimmed(const std::string& s) { return rtl::Trim(s); }

std::string UserItem(const char* name) { return Trimmed(modulelib::GetParamListString(modulelib::GetCurUserInfo(), name)); }

// A new web-page form handed to the host in parent.
TfrmWebShow* NewHostedPage(win::HWND appHandle, vcl::TWinControl* parent, const std::string& params) {
    frame::SetModuleAppHandle(appHandle);
    auto* form = controls::Tfrm_Custom::Create<TfrmWebShow>(&vcl::Application());
    modulelib::ModuleFormShowProc(parent, form, params, 0, 0, 0, 1);
    return form;
}

// The usage hot spot of a channel: the page's caption as its menu.
void RecordChannel(TfrmWebShow* form) {
    const std::string caption = form && form->HostPage ? form->HostPage->Caption : std::string();
    frame::RecordHotSpot(caption, "", "频道切换");
}

// Opens url in the form's panel with the host program's browser.
void OpenChannel(TfrmWebShow* form, const std::string& url, const char* tag) {
    modulelib::WriteDebugLog(std::string("[") + tag + "]" + UrlForLog(url));
    frame::IncMultiProcWebBrowser(form->pnlArea, url, false, "OpenMode=1", nullptr, nullptr);
    RecordChannel(form);
}

void Info(const std::string& text) { frame::UIService()->InfoBox(text, ""); }

bool WriteFileOnce(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return out.good() && ::chmod(path.c_str(), S_IRWXU) == 0;
}

HttpAnswer Fetch(const std::string& url) {
    HttpExchange ex;
    ex.Url = url;
    ex.TotalTimeoutMs = 120000;
    frame::TProxyInfor proxy;
    frame::LoadProxyInfo(frame::kPortalProxySection, "", proxy);
    ex.Proxy = frame::ProxyForRequests(proxy);
    return Perform(ex);
}

bool IsHttps(const std::string& url) { return rtl::LowerCase(url.substr(0, 8)) == "https://"; }

}  // namespace

// ---- settings ----

std::string SubAppWebSetting(const std::string& key, const std::string& def) {
    return modulelib::GetSubAppSysConfigParam(modulelib::GetCurSubAppCode(), "WEBHOST", key, def);
}

std::string ProductWebSetting(const std::string& key, const std::string& def) {
    return frame::KestraSysConfig()->ReadString("WEBHOST", key, def);
}

// ---- WebShow.cfg ----

frame::TWebPluginOptions ReadWebShowConfig(const std::string& file) {
    frame::TWebPluginOptions o;
    frame::ReadWebPluginOptions(file, o);
    const std::pair<std::string*, const char*> defaults[] = {
        {&o.online, "0"},    {&o.openmode, "webkit"},  {&o.showmodal, "0"},       {&o.ctrtype, "0"},
        {&o.openstate, "1"}, {&o.needclear, "0"},      {&o.showpagecontrol, "1"}, {&o.activeRef, "1"},
    };
    for (const auto& [value, def] : defaults)
        if (value->empty()) *value = def;
    return o;
}

std::string WebShowParams(const std::string& params, const frame::TWebPluginOptions& o) {
    std::string text = params;
    const std::pair<const char*, std::string> items[] = {
        {"openMode", o.openmode},     {"online", o.online},     {"showmodal", o.showmodal},
        {"modalSize", o.modalsize},   {"syncFuncs", o.syncfuncnames}, {"ctrType", o.ctrtype},
        {"NeedClear", "1"},           {"OpenState", o.openstate}, {"ShowPageControl", o.showpagecontrol},
    };
    for (const auto& [name, value] : items) text = frame::SetParamValue(text, name, value);
    if (frame::GetParamValue(text, "activeRef").empty()) text = frame::SetParamValue(text, "activeRef", "1");
    return text;
}

// ---- pieces of the channel addresses ----

std::string MfyyArea(const std::string& area) {
    if (area.empty()) return area;
    if (area.size() > 6) return area.substr(0, 6);
    return area + std::string(6 - area.size(), '0');
}

std::string MfyySign(const std::string& secret, int64_t timestampMs) {
    return frame::Md5HexUpper("appSecret=" + secret + "&timestamp=" + std::to_string(timestampMs));
}

std::string MfyyUrl(const std::string& base, const std::string& area, int64_t timestampMs, const std::string& secret) {
    return base + MfyyArea(area) + "&timestamp=" + std::to_string(timestampMs) + "&sign=" + MfyySign(secret, timestampMs);
}

int64_t UnixMillisNow() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string PadAreaCode(const std::string& area) {
    return area.size() >= 6 ? area : area + std::string(6 - area.size(), '0');
}

std::string JdjrCipher(const std::string& json, const std::string& key) {
    std::string bytes;
    if (!frame::Aes128Ecb(json, key, true, bytes)) return "";
    return HexUpper(bytes);
}

std::string XcsData(const std::string& json) { return UrlEncode(Base64Encode(json), false); }

std::string ChangShRunParams(const std::string& funcCode) {
    std::string run;
    if (funcCode == "84001-95^xjgssb" || funcCode == "84001-95^xjgswt" || funcCode == "56009-23")
        run = "funccode=" + funcCode + ";";
    return run + "HideMenu=1";
}

// ---- the installer ----

bool InstallBrowserComponent(const std::string& url, const std::string& sha256, const std::string& sigUrl,
                             const std::string& publicKeyPem, std::string& error) {
    if (!IsHttps(url)) {
        error = "组件下载地址不是https地址";
        return false;
    }
    if (rtl::Trim(sha256).empty() && (rtl::Trim(publicKeyPem).empty() || !IsHttps(sigUrl))) {
        error = "未配置组件的校验值";
        return false;
    }
    const HttpAnswer answer = Fetch(url);
    if (!answer.Ok() || answer.Status != 200 || answer.Body.empty()) {
        error = "组件下载失败：" + (answer.Ok() ? "HTTP " + std::to_string(answer.Status) : answer.ErrorText);
        return false;
    }
    // The check is made on the bytes that are written, into a folder only
    // this user can enter, and that very file is started.
    if (!rtl::Trim(sha256).empty()) {
        if (Sha256Hex(answer.Body) != rtl::LowerCase(rtl::Trim(sha256))) {
            error = "组件校验失败（SHA-256不符）";
            return false;
        }
    } else {
        const HttpAnswer sig = Fetch(sigUrl);
        if (!sig.Ok() || sig.Status != 200 || !VerifySha256Signature(publicKeyPem, answer.Body, sig.Body)) {
            error = "组件校验失败（签名不符）";
            return false;
        }
    }
    frame::EnsureHostTempFolder();
    std::string tmpl = modulelib::GetAppPath() + "Temp/component-XXXXXX";
    if (!::mkdtemp(tmpl.data())) {
        error = "无法创建组件的临时目录";
        return false;
    }
    const std::string folder = tmpl;
    const std::string file = folder + "/" + kInstallerFile;
    bool ok = false;
    if (!WriteFileOnce(file, answer.Body)) {
        error = "组件保存失败";
    } else {
        std::string message;
        const int rc = frame::RunElevated(file, message, 0, true, nullptr, nullptr, nullptr, "");
        ok = rc == 0;
        if (!ok) error = "组件安装失败：" + std::to_string(rc) + " " + message;
    }
    std::error_code ec;
    fs::remove_all(folder, ec);
    return ok;
}

// ---- entry points ----

namespace {

bool ShowPolicyQuery(win::HWND appHandle, vcl::TWinControl* parent, const std::string& params, const char* key) {
    TfrmWebShow* form = NewHostedPage(appHandle, parent, params);
    form->PageBaseUrl = SubAppWebSetting(key, kDefaultPolicyUrl);
    form->PageKind = kPagePolicyQuery;
    form->OpenPolicyQueryPage();
    return true;
}

}  // namespace

bool ShowZCFGcxForm(win::HWND appHandle, vcl::TWinControl* parent, const std::string& params) {
    return ShowPolicyQuery(appHandle, parent, params, "CzdqUrl");
}

bool ShowZCFGSIGForm(win::HWND appHandle, vcl::TWinControl* parent, const std::string& params) {
    return ShowPolicyQuery(appHandle, parent, params, "CzdqSigUrl");
}

bool LoginToSYW(win::HWND appHandle, vcl::TWinControl* parent, const std::string& params) {
    TfrmWebShow* form = NewHostedPage(appHandle, parent, params);
    form->Params = params;
    form->PageKind = kPageServiceSite;
    form->OpenServiceSitePage();
    return true;
}

bool LoginToSYWAs(win::HWND appHandle, vcl::TWinControl* parent, frame::THostParamBuffer& params,
                  const std::string& businessType) {
    const std::string text = frame::SetParamValue(params.Text(), "ywlx", businessType);
    if (!params.Write(text)) return false;
    return LoginToSYW(appHandle, parent, text);
}

bool ToWebChannel(win::HWND appHandle, const std::string& settingKey, frame::THostParamBuffer& url,
                  frame::THostParamBuffer& funcNames, frame::THostParamBuffer& params) {
    frame::SetModuleAppHandle(appHandle);
    const frame::TWebPluginOptions o = ReadWebShowConfig(modulelib::GetSubAppPath(modulelib::GetCurSubAppCode()) + "WebShow.cfg");
    const std::string text = WebShowParams(params.Text(), o);
    const std::string address = SubAppWebSetting(settingKey, "");
    // All three or none: a text that does not fit leaves every buffer as it was.
    if (!params.Fits(text) || !funcNames.Fits(o.funcnames) || !url.Fits(address)) {
        frame::ErrorLog("频道参数超出调用方缓冲区大小，未写回：" + settingKey, "ToWebChannel");
        return false;
    }
    return params.Write(text) && funcNames.Write(o.funcnames) && url.Write(address);
}

void ToWebXcs(win::HWND appHandle, vcl::TWinControl* parent, const std::string& params) {
    TfrmWebShow* form = NewHostedPage(appHandle, parent, params);
    QJsonObject o;
    o["mobile"] = QString::fromStdString(UserItem("phone"));
    o["areaCode"] = QString::fromStdString(UserItem("areaCode"));
    o["nsrsbh"] = QString::fromStdString(Trimmed(frame::PlatformManager()->GetCurCompanyTaxNo()));
    o["cpdm"] = QString::fromStdString(Trimmed(modulelib::GetSubAppProductCode("B1")));
    o["levelDM"] = "07";
    o["password"] = "";
    o["userName"] = "";
    const std::string json = QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString();
    OpenChannel(form, SubAppWebSetting("XcsUrl", "") + XcsData(json), "ToWebXcs");
}

void ToWebPage(win::HWND appHandle, vcl::TWinControl* parent, const std::string& params, const std::string& key) {
    TfrmWebShow* form = NewHostedPage(appHandle, parent, params);
    OpenChannel(form, SubAppWebSetting(key, ""), key.c_str());
}

void ToWebMFYY(win::HWND appHandle, vcl::TWinControl* parent, const std::string& params) {
    TfrmWebShow* form = NewHostedPage(appHandle, parent, params);
    const std::string secret = SubAppWebSetting("MFYYAppSecret", kDefaultMfyySecret);
    const std::string url = MfyyUrl(SubAppWebSetting("MFYYUrl", ""), modulelib::GetQNStaticParam("areaCode"),
                                    UnixMillisNow(), secret);
    OpenChannel(form, url, "ToWebMFYY");
}

void ToRights(win::HWND appHandle, vcl::TWinControl* parent, const std::string& params) {
    TfrmWebShow* form = NewHostedPage(appHandle, parent, params);
    form->PageKind = kPageRights;
    form->OpenRightsPage();
}

void ToJFSC(win::HWND appHandle) {
    frame::SetModuleAppHandle(appHandle);
    const std::string url = ProductWebSetting("ToJFSCUrl", kDefaultJfscUrl);
    vcl::Owned<Tfrm_WebBrowser> dlg(Tfrm_WebBrowser::Create<Tfrm_WebBrowser>(nullptr));
    dlg->SetCaption("积分商城");
    dlg->sbtn_Max->SetVisible(true);
    dlg->pnl_bottom->Hide();
    dlg->SetHeight(640);
    dlg->SetWidth(930);
    Tfrm_WebBrowser::EmbedWebPage(dlg.get(), url, "积分商城");
    dlg->ShowModal();
}

void ToJDJR(win::HWND appHandle, vcl::TWinControl* parent, const std::string& params) {
    frame::SetModuleAppHandle(appHandle);
    auto platform = frame::PlatformManager();
    const std::string taxNo = Trimmed(platform->GetCurCompanyTaxNo());
    const std::string name = platform->GetCurCompanyName();
    frame::RecordHotSpot("京东金融", "京东金融", "京东金融", "", "", OrderedJson({{"sh", taxNo}, {"qymc", name}}));

    // The browser component: the library in the application's browser folder.
    if (!win::FileExists(modulelib::GetAppPath() + "CefLib/" + win::LibraryFileName("QNIBrowser2623.dll"))) {
        auto progress = frame::UIService()->ProgressView();
        progress->ShowText("请稍候，正在获取相关组件...");
        std::string error;
        const bool installed = InstallBrowserComponent(
            ProductWebSetting("JDJRInstallerUrl", kDefaultInstallerUrl), ProductWebSetting("JDJRInstallerSha256", ""),
            ProductWebSetting("JDJRInstallerSigUrl", ""), ProductWebSetting("JDJRInstallerPublicKey", ""), error);
        progress->Hide();
        if (!installed) {
            frame::ErrorLog(error, "ToJDJR");
            Info(kNoComponent);
            return;
        }
    }
    std::string info;
    if (frame::PlatformCompanyManager()->GetCompanyInfo(taxNo, info) != 0) {
        Info(kNoCompany);
        return;
    }
    const QJsonObject company = QJsonDocument::fromJson(QByteArray::fromStdString(info)).object();
    const std::string json = OrderedJson({
        {"userId", company.value("userId").toVariant().toString().toStdString()},
        {"nsrsbh", taxNo},
        {"userName", name},
        {"areaCode", PadAreaCode(Trimmed(platform->GetAreaCode()))},
        {"shxydm", ""},
        {"rjcpmc", "兰申通V1.0"},
        {"rjcpdm", "12450700080000"},
        {"rjcpbb", "V1.2.000"},
    });
    const std::string data =
        UrlEncode(frame::BaseFuncManager()->EncodeText(JdjrCipher(json, ProductWebSetting("JDJRKey", kDefaultJdjrKey))));
    if (!win::FileExists(StandaloneBrowserProgram())) return;
    const std::string url = ProductWebSetting("JDJRUrl", kDefaultJdjrPage) + "?data=" + data;
    modulelib::WriteDebugLog("[ToJDJR]" + UrlForLog(url));
    TfrmWebShow* form = NewHostedPage(appHandle, parent, params);
    TCefWebBrowser2623* browser = CreateBrowserControl(
        form->pnlArea, false, "", "",
        [form](rtl::IInterface* s, int32_t id, std::string& p, const std::string& n) { form->OnCloseEvent(s, id, p, n); },
        /*hidePageControl=*/true, /*hideHeadBar=*/true, /*hideNativate=*/false, /*hideStatusBar=*/true,
        /*hideToolBar=*/true, /*openMode=*/0);
    if (browser) browser->SetUrl(url);
}

void ToChangSh_FirstEnter(win::HWND appHandle, const std::string& params) {
    frame::SetModuleAppHandle(appHandle);
    auto platform = frame::PlatformManager();
    if (Trimmed(platform->GetCurCompanyTaxNo()).empty()) {
        std::string none;
        modulelib::ExecuteFuncEx("B1", "B1001-10", none);
        if (Trimmed(platform->GetCurCompanyTaxNo()).empty()) return;
    }
    const std::string funcCode = frame::GetParamValue(params, "FuncCode_Kestra");
    std::string viewApp = frame::GetParamValue(params, "ViewAppCode");
    if (viewApp.empty()) viewApp = "B1";
    if (funcCode.empty()) {
        Info(kBadFuncCode);
        return;
    }
    std::string run = ChangShRunParams(funcCode);
    modulelib::ExecuteFuncEx(viewApp, funcCode, run);
}

bool ToKestratoLumaz(win::HWND appHandle, vcl::TWinControl* parent, const std::string& params) {
    frame::SetModuleAppHandle(appHandle);
    const std::string url = ProductWebSetting("KestratoLumazUrl", "");
    if (url.empty()) {
        Info(kNoChannelUrl);
        return true;
    }
    frame::RecordHotSpot("兰申2.0", "", "频道切换");
    auto* form = controls::Tfrm_Custom::Create<TfrmwebTirvoToLumaz>(&vcl::Application());
    form->PageUrl = url;
    modulelib::ModuleFormShowProc(parent, form, params, 0, 0, 0, 1);
    return true;
}

}  // namespace web
