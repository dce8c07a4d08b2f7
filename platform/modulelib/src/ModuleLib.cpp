// The host library's module side: every function of ModuleLib.h, answered
// from the host state (State.h) that the host side (HostState.cpp) sets.
// Requests that the host must carry out (showing forms, running functions,
// closing pages, menus, update data, the current company) go to the
// handlers the host program installed; without one they fail.

#include "modulelib/ModuleLib.h"
#include "modulelib/DBService.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>

#include <rtl/IniFiles.h>
#include <rtl/SysUtils.h>

#include <win/Paths.h>

#include "State.h"

namespace modulelib {

using namespace detail;

namespace {

namespace fs = std::filesystem;

std::string SysConfigFile() {
    return S().AppPath.empty() ? std::string() : S().AppPath + "Configs/SysConfig.ini";
}
std::string UserConfigFile() {
    return S().AppPath.empty() ? std::string() : S().AppPath + "Users/" + UserFolderName() + "/UserConfig.ini";
}
std::string CommonUserConfigFile() {
    return S().AppPath.empty() ? std::string() : S().AppPath + "Users/Common/UserConfig.ini";
}

// The settings files stay read between calls: controls ask for settings
// as they are built, dozens of times for one page. A file is read again when it
// may have changed (TIniFile looks at its time, size and inode at every read,
// and reads again a file written within a clock tick of its last read), and
// writes go through the same object, so that a read after a write sees it.
class SettingsFiles {
public:
    template <class F>
    auto With(const std::string& path, F&& f) {
        std::lock_guard<std::mutex> g(lock_);
        auto it = files_.find(path);
        if (it == files_.end()) {
            // A few files per user and application; a host that went through
            // many users starts again rather than keep them all.
            if (files_.size() >= kMaxFiles) files_.clear();
            it = files_.emplace(path, std::make_unique<rtl::TIniFile>(path)).first;
        }
        return f(*it->second);
    }
    void Clear() {
        std::lock_guard<std::mutex> g(lock_);
        files_.clear();
    }

private:
    static constexpr std::size_t kMaxFiles = 32;
    std::mutex lock_;
    std::map<std::string, std::unique_ptr<rtl::TIniFile>> files_;
};

SettingsFiles& Settings() {
    static SettingsFiles files;
    return files;
}

}  // namespace

void detail::ForgetSettingsFiles() { Settings().Clear(); }

namespace {

// Reads one entry; a missing file, section or key gives the default.
std::string ReadIni(const std::string& file, const std::string& section, const std::string& key,
                    const std::string& def) {
    if (file.empty()) return def;
    const std::string resolved = win::ResolvePath("/", file);
    std::error_code ec;
    if (!fs::is_regular_file(resolved, ec)) return def;
    return Settings().With(resolved, [&](rtl::TIniFile& ini) { return ini.ReadString(section, key, def); });
}

void WriteIni(const std::string& file, const std::string& section, const std::string& key,
              const std::string& value, const char* what) {
    if (file.empty())
        throw std::runtime_error(std::string("no application folder for the ") + what + " settings");
    Settings().With(win::ResolvePath("/", file), [&](rtl::TIniFile& ini) { ini.WriteString(section, key, value); });
}

void Log(bool debug, const std::string& text) {
    std::string file;
    {
        Guard g(Lock());
        S().Record(S().LogLines, host::LogRecord{debug, text});
        file = host::LogFilePath();
    }
    if (file.empty()) return;
    const std::string line = rtl::FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", rtl::Now()) +
                             (debug ? " [DEBUG] " : " ") + text + "\n";
    static std::mutex fileLock;  // one line at a time, whole
    std::lock_guard<std::mutex> lock(fileLock);
    std::error_code ec;
    fs::create_directories(fs::path(file).parent_path(), ec);
    std::ofstream out(file, std::ios::app | std::ios::binary);
    out << line;
}

int ShowBox(host::MsgBoxKind kind, const std::string& text, const std::string& caption, int buttons) {
    host::MessageBoxRecord rec;
    rec.Kind = kind;
    rec.Text = text;
    rec.Caption = caption;
    rec.Buttons = buttons;
    host::MessageBoxResponder responder;
    {
        Guard g(Lock());
        responder = S().Responder;
    }
    int answer;
    if (responder)
        answer = responder(rec);
    else
        answer = (buttons == kMbYesNo || buttons == kMbYesNoCancel) ? kIdYes : kIdOk;
    rec.Answer = answer;
    Guard g(Lock());
    S().Record(S().MessageBoxes, std::move(rec));
    return answer;
}

class OtherProcessObject final : public rtl::TInterfaced<rtl::Implements<IOtherProcessObject, IID_IOtherProcessObject>> {
public:
    bool OpenMenu(const std::string& params) override {
        host::OpenMenuHandler handler;
        {
            Guard g(Lock());
            S().Record(S().OpenMenuCalls, params);
            handler = S().OpenMenu;
        }
        if (!handler) {
            Log(false, "OpenMenu: the host opens no menus; refused: " + params);
            return false;
        }
        return handler(params);
    }
};

class QNEnvUpdateObject final : public rtl::TInterfaced<rtl::Implements<IQNEnvUpdateObject, IID_IQNEnvUpdateObject>> {
public:
    bool SendData(const std::string& serviceName, const std::string& params, const std::string& senderId,
                  const std::string& productCode) override {
        host::EnvUpdateCall call{serviceName, params, senderId, productCode};
        host::EnvUpdateHandler handler;
        {
            Guard g(Lock());
            S().Record(S().EnvUpdateCalls, call);
            handler = S().EnvUpdate;
        }
        if (!handler) {
            Log(false, "SendData: the host has no update service; refused: " + serviceName);
            return false;
        }
        return handler(call);
    }
};

}  // namespace


win::HWND GetAppHandle() { Guard g(Lock()); return S().AppHandle; }
win::HWND GetMainFrameHandle() { Guard g(Lock()); return S().MainFrameHandle; }
vcl::TForm* GetCurParentForm() { Guard g(Lock()); return S().CurParentForm; }
vcl::TForm* GetgsMainFrameParentForm() { Guard g(Lock()); return S().MainFrameParentForm; }
vcl::TForm* GetActiveFuncTabForm() { Guard g(Lock()); return S().ActiveFuncTabForm; }

std::string GetAppPath() { Guard g(Lock()); return S().AppPath; }

std::string GetSubAppPath(const std::string& code) {
    Guard g(Lock());
    SubApp* s = FindSubApp(code);
    return s ? s->Info.Path : std::string();
}

std::string GetSubAppUserPath(const std::string& code) {
    Guard g(Lock());
    SubApp* s = FindSubApp(code.empty() ? S().CurSubAppCode : code);
    if (!s) return {};
    return s->Info.Path + "Users/" + UserFolderName() + "/";
}

const TSubAppInfo* GetSubAppMoudleByPath(const std::string& moduleFile) {
    Guard g(Lock());
    std::string wanted = moduleFile;
    std::replace(wanted.begin(), wanted.end(), '\\', '/');
    for (auto& s : S().SubApps)
        if (!s->Info.ModuleFile.empty() && rtl::SameText(s->Info.ModuleFile, wanted)) return &s->Info;
    return nullptr;
}

std::string GetCurSubAppCode() { Guard g(Lock()); return S().CurSubAppCode; }

std::vector<std::string> GetALLSubAppCodeList() {
    Guard g(Lock());
    std::vector<std::string> out;
    for (auto& s : S().SubApps) out.push_back(s->Info.Code);
    return out;
}

const TSubAppInfo* GetpSubAppInfo(const std::string& code) {
    Guard g(Lock());
    SubApp* s = FindSubApp(code);
    return s ? &s->Info : nullptr;
}

std::string GetSubAppProductCode(const std::string& code) {
    Guard g(Lock());
    SubApp* s = FindSubApp(code);
    return s ? s->Info.ProductCode : std::string();
}

std::string GetCurFuncCode() { Guard g(Lock()); return S().CurFuncCode; }

TFuncTabInfo* GetFuncTabInfo(const std::string& funcCode) {
    Guard g(Lock());
    for (auto& t : S().FuncTabs)
        if (rtl::SameText(t->FuncCode, funcCode)) return t.get();
    return nullptr;
}

bool CheckFunctionCanUse(const std::string& funcCode) {
    std::function<bool(const std::string&)> check;
    {
        Guard g(Lock());
        check = S().FunctionCanUse;
    }
    return check ? check(funcCode) : true;
}

bool CloseALLOtherForm(const std::string& funcCode) {
    host::CloseOtherFormsHandler handler;
    {
        Guard g(Lock());
        S().Record(S().CloseOtherFormCalls, funcCode);
        handler = S().CloseOtherForms;
    }
    if (!handler) {
        Log(false, "CloseALLOtherForm: the host closes no pages; refused: " + funcCode);
        return false;
    }
    return handler(funcCode);
}

int ExecuteFuncEx(const std::string& subAppCode, const std::string& funcCode, std::string& params,
                  std::size_t capacity) {
    host::ExecuteFuncCall call{subAppCode, funcCode, params, capacity, 0};
    host::ExecuteFuncHandler handler;
    {
        Guard g(Lock());
        handler = S().ExecuteFunc;
    }
    if (params.size() + 1 > capacity) {
        // What the caller sent does not even fit its own buffer.
        call.Result = kReplyTooLong;
    } else if (!handler) {
        Log(false, "ExecuteFuncEx: the host runs no functions; refused: " + subAppCode + " " + funcCode);
        call.Result = kNoHostHandler;
    } else {
        std::string reply = params;
        int result = handler(subAppCode, funcCode, reply);
        if (reply.size() + 1 > capacity) {
            call.Result = kReplyTooLong;
        } else {
            params = std::move(reply);
            call.Result = result;
        }
    }
    Guard g(Lock());
    const int result = call.Result;
    S().Record(S().ExecuteFuncCalls, std::move(call));
    return result;
}

void ModuleFormShowProc(vcl::TWinControl* parent, vcl::TForm* form, const std::string& params, int a, int b,
                        int c, int d) {
    host::FormShowCall call{parent, form, params, a, b, c, d};
    host::FormShowHandler handler;
    {
        Guard g(Lock());
        S().Record(S().FormShowCalls, call);
        handler = S().FormShow;
    }
    if (handler)
        handler(call);
    else
        Log(false, "ModuleFormShowProc: the host docks no forms");
}

void ModuleWebShow(vcl::TWinControl* parent, const std::string& url, bool flag, int a, int b, int c, int d,
                   int width, int height, int e, int f, int g, const std::string& params) {
    host::WebShowCall call{parent, url, flag, {a, b, c, d, width, height, e, f, g}, params};
    host::WebShowHandler handler;
    {
        Guard lock(Lock());
        S().Record(S().WebShowCalls, call);
        handler = S().WebShow;
    }
    if (handler) handler(call);
}

std::string GetSysConfigParam(const std::string& section, const std::string& key, const std::string& def) {
    std::string file;
    {
        Guard g(Lock());
        file = SysConfigFile();
    }
    return ReadIni(file, section, key, def);
}

void SetSysConfigParam(const std::string& section, const std::string& key, const std::string& value) {
    Guard g(Lock());
    WriteIni(SysConfigFile(), section, key, value, "system");
}

std::string GetSubAppSysConfigParam(const std::string& code, const std::string& section, const std::string& key,
                                    const std::string& def) {
    std::string file;
    {
        Guard g(Lock());
        SubApp* s = FindSubApp(code);
        if (s && !s->Info.Path.empty()) file = s->Info.Path + "Configs/SysConfig.ini";
    }
    return ReadIni(file, section, key, def);
}

std::string GetUserConfigParam(const std::string& section, const std::string& key, const std::string& def) {
    std::string file;
    {
        Guard g(Lock());
        file = UserConfigFile();
    }
    return ReadIni(file, section, key, def);
}

void SetUserConfigParam(const std::string& section, const std::string& key, const std::string& value) {
    Guard g(Lock());
    WriteIni(UserConfigFile(), section, key, value, "user");
}

std::string GetCommonUserConfigParam(const std::string& section, const std::string& key,
                                     const std::string& def) {
    std::string file;
    {
        Guard g(Lock());
        file = CommonUserConfigFile();
    }
    return ReadIni(file, section, key, def);
}

void SetCommonUserConfigParam(const std::string& section, const std::string& key, const std::string& value) {
    Guard g(Lock());
    WriteIni(CommonUserConfigFile(), section, key, value, "common-user");
}

std::string GetQNStaticParam(const std::string& key, const std::string& def) {
    Guard g(Lock());
    for (auto& [k, v] : S().StaticParams)
        if (rtl::SameText(k, key)) return v;
    return def;
}

bool ReadIniValueStr(const std::string& file, const std::string& section, const std::string& key,
                     const std::string& def, std::string& value) {
    value = def;
    std::string path = file;
    std::replace(path.begin(), path.end(), '\\', '/');
    if (path.empty()) return false;
    if (path.front() != '/') {
        const std::string app = GetAppPath();
        if (app.empty()) return false;
        path = app + path;
    }
    const std::string resolved = win::ResolvePath("/", path);
    std::error_code ec;
    if (!fs::is_regular_file(resolved, ec)) return false;
    rtl::TIniFile ini(resolved);
    value = ini.ReadString(section, key, def);
    return true;
}

std::string ReadIniValueStr(const std::string& file, const std::string& section, const std::string& key,
                            const std::string& def) {
    std::string value;
    ReadIniValueStr(file, section, key, def, value);
    return value;
}

TParamList* GetCurUserInfo() { Guard g(Lock()); return S().User.get(); }
TParamList* GetUserInfoVO() { return GetCurUserInfo(); }
TParamList* GetCurCompanyInfo() { Guard g(Lock()); return S().Company.get(); }
TParamList* GetCompanyInfoVO() { return GetCurCompanyInfo(); }
std::string GetCurCompanyAreaCode() {
    Guard g(Lock());
    return GetParamListString(S().Company.get(), "ZONECODE");
}
TParamList* GetMainFrameDataVO() { Guard g(Lock()); return S().MainFrame.get(); }

void WriteLog(const std::string& text) { Log(false, text); }
void WriteDebugLog(const std::string& text) { Log(true, text); }

void InfoMsgBox(const std::string& text, const std::string& caption) {
    ShowBox(host::MsgBoxKind::Info, text, caption, kMbOk);
}

int ConfirmMsgBoxA(const std::string& text, const std::string& caption, int buttons) {
    return ShowBox(host::MsgBoxKind::Confirm, text, caption, buttons);
}

void DoPopupBalloon(const std::string& title, const std::string& text, int x, int y, void* /*extra*/,
                    int /*reserved*/, int timeout, void* /*scratch*/, int iconKind, int option) {
    Guard g(Lock());
    S().Record(S().Balloons, host::BalloonRecord{false, title, text, x, y, timeout, iconKind, option});
}

void DoCloseBalloon() {
    Guard g(Lock());
    host::BalloonRecord rec;
    rec.Close = true;
    S().Record(S().Balloons, rec);
}

void SplashStatus(const std::string& text) {
    Guard g(Lock());
    S().Record(S().Splash, host::SplashRecord{host::SplashOp::Status, text});
}
void ResumeSplashStatus() {
    Guard g(Lock());
    S().Record(S().Splash, host::SplashRecord{host::SplashOp::Resume, {}});
}
void StopSplashStatus() {
    Guard g(Lock());
    S().Record(S().Splash, host::SplashRecord{host::SplashOp::Stop, {}});
}
void CloseSplash() {
    Guard g(Lock());
    S().Record(S().Splash, host::SplashRecord{host::SplashOp::Close, {}});
}

void SetSkinSchemeCtrls(vcl::TForm* form) {
    Guard g(Lock());
    S().Record(S().SkinnedForms, form);
}
std::string gsSysSkinScheme() { Guard g(Lock()); return S().Skin.SkinScheme; }
int giSysFontSize() { Guard g(Lock()); return S().Skin.FontSize; }
int giSysFontCharSet() { Guard g(Lock()); return S().Skin.FontCharSet; }
int32_t gclSysFontColor() { Guard g(Lock()); return S().Skin.SysFontColor; }
int32_t gclTopBarColor() { Guard g(Lock()); return S().Skin.TopBarColor; }
int32_t gclModuleBackColor() { Guard g(Lock()); return S().Skin.ModuleBackColor; }
int32_t gclModuleToolBarColor() { Guard g(Lock()); return S().Skin.ModuleToolBarColor; }
int32_t gclFormBottomBarColor() { Guard g(Lock()); return S().Skin.FormBottomBarColor; }
int32_t gclFormTitleFontColor() { Guard g(Lock()); return S().Skin.FormTitleFontColor; }
std::string gclFormTitleBarLogImg() { Guard g(Lock()); return S().Skin.FormTitleBarLogImg; }
std::string gclFormTitleBarBackImg() { Guard g(Lock()); return S().Skin.FormTitleBarBackImg; }
bool gclFormTitleBarBackImgStretch() { Guard g(Lock()); return S().Skin.FormTitleBarBackImgStretch; }

std::string GetCol(const std::string& text, int index) {
    if (index < 0) return {};
    std::size_t start = 0;
    for (int i = 0; i < index; ++i) {
        std::size_t bar = text.find('|', start);
        if (bar == std::string::npos) return {};
        start = bar + 1;
    }
    std::size_t end = text.find('|', start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

rtl::ComPtr<rtl::IInterface> NewDBService() {
    std::function<rtl::ComPtr<rtl::IInterface>()> factory;
    {
        Guard g(Lock());
        factory = S().DBServiceFactory;
    }
    if (factory) return factory();
    return rtl::ComPtr<rtl::IInterface>(static_cast<rtl::IInterface*>(NewSqliteDBService().get()));
}

std::string GetRdcjYhxx() { Guard g(Lock()); return S().RdcjYhxx; }
std::string GetRdcjRjxx(const std::string& code) {
    Guard g(Lock());
    for (auto& [c, json] : S().RdcjRjxx)
        if (rtl::SameText(c, code)) return json;
    return "{}";
}
std::string GetRdcjNetxx() { Guard g(Lock()); return S().RdcjNetxx; }
std::string GetPhysicalMacAddressListStr() { Guard g(Lock()); return S().MacList; }

rtl::ComPtr<IOtherProcessObject> GetOtherProcessObject() {
    return rtl::ComPtr<IOtherProcessObject>(new OtherProcessObject());
}
rtl::ComPtr<IQNEnvUpdateObject> GetQNEnvUpdateObject() {
    return rtl::ComPtr<IQNEnvUpdateObject>(new QNEnvUpdateObject());
}

bool ChangeCurCompany(const std::vector<std::pair<std::string, std::string>>& values) {
    host::ChangeCompanyHandler handler;
    {
        Guard g(Lock());
        handler = S().ChangeCompany;
    }
    if (!handler) {
        Log(false, "ChangeCurCompany: the host changes no company; refused");
        return false;
    }
    return handler(values);
}

std::string GetParamListString(const TParamList* list, const std::string& name, const std::string& def) {
    Guard g(Lock());
    const TParamItem* item = FindItem(list, name);
    return item && item->Value ? item->Value->StringValue : def;
}
bool ISRunAtVusk5() { Guard g(Lock()); return S().RunAtVusk5; }

}  // namespace modulelib
