#include "web/f_frmwebTirvoToLumaz.h"

#include <sys/utsname.h>

#include <modulelib/ModuleLib.h>
#include <rtl/SysUtils.h>
#include <win/Paths.h>
#include <win/Registry.h>

#include "frame/DebugLog.h"
#include "frame/GlobalSettings.h"
#include "frame/ParamStrings.h"
#include "frame/ProcessUtils.h"
#include "frame/ServiceLib.h"
#include "web/HttpTransport.h"
#include "web/WebGuard.h"
#include "web/u_cefInterface2623.h"

namespace web {

bool IsWindows64() {
    // A 32-bit build on a 64-bit kernel is what the emulation layer means.
    if (sizeof(void*) != 4) return false;
    utsname u{};
    if (::uname(&u) != 0) return false;
    const std::string m = u.machine;
    return m == "x86_64" || m == "aarch64" || m == "ia64";
}

std::string GetIEVersion() {
    win::TRegistry reg(win::HKEY_LOCAL_MACHINE);
    if (!reg.OpenKeyReadOnly("Software\\Microsoft\\Internet Explorer")) return "";
    if (reg.ValueExists("svcVersion")) return reg.ReadString("svcVersion");
    if (reg.ValueExists("Version")) return reg.ReadString("Version");
    return "";
}

std::optional<int> BrowserEmulationValue(const std::string& version) {
    const std::size_t dot = version.find('.');
    const std::string major = rtl::Trim(dot == std::string::npos ? version : version.substr(0, dot));
    int n = 0;
    if (!rtl::TryStrToInt(major, n)) return std::nullopt;
    if (n < 8) return 7000;
    switch (n) {
    case 8: return 8000;
    case 9: return 9000;
    case 10: return 10000;
    case 11: return 11001;
    default: return std::nullopt;
    }
}

bool SetBrowserEmulation(const std::string& exeName, bool windows64) {
    try {
        const auto value = BrowserEmulationValue(GetIEVersion());
        if (!value) return false;
        win::TRegistry reg(win::HKEY_LOCAL_MACHINE);
        if (!reg.OpenKey(windows64 ? kEmulationKey64 : kEmulationKey, true)) return false;
        reg.WriteInteger(exeName, *value);
        return true;
    } catch (const std::exception& e) {
        frame::LogException(e, "SetBrowserEmulation");
        return false;
    }
}

bool SetBrowserEmulation() { return SetBrowserEmulation(win::ExtractFileName(frame::HostExeFileName()), IsWindows64()); }

std::string UpdaterProgram() {
    return modulelib::GetSubAppPath("B1") + "Startup/Kestra2Update/Kestra2Update";
}

TfrmwebTirvoToLumaz::TfrmwebTirvoToLumaz(vcl::TComponent* AOwner) : controls::Tf_frmKSBase(AOwner) {
    SetCaption("frmwebTirvoToLumaz");
    OnShow = [this](vcl::TObject* s) { FormShow(s); };
    wbTIRVOtoLUMAZ = vcl::Create<TCefWebBrowser2623>(this);
    wbTIRVOtoLUMAZ->SetName("wbTIRVOtoLUMAZ");
    wbTIRVOtoLUMAZ->SetParent(this);
    wbTIRVOtoLUMAZ->SetBounds(0, 27, 912, 415);
    wbTIRVOtoLUMAZ->SetAlign(vcl::TAlign::alClient);
    wbTIRVOtoLUMAZ->bHideToolBar = true;
    wbTIRVOtoLUMAZ->bHidePageControl = true;
    wbTIRVOtoLUMAZ->OpenMode = 0;
}

TfrmwebTirvoToLumaz::~TfrmwebTirvoToLumaz() { ReleaseButtons(); }

void TfrmwebTirvoToLumaz::FormCreate(vcl::TObject* Sender) {
    controls::Tf_frmKSBase::FormCreate(Sender);
    EmulationSet = SetBrowserEmulation();
    DocEvent = std::make_unique<TDHTMLEvent>();
    DocEvent->OnEvent = [this](TDHTMLEvent*) { RunUpdater(); };
    DocEventDown = std::make_unique<TDHTMLEvent>();
    DocEventDown->OnEvent = [this](TDHTMLEvent*) { RunUpdater(); };
    wbTIRVOtoLUMAZ->WebBrowserEvent = [this](rtl::IInterface* s, int32_t id, std::string& p, const std::string& n) {
        OnBrowserEvent(s, id, p, n);
    };
}

void TfrmwebTirvoToLumaz::FormDestroy(vcl::TObject* Sender) {
    controls::Tf_frmKSBase::FormDestroy(Sender);
    ReleaseButtons();
}

void TfrmwebTirvoToLumaz::ReleaseButtons() {
    // The page may outlive the form: the sinks leave its slots before they go.
    if (FLayout && FLayout->Document()) {
        for (const char* id : {"updateUp", "updateDown"}) {
            auto held = FLayout->Document()->GetHandler(id, "onclick");
            if (held && (held.get() == DocEvent.get() || held.get() == DocEventDown.get()))
                FLayout->Document()->SetHandler(id, "onclick", nullptr);
        }
    }
    FLayout.reset();
}

void TfrmwebTirvoToLumaz::FormShow(vcl::TObject*) {
    const std::string activity = modulelib::GetSysConfigParam("WEBHOST", "ActivityUrl", kDefaultActivityUrl);
    if (PageUrl.empty()) PageUrl = activity;
    frame::Trace("[frmwebTirvoToLumaz]" + UrlForLog(PageUrl));
    wbTIRVOtoLUMAZ->SetUrl(PageUrl);
}

void TfrmwebTirvoToLumaz::OnBrowserEvent(rtl::IInterface*, int32_t, std::string& EventParams, const std::string& EventName) {
    if (EventName != "OnDocumentComplete") return;
    WireUpdateButtons(frame::GetParamValue(EventParams, "URL"));
}

int TfrmwebTirvoToLumaz::WireUpdateButtons(const std::string& url) {
    const std::string activity = modulelib::GetSysConfigParam("WEBHOST", "ActivityUrl", kDefaultActivityUrl);
    if (!SameOrigin(url, activity)) {
        frame::Trace("[frmwebTirvoToLumaz]更新按钮未接入，页面不属于活动站点：" + UrlForLog(url));
        return 0;
    }
    auto doc = wbTIRVOtoLUMAZ->Document();
    if (!doc) return 0;
    FLayout = std::make_unique<THtmlLayout>(doc.get());
    int wired = 0;
    const std::pair<const char*, TDHTMLEvent*> buttons[] = {{"updateUp", DocEvent.get()}, {"updateDown", DocEventDown.get()}};
    for (const auto& [id, sink] : buttons) {
        bool found = false;
        FLayout->GetElementValue(id, &found);
        if (!found) continue;
        auto previous = doc->GetHandler(id, "onclick");
        if (previous.get() == sink) continue;
        sink->PreviousHandler = previous;
        if (doc->SetHandler(id, "onclick", sink)) ++wired;
    }
    return wired;
}

bool TfrmwebTirvoToLumaz::RunUpdater() {
    const std::string program = UpdaterProgram();
    if (!win::FileExists(program) || !win::IsPathInside(program, modulelib::GetAppPath())) {
        frame::Trace("[frmwebTirvoToLumaz]升级程序不存在：" + program);
        return false;
    }
    std::string message;
    return frame::Run(program, message, 1, false, nullptr, nullptr, nullptr, "tirvo") == 0;
}

}  // namespace web
