#include "frame/f_MainViewEntry.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstring>
#include <vector>

#include <rtl/Clock.h>
#include <rtl/SysUtils.h>
#include <vcl/Forms.h>
#include <win/CodePage.h>
#include <win/Paths.h>
#include <win/Shell.h>

#include "company/f_DataSafeSetPhone.h"
#include "company/f_Register.h"
#include "company/f_frmChangeCompany.h"
#include "controls/BalloonPopup.h"
#include "controls/ProgressCake.h"
#include "controls/f_KSBaseForm.h"
#include "frame/DebugLog.h"
#include "frame/FileDES.h"
#include "frame/GlobalSettings.h"
#include "frame/ParamStrings.h"
#include "frame/ProcessUtils.h"
#include "frame/ServiceLib.h"
#include "frame/f_AddSSDXZQH.h"
#include "frame/f_AutoImport.h"
#include "frame/f_CloudAutoBack.h"
#include "frame/f_CompanyMgr.h"
#include "frame/DBCompany.h"
#include "frame/f_ConfirmDlg.h"
#include "frame/f_HeronMgr.h"
#include "frame/f_MainViewObject.h"
#include "frame/f_RdcjHotSpot.h"
#include "frame/f_ShowGuidLHB.h"
#include "home/f_HomePage.h"
#include "home/f_frmSbZbWarnAndShortCut.h"
#include "web/OnlineLogin.h"
#include "web/WinHttpClient.h"

namespace frame {

namespace {

// The library's load step runs from the module's constructor, which may come
// before the dynamic initialisers of this unit: everything here is constant-
// initialised (or built on first use).
TModuleFlags gFlags;
bool gLoadFailed = false;
bool gDomainsRegistered = false;
bool gConfigLoaderInstalled = false;
bool gNativeHandlersInstalled = false;
win::HWND gAppHandle = nullptr;

// The module's forms that are still alive: freed at unload, so that no form
// of the module's classes outlives its code.
class TModuleFormList final : public vcl::TComponent {
public:
    TModuleFormList() : vcl::TComponent(nullptr) {}
    void Add(vcl::TComponent* form) {
        if (!form || std::find(forms_.begin(), forms_.end(), form) != forms_.end()) return;
        form->FreeNotification(this);
        forms_.push_back(form);
    }
    void FreeAll() {
        while (!forms_.empty()) {
            vcl::TComponent* form = forms_.back();
            forms_.pop_back();
            form->RemoveFreeNotification(this);
            form->Free();
        }
    }

protected:
    void Notification(vcl::TComponent* c, vcl::TOperation op) override {
        vcl::TComponent::Notification(c, op);
        if (op == vcl::TOperation::opRemove) forms_.erase(std::remove(forms_.begin(), forms_.end(), c), forms_.end());
    }

private:
    std::vector<vcl::TComponent*> forms_;
};

TModuleFormList* gForms = nullptr;

void TrackForm(vcl::TComponent* form) {
    if (!gForms) gForms = vcl::Create<TModuleFormList>();
    gForms->Add(form);
}

const char* const kFiveChannels[] = {"CHANL-QYSDS", "CHANL-GSSB", "CHANL-GSSBGD", "CHANL-HSQJ", "CHANL-WSRZ"};

bool IsRememberedChannel(const std::string& id) {
    return std::any_of(std::begin(kFiveChannels), std::end(kFiveChannels), [&](const char* c) { return id == c; });
}

servicelib::TNameValues Pairs(std::initializer_list<std::string> items) { return servicelib::TNameValues(items); }

// The old-edition notice of the home page subsystem, with the zeroed reply
// buffer of 10,000 bytes the export expects.
void CallSbZbWarn(win::HWND hostWindow) {
    std::vector<char> reply(10000, '\0');
    char* p = reply.data();
    ShowSbZbWarnAndShortCut(hostWindow, 0, &p);
}

std::string LauncherFileName() { return ReadSysConfig("individuation", "LauncherFileName", "KestraLauncher"); }

// Enables the host's main frame again when the stop ends other than by success.
class TMainFrameDisable {
public:
    explicit TMainFrameDisable(win::HWND frame) : frame_(frame) {
        if (frame_) win::EnableWindow(frame_, false);
    }
    ~TMainFrameDisable() {
        if (frame_ && !kept_) win::EnableWindow(frame_, true);
    }
    void KeepDisabled() { kept_ = true; }

private:
    win::HWND frame_;
    bool kept_ = false;
};

// ---- the configuration loader ----

class TServiceConfigLoader final : public rtl::TInterfaced<rtl::Implements<servicelib::IConfigLoader, servicelib::IID_IConfigLoader>> {
public:

    void LoadConfig(servicelib::IServerDomain* domain, servicelib::IConfigTarget* target, const std::string& uri,
                    bool& handled, const std::string& key) override {
        static const char* const kName = "ServiceConfigLoader";
        if (!domain || !target) return;
        const std::string name = domain->Name();
        if (!rtl::SameText(name, "kestra") && !rtl::SameText(name, "servicelib")) return;
        handled = true;
        const std::string relative = win::ToUnixPath(domain->ConfigPathOf(key));
        if (relative.empty()) {
            ErrorLog(rtl::Format("URI[%s]解析得出的的服务配置文件路径为空！", {uri}), kName);
            return;
        }
        std::string base;
        if (auto* factory = GetServiceFactory())
            if (auto domains = factory->GetDomains()) base = domains->BasePath(uri);
        if (base.empty()) base = domain->BasePath();
        const std::string file = win::ChangeFileExt(win::IncludeTrailingPathDelimiter(base) + relative, ".app");
        if (!win::FileExists(file)) {
            ErrorLog(rtl::Format("URI[%s]指定的服务配置文件[%s]不存在！", {uri, file}), kName);
            return;
        }
        std::string envelope, plain;
        if (!LoadFileText(file, envelope) || DecryptString(envelope, ConfigEnvelopeKey(), plain) != kDesDone) {
            // The service library makes the text the domain's configuration
            // error, so the start reports a damaged file, not a missing provider.
            const std::string text = rtl::Format("服务配置文件[%s]已损坏，解析出错。", {file});
            ErrorLog(text, kName);
            throw std::runtime_error(text);
        }
        if (!target->LoadConfig(win::ExtractFilePath(file), plain.c_str(), plain.size() + 1, 0))
            ErrorLog(rtl::Format("加载URI[%s]指定的服务配置文件[%s]失败:%s", {uri, file, target->ErrorText()}), kName);
    }
};

}  // namespace

// ---- the host's parameter buffer ----

THostParamBuffer::THostParamBuffer(char** address, std::size_t capacity) : address_(address), capacity_(capacity) {
    if (address_ && *address_) text_ = win::AnsiToUtf8(std::string(*address_, strnlen(*address_, capacity_)));
}

bool THostParamBuffer::Fits(const std::string& text) const {
    return address_ && *address_ && capacity_ > 0 && win::Utf8ToAnsi(text).size() + 1 <= capacity_;
}

bool THostParamBuffer::Write(const std::string& text) {
    if (!address_ || !*address_ || capacity_ == 0) {
        ErrorLog("没有可写回参数的缓冲区。", "THostParamBuffer");
        return false;
    }
    const std::string bytes = win::Utf8ToAnsi(text);
    if (bytes.size() + 1 > capacity_) {
        ErrorLog(rtl::Format("传出参数超出缓冲区大小[%d字节]，未写回：%d字节", {int(capacity_), int(bytes.size() + 1)}),
                 "THostParamBuffer");
        return false;
    }
    std::memcpy(*address_, bytes.c_str(), bytes.size() + 1);
    text_ = text;
    return true;
}

// ---- library load and unload ----

void ModuleLoad() {
    EnsureModuleTempFolder();
    EnsureHostTempFolder();
    InitServiceLibFromClass();
    if (GetServiceFactory()) return;
    const std::string folder = modulelib::GetSubAppPath(modulelib::GetCurSubAppCode());
    const std::string path = folder + kServiceLibFile;
    if (folder.empty() || !LoadServiceLib(path)) {
        gLoadFailed = true;
        ErrorLog(std::string(kServiceLibLoadFailed) + "(" + path + ")", "ModuleLoad");
    }
}

void ModuleUnload() {
    try {
        if (GetServiceFactory()) {
            if (gNativeHandlersInstalled) Restful()->SetNativeHandlerCallback({});
            if (gConfigLoaderInstalled)
                if (auto domains = GetServiceFactory()->GetDomains()) domains->SetConfigLoader(nullptr);
        }
    } catch (const std::exception& e) {
        LogException(e, "ModuleUnload");
    }
    gNativeHandlersInstalled = gConfigLoaderInstalled = false;
    // The message list belongs to the service library: released before it goes.
    try {
        FreeMainViewObject();
        FreeCompanyMgr();
        FreeDBService();
        web::ReleaseOnlineLogin();
    } catch (const std::exception& e) {
        LogException(e, "ModuleUnload");
    } catch (...) {
        LogException(std::string("unknown exception"), "ModuleUnload");
    }
    gDomainsRegistered = false;  // they go with the service library
    // Forms can be freed only while the application object exists.
    if (QCoreApplication::instance()) {
        controls::FreeProgressCake();
        controls::FreeBalloonPopup();
    }
    if (gForms && QCoreApplication::instance()) {
        gForms->FreeAll();
        vcl::FreeAndNil(gForms);
    }
    web::ClearWinHttpProxy();
    UnloadServiceLib();
}

bool ModuleLoadFailed() { return gLoadFailed; }

TModuleFlags ModuleFlags() { return gFlags; }

win::HWND ModuleAppHandle() { return gAppHandle; }
void SetModuleAppHandle(win::HWND hwnd) { gAppHandle = hwnd; }

// ---- domains and configuration ----

rtl::ComPtr<servicelib::IConfigLoader> NewServiceConfigLoader() {
    return rtl::ComPtr<servicelib::IConfigLoader>(new TServiceConfigLoader());
}

int InitDomains() {
    if (gDomainsRegistered) return 0;
    try {
        servicelib::IServiceFactory* factory = GetServiceFactory();
        if (!factory) throw rtl::Exception("服务组件未加载");
        auto domains = factory->GetDomains();
        if (!domains) throw rtl::Exception("服务组件没有域名系统");
        domains->SetConfigLoader(NewServiceConfigLoader().get());
        gConfigLoaderInstalled = true;

        const std::string appPath = modulelib::GetAppPath();
        auto platform = domains->AddDomain("qnportal", appPath);
        for (const std::string& code : modulelib::GetALLSubAppCodeList()) {
            const std::string path = modulelib::GetSubAppPath(code);
            const std::string name =
                code == "99" ? "qysds" : rtl::LowerCase(win::ExtractFileName(win::ExcludeTrailingPathDelimiter(path)));
            const std::string relative = appPath.empty() ? path : ReplaceText(path, appPath, "", false);
            if (name.empty() || relative.empty() || path.empty()) continue;
            rtl::ComPtr<servicelib::IServerDomain> domain;
            if (code == "56" || code == "67") {
                platform->InsertDomain(0, name, path);
                domain = platform->DomainAt(0);
            } else {
                domain = platform->AddDomain(name, path);
            }
            if (code == "99" && domain) domain->AddConfigFile("0000", win::ChangeFileExt("ServiceLib.xml", "_qysds.xml"));
        }
        gDomainsRegistered = true;
        return 0;
    } catch (const std::exception& e) {
        LogException(e, "InitDomains");
        return -1;
    }
}

void NativeHandlerRegistrar(servicelib::ISuperObject* flags, servicelib::INativeHandlerRegistry* registry) {
    if (!registry) return;
    using Method = void (TMainViewObject::*)(servicelib::ISuperObject*);
    auto add = [registry](const char* name, Method method) {
        registry->RegisterHandler(name, [name, method](servicelib::ISuperObject* params) {
            try {
                (MainViewObject().*method)(params);
            } catch (const std::exception& e) {
                LogException(e, name);
            } catch (...) {
                LogException(std::string("unknown exception"), name);
            }
        });
    };
    if (flags && flags->S("HasNativeProgress") == "1") {
        add("ShowNativeProgress", &TMainViewObject::ShowNativeProgress);
        add("NotifyNativeProgress", &TMainViewObject::NotifyNativeProgress);
    }
    if (flags && flags->S("HasNativeSplash") == "1") {
        add("ShowSplash", &TMainViewObject::ShowSplash);
        add("ResumeSplash", &TMainViewObject::ResumeSplash);
        add("StopSplash", &TMainViewObject::StopSplash);
    }
    add("ApplicationProcessMessages", &TMainViewObject::ApplicationProcessMessages);
}

// ---- entry points ----

bool InitSubApp(win::HWND hostWindow) {
    if (gFlags.BackendStarted) return true;
    gAppHandle = hostWindow;
    if (InitDomains() != 0) {
        UIService()->MessageBox("初始化系统失败：初始化域名系统失败！");
        return false;
    }
    if (LogHelperAvailable()) MainViewObject().RegisterLogListener();
    auto restful = Restful();
    const bool logging = TraceEnabled();
    restful->SetLogRequests(logging);
    restful->SetLogReplies(logging);
    restful->SetNativeHandlerCallback(&NativeHandlerRegistrar);
    gNativeHandlersInstalled = true;

    auto response = restful->Get(kKestraAppUrl, Pairs({"type", "0"}));
    if (!response->Succeeded()) {
        UIService()->MessageBox("初始化系统失败：启动澜图兰申系统后台失败：" + response->ErrorText());
        return false;
    }
    gFlags.BackendStarted = true;
    gFlags.BackendFreed = false;
    if (ReadUserConfig("UserConfig", "Guided", "N") != "Y") modulelib::SetUserConfigParam("MainView", "MaxWindowState", "0");
    return true;
}

bool InitSubApp_MainView(win::HWND hostWindow) {
    const uint64_t start = win::GetTickCount64();
    struct TElapsed {
        uint64_t start;
        ~TElapsed() { TraceFmt("耗时 %d ms", {static_cast<long long>(win::GetTickCount64() - start)}); }
    } elapsed{start};

    if (gFlags.MainViewStarted) return true;
    gAppHandle = hostWindow;
    auto response = Restful()->Get(kKestraAppUrl, Pairs({"type", "1", "HasNativeSplash", "1"}));
    if (!response->Succeeded()) {
        UIService()->ErrorBox(rtl::Format("启动澜图兰申系统失败。请重启兰申客户端或拨打%s联系服务商。", {ServiceHotline()}));
        return false;
    }
    gFlags.MainViewStarted = true;
    gFlags.MainViewFreed = false;
    if (!modulelib::ISRunAtVusk5()) {
        auto platform = PlatformManager();
        BaseFuncManager()->RecordLaunchInfo("Software\\CorVane\\Kestra_MX3.0\\12450700080000", "",
                                            platform->GetAreaCode(), platform->GetAppPath() + LauncherFileName());
    }
    return true;
}

bool ShowFrmView(win::HWND hostWindow, vcl::TWinControl* parent, THostParamBuffer& params) {
    // 1. the red-envelope function
    const std::string lhbDate = ReadSysConfig("individuation", "LHBDate", "");
    if (!lhbDate.empty()) {
        const std::string today = rtl::FormatDateTime("yyyymmdd", rtl::Date());
        bool on = true;
        if (today > lhbDate) {
            on = false;
            WriteUserConfig("AcceptRedEnvelop", "EnabledImg", "2");
        }
        PlatformManager()->SetFunctionState("B1001-28", on);
    }
    // 2. the main view of the back end
    if (!InitSubApp_MainView(hostWindow)) return false;
    // 3. the web plug-in options into the parameter string
    TWebPluginOptions o;
    ReadWebPluginOptions(ModuleSubAppPath() + "WebPlugins.cfg", o);
    std::string text = params.Text();
    const std::pair<const char*, const std::string*> options[] = {
        {"openMode", &o.openmode},         {"online", &o.online},          {"showmodal", &o.showmodal},
        {"modalSize", &o.modalsize},       {"syncFuncs", &o.syncfuncnames}, {"activeRef", &o.activeRef},
        {"ctrType", &o.ctrtype},           {"NeedClear", &o.needclear},    {"OpenState", &o.openstate},
        {"ShowPageControl", &o.showpagecontrol}, {"ShowToolBar", &o.ShowToolBar}, {"MuliTab", &o.MuliTab},
    };
    for (const auto& [name, value] : options) text = SetParamValue(text, name, *value);
    params.Write(text);
    // 4. the remembered change-company values
    WriteUserConfig("ChangeCompany", "ChangeCompanyName", "");
    WriteUserConfig("ChangeCompany", "ChangeCompanyCode", "");
    // 5. automatic data import
    SetIsTransfer();
    AutoImportData();
    // 6. the tax handler's phone
    if (ReadSysConfig("individuation", "DataSafeSetPhone", "0") == "1" &&
        ReadUserConfig("DataSafeSetPhone", "isShow", "0") != "1")
        company::CheckBsyPhonePrompt();
    // 7. the single home page, made again only when the host destroyed it
    home::Tfrm_HomePage* page = home::EnsureHomePage(&vcl::Application());
    TrackForm(page);
    modulelib::ModuleFormShowProc(parent, page, text, 0, 0, 0, 1);
    return true;
}

bool ShowMenuView(win::HWND hostWindow, vcl::TWinControl* parent, THostParamBuffer& params) {
    gAppHandle = hostWindow;
    const std::string code = modulelib::GetCurFuncCode();
    if (rtl::SameText(code, kHomeFuncCode)) {
        Restful()->Notify(kKestraAppUrl, Pairs({"type", "reloadMainView"}));
        modulelib::CloseALLOtherForm(kHomeFuncCode);
        return true;
    }
    const controls::TFormClass formClass = controls::FindFuncForm(code);
    if (!formClass) {
        UIService()->MessageBox(rtl::Format("[%s]功能点对应的窗口未找到，请联系服务商！", {code}));
        return false;
    }
    controls::Tf_frmKSBase* form = formClass.Create(&vcl::Application());
    TrackForm(form);
    std::string caption;
    try {
        form->SetFuncParams(params.Text());
        // Taken before the hand-over: the host may close the page at once.
        caption = form->Caption();
        modulelib::ModuleFormShowProc(parent, form, params.Text(), 0, 0, 0, 1);
    } catch (...) {
        // A form the host never got is not left behind.
        form->Free();
        throw;
    }
    RecordHotSpot(caption, "", "菜单导航");
    return true;
}

bool ChangeCompany() {
    GetHeronMgr().UnregisterHeron();
    const bool chosen = company::ShowChangeCompanyDialog();
    if (chosen) {
        auto platform = PlatformManager();
        if (platform->GetCurSubAppCode() == "B1" && platform->GetCurFuncCode() != "B1001-10") {
            auto context = TaxAgencyAppContext();
            std::string text = SetParamValue("", "MenuCaption", context->CurrentViewValue("MenuCaption"));
            text = SetParamValue(text, "childViewID", context->CurrentViewValue("childViewID"));
            platform->NavigateFunc("B1", "B1001-10", text);
        }
    } else {
        GetHeronMgr().RegisterHeron();
    }
    return chosen;
}

bool OpenChannelView(win::HWND hostWindow, vcl::TWinControl* parent, THostParamBuffer& params) {
    std::string text = params.Text();
    const std::string caption = GetParamValue(text, "MenuCaption");
    const std::string channel = GetParamValue(text, "childViewID");
    const bool remembered = IsRememberedChannel(channel);
    if (ReadSysConfig("individuation", "RemmberOpenChanlView", "1") == "1" && remembered) {
        WriteUserConfig("ChangeCompany", "ChangeCompanyName", caption);
        WriteUserConfig("ChangeCompany", "ChangeCompanyCode", channel);
    }
    const bool noChangeCompany = GetParamValue(text, "noChangeCompany") == "1";
    if (PlatformManager()->GetCurCompanyTaxNo().empty() && !noChangeCompany) {
        if (!ChangeCompany()) {
            CallSbZbWarn(hostWindow);
            modulelib::SetUserConfigParam("ChangeCompany", "ChangeCompanyName", "");
            modulelib::SetUserConfigParam("ChangeCompany", "ChangeCompanyCode", "");
        }
        // A chosen company opens the channel through the change-company path.
        return false;
    }
    GetHeronMgr().UnregisterHeron();
    if (PlatformManager()->GetCurCompanyTaxNo().empty() && !noChangeCompany) {
        UIService()->MessageBox("未设置当前企业，无法使用该功能。");
        return false;
    }
    CallSbZbWarn(hostWindow);
    text = SetParamValue(text, "AppCode", "B1");
    text = SetParamValue(text, "isshowview", "1");
    text = SetParamValue(text, "MenuCaption", caption);
    text = SetParamValue(text, "childViewID", channel);
    text = SetParamValue(text, "CanSelect", "1");
    text = SetParamValue(text, "emView", "1");
    // The channel's text as sent; the main frame's reply replaces `text`.
    const std::string channelText = text;
    const bool result = DLLSendMsgStrEx(1360, text, 1024, false) == 0;
    if (Add_SSDXZQH_DM().Fill() == 0 && (remembered || channel == "CHANL-CWBB")) {
        Trace("调用DLLSendMsgStrEx进行二次差异化。", "OpenChannelView");
        // The region filler gives no text of its own: the channel's text goes
        // once more, now that the company's region code is filled.
        std::string regionText = channelText;
        DLLSendMsgStrEx(3027, regionText, 1024, true);
    }
    params.Write(text);
    RecordHotSpot(caption, "", "频道切换");
    return result;
}

bool GetChannelVisable(win::HWND, vcl::TWinControl*, THostParamBuffer& params) {
    std::string text = params.Text();
    TraceFmt("aFuncParams= %s", {text}, "GetChannelVisable");
    if (GetParamValue(text, "childViewID") == "CHANL-DZFP") {
        text = SetParamValue(text, "ChannelCanVisible", modulelib::GetpSubAppInfo("23") ? "1" : "0");
        params.Write(text);
    }
    return true;
}

bool ShowRegisterGuid(win::HWND, vcl::TWinControl*, THostParamBuffer& params) {
    auto response = Restful()->Get(kAgencyInfoUrl);
    if (!response->Succeeded()) {
        UIService()->MessageBox(response->ErrorText());
        params.Write(SetParamValue("", "returncode", "1"));
        return true;
    }
    if (!response->HasData() && company::ShowRegisterWizard() != vcl::mrOk)
        params.Write(SetParamValue("", "returncode", "1"));
    ShowGuideWindow();
    return true;
}

bool FreeDLLProc_MainView() {
    if (gFlags.MainViewFreed) return true;
    gFlags.MainViewStarted = false;
    gFlags.MainViewFreed = true;
    return true;
}

bool FreeDLLProc() {
    if (gFlags.BackendFreed) return true;
    auto restful = Restful();
    auto exitResponse = restful->Notify(kKestraAppUrl, Pairs({"type", "exit"}));
    if (!exitResponse->Succeeded()) LogInfo("退出等待线程关闭失败-" + exitResponse->ErrorText(), "FreeDLLProc");

    TMainFrameDisable frame(MainFrameWindow());
    if (ReadSysConfig("SysCofig", "EnableCloud", "0") == "1") {
        bool backUp = false;
        auto platform = PlatformManager();
        if (platform->GetAreaCode().rfind("65", 0) == 0) {
            if (ReadUserConfig("UserConfig", "AutoCloudBackupAtExit", "0") == "1") {
                backUp = true;
            } else {
                const TConfirmAnswer answer =
                    ShowConfirmDialog("请确认是否进行云备份？", "注：若点击“是”，则首次备份时需要一些时间，\r\n需耐心等待。",
                                      "系统退出时自动备份");
                backUp = answer.Yes;
                if (answer.Yes && answer.Checked) WriteUserConfig("UserConfig", "AutoCloudBackupAtExit", "1");
            }
        } else if (ReadUserConfig("UserConfig", "StopCloud", "0") != "1") {
            backUp = !KestraUserConfig()->BackupCompanies().empty() || !platform->GetCurCompanyTaxNo().empty();
        }
        if (backUp) {
            TCloudAutoBack backup;
            backup.Run();
            Trace("自动云备份结束。", "FreeDLLProc");
        }
    }
    auto response = restful->Delete(kKestraAppUrl);
    if (!response->Succeeded()) {
        UIService()->MessageBox("结束化系统失败：" + response->ErrorText());
        return false;
    }
    frame.KeepDisabled();
    Trace("兰申系统释放结束。", "FreeDLLProc");
    gFlags.BackendStarted = false;
    gFlags.BackendFreed = true;
    return true;
}

void ExcuteHeronEvent(const std::string& params) {
    static const char* const kName = "ExcuteHeronEvent";
    Trace("ExcuteHeronEvent:" + params, kName);
    const std::string mode = GetParamValue(params, "execMode");
    if (rtl::SameText(mode, "openUrl")) {
        const std::string url = GetParamValue(params, "url");
        if (!url.empty()) {
            if (IsWebUrl(url))
                win::ShellExecute(gAppHandle, "open", url);
            else
                ErrorLog("只打开http或https地址，已拒绝：" + url, kName);
        }
    } else if (rtl::SameText(mode, "ExecFuncode")) {
        const std::string code = GetParamValue(params, "ToFuncCode");
        if (IsFuncCodeText(code)) {
            std::string text = params;
            PlatformManager()->NavigateFunc("B1", code, text);
        } else {
            ErrorLog("功能代码格式不正确，已拒绝：" + code, kName);
        }
    }
    const std::string rdcjName = GetParamValue(params, "rdcjName");
    // The function name is the assistant's, the menu name the event's (as for
    // "菜单导航" and "频道切换").
    if (!rdcjName.empty()) RecordHotSpot(rdcjName, "", "小青鹭");
}

// ---- checks of outside input ----

bool IsWebUrl(const std::string& url) {
    std::size_t schemeEnd = 0;
    if (url.size() > 7 && rtl::SameText(url.substr(0, 7), "http://"))
        schemeEnd = 7;
    else if (url.size() > 8 && rtl::SameText(url.substr(0, 8), "https://"))
        schemeEnd = 8;
    else
        return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7F || c == '\\') return false;
    const std::size_t hostEnd = url.find_first_of("/?#", schemeEnd);
    std::string host = url.substr(schemeEnd, hostEnd == std::string::npos ? std::string::npos : hostEnd - schemeEnd);
    if (const std::size_t at = host.rfind('@'); at != std::string::npos) host = host.substr(at + 1);
    return !host.empty() && host.front() != ':';
}

bool IsFuncCodeText(const std::string& code) {
    if (code.empty() || code.size() > 64) return false;
    return std::all_of(code.begin(), code.end(), [](unsigned char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-';
    });
}

}  // namespace frame
