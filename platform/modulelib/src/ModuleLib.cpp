// The host library and its host state. One process-wide state object behind
// one lock; every exported function reads it, HostState.h sets it.

#include "modulelib/HostState.h"
#include "modulelib/ModuleLib.h"
#include "modulelib/DBService.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>

#include <rtl/IniFiles.h>
#include <rtl/SysUtils.h>

#include <win/Paths.h>

namespace modulelib {
namespace {

namespace fs = std::filesystem;

// Deletes a host-owned list with its items and values.
struct ListDeleter {
    void operator()(TParamList* list) const {
        if (!list) return;
        host::ClearList(list);
        delete list->Items;
        delete list;
    }
};
using ListPtr = std::unique_ptr<TParamList, ListDeleter>;

ListPtr NewList() {
    ListPtr list(new TParamList);
    list->Items = new std::vector<TParamItem*>();
    return list;
}

struct SubApp {
    TSubAppInfo Info;
    ListPtr Params = NewList();
};

struct State {
    std::string AppPath;
    win::HWND AppHandle = nullptr;
    win::HWND MainFrameHandle = nullptr;
    vcl::TForm* CurParentForm = nullptr;
    vcl::TForm* MainFrameParentForm = nullptr;
    vcl::TForm* ActiveFuncTabForm = nullptr;

    std::vector<std::unique_ptr<SubApp>> SubApps;
    std::string CurSubAppCode;
    std::string CurFuncCode;
    std::vector<std::unique_ptr<TFuncTabInfo>> FuncTabs;
    std::function<bool(const std::string&)> FunctionCanUse;
    std::vector<std::string> CloseOtherFormCalls;

    std::string UserId;
    std::vector<ListPtr> NestedLists;
    ListPtr User = NewList();
    ListPtr Company = NewList();
    ListPtr MainFrame = NewList();

    std::vector<std::pair<std::string, std::string>> StaticParams;
    std::string RdcjYhxx = "{}";
    std::vector<std::pair<std::string, std::string>> RdcjRjxx;
    std::string RdcjNetxx = "{}";
    std::string MacList;
    bool RunAtVusk5 = false;
    std::function<rtl::ComPtr<rtl::IInterface>()> DBServiceFactory;

    host::FormShowHandler FormShow;
    std::vector<host::FormShowCall> FormShowCalls;
    host::WebShowHandler WebShow;
    std::vector<host::WebShowCall> WebShowCalls;
    host::ExecuteFuncHandler ExecuteFunc;
    std::vector<host::ExecuteFuncCall> ExecuteFuncCalls;

    host::MessageBoxResponder Responder;
    std::vector<host::MessageBoxRecord> MessageBoxes;
    std::vector<host::LogRecord> LogLines;
    std::vector<host::SplashRecord> Splash;
    std::vector<host::BalloonRecord> Balloons;
    host::SkinValues Skin;
    std::vector<vcl::TForm*> SkinnedForms;
    std::vector<std::string> OpenMenuCalls;
    std::vector<host::EnvUpdateCall> EnvUpdateCalls;

    // Back to a fresh state; the three current lists stay the same objects.
    void Clear() {
        ListPtr user = std::move(User), company = std::move(Company), mainFrame = std::move(MainFrame);
        host::ClearList(user.get());
        host::ClearList(company.get());
        host::ClearList(mainFrame.get());
        *this = State();
        User = std::move(user);
        Company = std::move(company);
        MainFrame = std::move(mainFrame);
    }
};

std::recursive_mutex& Lock() {
    static std::recursive_mutex m;
    return m;
}

State& S() {
    static State* s = new State();  // never destroyed: modules may call during unload
    return *s;
}

using Guard = std::lock_guard<std::recursive_mutex>;

std::string WithSlash(std::string folder) {
    std::replace(folder.begin(), folder.end(), '\\', '/');
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

SubApp* FindSubApp(const std::string& code) {
    for (auto& s : S().SubApps)
        if (rtl::SameText(s->Info.Code, code)) return s.get();
    return nullptr;
}

std::string UserFolderName() {
    return S().UserId.empty() ? std::string("Default") : S().UserId;
}

std::string SysConfigFile() {
    return S().AppPath.empty() ? std::string() : S().AppPath + "Configs/SysConfig.ini";
}
std::string UserConfigFile() {
    return S().AppPath.empty() ? std::string() : S().AppPath + "Users/" + UserFolderName() + "/UserConfig.ini";
}
std::string CommonUserConfigFile() {
    return S().AppPath.empty() ? std::string() : S().AppPath + "Users/Common/UserConfig.ini";
}

// Reads one entry; a missing file, section or key gives the default.
std::string ReadIni(const std::string& file, const std::string& section, const std::string& key,
                    const std::string& def) {
    if (file.empty()) return def;
    const std::string resolved = win::ResolvePath("/", file);
    std::error_code ec;
    if (!fs::is_regular_file(resolved, ec)) return def;
    rtl::TIniFile ini(resolved);
    return ini.ReadString(section, key, def);
}

void WriteIni(const std::string& file, const std::string& section, const std::string& key,
              const std::string& value, const char* what) {
    if (file.empty())
        throw std::runtime_error(std::string("no application folder for the ") + what + " settings");
    rtl::TIniFile ini(win::ResolvePath("/", file));
    ini.WriteString(section, key, value);
}

void Log(bool debug, const std::string& text) {
    std::string file;
    {
        Guard g(Lock());
        S().LogLines.push_back({debug, text});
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
    S().MessageBoxes.push_back(rec);
    return answer;
}

class OtherProcessObject : public rtl::TInterfacedObject, public IOtherProcessObject {
public:
    int32_t QueryInterface(const rtl::TGUID& iid, void** obj) override {
        if (iid == IID_IOtherProcessObject) {
            *obj = static_cast<IOtherProcessObject*>(this);
            AddRef();
            return rtl::S_OK;
        }
        return TInterfacedObject::QueryInterface(iid, obj);
    }
    int32_t AddRef() override { return TInterfacedObject::AddRef(); }
    int32_t Release() override { return TInterfacedObject::Release(); }
    void OpenMenu(const std::string& params) override {
        Guard g(Lock());
        S().OpenMenuCalls.push_back(params);
    }
};

class QNEnvUpdateObject : public rtl::TInterfacedObject, public IQNEnvUpdateObject {
public:
    int32_t QueryInterface(const rtl::TGUID& iid, void** obj) override {
        if (iid == IID_IQNEnvUpdateObject) {
            *obj = static_cast<IQNEnvUpdateObject*>(this);
            AddRef();
            return rtl::S_OK;
        }
        return TInterfacedObject::QueryInterface(iid, obj);
    }
    int32_t AddRef() override { return TInterfacedObject::AddRef(); }
    int32_t Release() override { return TInterfacedObject::Release(); }
    bool SendData(const std::string& serviceName, const std::string& params, const std::string& senderId,
                  const std::string& productCode) override {
        Guard g(Lock());
        S().EnvUpdateCalls.push_back({serviceName, params, senderId, productCode});
        return true;
    }
};

TParamItem* FindItem(const TParamList* list, const std::string& name) {
    if (!list || !list->Items) return nullptr;
    for (TParamItem* item : *list->Items)
        if (item && rtl::SameText(item->Name, name)) return item;
    return nullptr;
}

// The value records the host made, per list. A module never frees a value
// record: it unlinks the entry or replaces the entry's value and leaves the
// old record to the host. So the host keeps its records here, not only
// through the entries, and frees them with the list's contents (ClearList).
// Never destroyed, like the state: modules may call during unload.
using HostValueMap = std::map<const TParamList*, std::vector<std::unique_ptr<TParamValue>>>;
HostValueMap& HostValues() {
    static auto* values = new HostValueMap();
    return *values;
}

// The item of a name, created (with a fresh value) when absent.
TParamItem* ItemFor(TParamList* list, const std::string& name, uint8_t kind) {
    if (!list) throw std::invalid_argument("no list");
    if (!list->Items) list->Items = new std::vector<TParamItem*>();
    const std::string cut = name.substr(0, kParamNameMaxLength);
    TParamItem* item = FindItem(list, cut);
    if (!item) {
        item = new TParamItem;
        item->Name = cut;
        list->Items->push_back(item);
    }
    if (!item->Value) {
        auto value = std::make_unique<TParamValue>();
        item->Value = value.get();
        HostValues()[list].push_back(std::move(value));
    }
    item->Kind = kind;
    return item;
}

}  // namespace

// ============================ ModuleLib.h ============================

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

void CloseALLOtherForm(const std::string& funcCode) {
    Guard g(Lock());
    S().CloseOtherFormCalls.push_back(funcCode);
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
    } else {
        std::string reply = params;
        int result = handler ? handler(subAppCode, funcCode, reply) : 0;
        if (reply.size() + 1 > capacity) {
            call.Result = kReplyTooLong;
        } else {
            params = std::move(reply);
            call.Result = result;
        }
    }
    Guard g(Lock());
    S().ExecuteFuncCalls.push_back(call);
    return call.Result;
}

void ModuleFormShowProc(vcl::TWinControl* parent, vcl::TForm* form, const std::string& params, int a, int b,
                        int c, int d) {
    host::FormShowCall call{parent, form, params, a, b, c, d};
    host::FormShowHandler handler;
    {
        Guard g(Lock());
        S().FormShowCalls.push_back(call);
        handler = S().FormShow;
    }
    if (handler) handler(call);
}

void ModuleWebShow(vcl::TWinControl* parent, const std::string& url, bool flag, int a, int b, int c, int d,
                   int width, int height, int e, int f, int g, const std::string& params) {
    host::WebShowCall call{parent, url, flag, {a, b, c, d, width, height, e, f, g}, params};
    host::WebShowHandler handler;
    {
        Guard lock(Lock());
        S().WebShowCalls.push_back(call);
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
    return host::StringOf(S().Company.get(), "ZONECODE");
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
    S().Balloons.push_back({false, title, text, x, y, timeout, iconKind, option});
}

void DoCloseBalloon() {
    Guard g(Lock());
    host::BalloonRecord rec;
    rec.Close = true;
    S().Balloons.push_back(rec);
}

void SplashStatus(const std::string& text) {
    Guard g(Lock());
    S().Splash.push_back({host::SplashOp::Status, text});
}
void ResumeSplashStatus() {
    Guard g(Lock());
    S().Splash.push_back({host::SplashOp::Resume, {}});
}
void StopSplashStatus() {
    Guard g(Lock());
    S().Splash.push_back({host::SplashOp::Stop, {}});
}
void CloseSplash() {
    Guard g(Lock());
    S().Splash.push_back({host::SplashOp::Close, {}});
}

void SetSkinSchemeCtrls(vcl::TForm* form) {
    Guard g(Lock());
    S().SkinnedForms.push_back(form);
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
bool ISRunAtVusk5() { Guard g(Lock()); return S().RunAtVusk5; }

// ============================ HostState.h ============================

namespace host {

void Reset() {
    Guard g(Lock());
    S().Clear();
}

void SetAppPath(const std::string& folder) { Guard g(Lock()); S().AppPath = WithSlash(folder); }
void SetAppHandle(win::HWND hwnd) { Guard g(Lock()); S().AppHandle = hwnd; }
void SetMainFrameHandle(win::HWND hwnd) { Guard g(Lock()); S().MainFrameHandle = hwnd; }
void SetCurParentForm(vcl::TForm* form) { Guard g(Lock()); S().CurParentForm = form; }
void SetMainFrameParentForm(vcl::TForm* form) { Guard g(Lock()); S().MainFrameParentForm = form; }
void SetActiveFuncTabForm(vcl::TForm* form) { Guard g(Lock()); S().ActiveFuncTabForm = form; }

TSubAppInfo* AddSubApp(const SubAppSetup& setup) {
    if (setup.Code.empty()) throw std::invalid_argument("a sub-application needs a code");
    Guard g(Lock());
    SubApp* s = FindSubApp(setup.Code);
    if (!s) {
        S().SubApps.push_back(std::make_unique<SubApp>());
        s = S().SubApps.back().get();
    }
    ClearList(s->Params.get());
    s->Info.Code = setup.Code;
    s->Info.Name = setup.Name;
    s->Info.Path = WithSlash(setup.Path);
    s->Info.ModuleFile = setup.ModuleFile;
    std::replace(s->Info.ModuleFile.begin(), s->Info.ModuleFile.end(), '\\', '/');
    s->Info.ProductCode = setup.ProductCode;
    s->Info.SubAppInfoValue = setup.SubAppInfoValue;
    s->Info.Params = s->Params.get();
    for (auto& [name, value] : setup.Params) PutString(s->Params.get(), name, value);
    return &s->Info;
}

void RemoveSubApp(const std::string& code) {
    Guard g(Lock());
    auto& v = S().SubApps;
    v.erase(std::remove_if(v.begin(), v.end(), [&](auto& s) { return rtl::SameText(s->Info.Code, code); }),
            v.end());
}

void SetCurSubAppCode(const std::string& code) { Guard g(Lock()); S().CurSubAppCode = code; }
void SetCurFuncCode(const std::string& code) { Guard g(Lock()); S().CurFuncCode = code; }

TFuncTabInfo* OpenFuncTab(const std::string& funcCode, const std::string& caption, vcl::TForm* form) {
    Guard g(Lock());
    TFuncTabInfo* tab = GetFuncTabInfo(funcCode);
    if (!tab) {
        S().FuncTabs.push_back(std::make_unique<TFuncTabInfo>());
        tab = S().FuncTabs.back().get();
        tab->FuncCode = funcCode;
    }
    tab->Caption = caption;
    tab->Form = form;
    tab->FormAlive = form != nullptr;
    return tab;
}

void CloseFuncTab(const std::string& funcCode) {
    Guard g(Lock());
    auto& v = S().FuncTabs;
    v.erase(std::remove_if(v.begin(), v.end(), [&](auto& t) { return rtl::SameText(t->FuncCode, funcCode); }),
            v.end());
}

void SetFunctionCanUse(std::function<bool(const std::string&)> check) {
    Guard g(Lock());
    S().FunctionCanUse = std::move(check);
}
std::vector<std::string> CloseOtherFormCalls() { Guard g(Lock()); return S().CloseOtherFormCalls; }

void SetCurUser(const std::string& userId, const std::vector<std::pair<std::string, std::string>>& values) {
    // The id names a folder: keep it to one plain path segment.
    if (userId == "." || userId == ".." || userId.find_first_of("/\\:") != std::string::npos ||
        userId.find('\0') != std::string::npos)
        throw std::invalid_argument("user id is not a plain folder name: " + userId);
    Guard g(Lock());
    S().UserId = userId;
    ClearList(S().User.get());
    for (auto& [name, value] : values) PutString(S().User.get(), name, value);
}

std::string CurUserId() { Guard g(Lock()); return S().UserId; }

void SetCurCompany(const std::vector<std::pair<std::string, std::string>>& values) {
    Guard g(Lock());
    ClearList(S().Company.get());
    for (auto& [name, value] : values) PutString(S().Company.get(), name, value);
}

void PutString(TParamList* list, const std::string& name, const std::string& value) {
    Guard g(Lock());
    TParamItem* item = ItemFor(list, name, kParamKindString);
    item->Value->StringValue = value;
}

void PutInteger(TParamList* list, const std::string& name, int32_t value, uint8_t kind) {
    Guard g(Lock());
    TParamItem* item = ItemFor(list, name, kind);
    item->Value->Slot.Raw = 0;
    item->Value->Slot.Integer = value;
}

void PutRef(TParamList* list, const std::string& name, void* ref, uint8_t kind) {
    Guard g(Lock());
    TParamItem* item = ItemFor(list, name, kind);
    item->Value->Slot.Ref = ref;
}

TParamList* PutList(TParamList* list, const std::string& name) {
    Guard g(Lock());
    ListPtr nested = NewList();
    TParamItem* item = ItemFor(list, name, kParamKindOwnedRef7);
    item->Value->Slot.Raw = 0;
    item->Value->Slot.Ref = nested.get();
    S().NestedLists.push_back(std::move(nested));
    return S().NestedLists.back().get();
}

std::string StringOf(const TParamList* list, const std::string& name, const std::string& def) {
    Guard g(Lock());
    const TParamItem* item = FindItem(list, name);
    return item && item->Value ? item->Value->StringValue : def;
}

const TParamItem* ItemOf(const TParamList* list, const std::string& name) {
    Guard g(Lock());
    return FindItem(list, name);
}

void ClearList(TParamList* list) {
    if (!list) return;
    Guard g(Lock());
    auto own = HostValues().find(list);
    auto isHostValue = [&](const TParamValue* v) {
        return own != HostValues().end() &&
               std::any_of(own->second.begin(), own->second.end(), [v](const auto& p) { return p.get() == v; });
    };
    if (list->Items) {
        for (TParamItem* item : *list->Items) {
            if (!item) continue;
            // A record a module handed to the list is the list's now; the
            // host's own records go with the map entry below.
            if (!isHostValue(item->Value)) delete item->Value;
            delete item;
        }
        list->Items->clear();
    }
    if (own != HostValues().end()) HostValues().erase(own);
}

void SetStaticParam(const std::string& key, const std::string& value) {
    Guard g(Lock());
    for (auto& [k, v] : S().StaticParams)
        if (rtl::SameText(k, key)) {
            v = value;
            return;
        }
    S().StaticParams.emplace_back(key, value);
}

void SetRdcjYhxx(const std::string& json) { Guard g(Lock()); S().RdcjYhxx = json; }
void SetRdcjRjxx(const std::string& code, const std::string& json) {
    Guard g(Lock());
    for (auto& [c, j] : S().RdcjRjxx)
        if (rtl::SameText(c, code)) {
            j = json;
            return;
        }
    S().RdcjRjxx.emplace_back(code, json);
}
void SetRdcjNetxx(const std::string& json) { Guard g(Lock()); S().RdcjNetxx = json; }
void SetPhysicalMacAddressList(const std::string& text) { Guard g(Lock()); S().MacList = text; }
void SetRunAtVusk5(bool value) { Guard g(Lock()); S().RunAtVusk5 = value; }
void SetDBServiceFactory(std::function<rtl::ComPtr<rtl::IInterface>()> factory) {
    Guard g(Lock());
    S().DBServiceFactory = std::move(factory);
}

void SetFormShowHandler(FormShowHandler handler) { Guard g(Lock()); S().FormShow = std::move(handler); }
std::vector<FormShowCall> FormShowCalls() { Guard g(Lock()); return S().FormShowCalls; }
void SetWebShowHandler(WebShowHandler handler) { Guard g(Lock()); S().WebShow = std::move(handler); }
std::vector<WebShowCall> WebShowCalls() { Guard g(Lock()); return S().WebShowCalls; }
void SetExecuteFuncHandler(ExecuteFuncHandler handler) { Guard g(Lock()); S().ExecuteFunc = std::move(handler); }
std::vector<ExecuteFuncCall> ExecuteFuncCalls() { Guard g(Lock()); return S().ExecuteFuncCalls; }

void SetMessageBoxResponder(MessageBoxResponder responder) {
    Guard g(Lock());
    S().Responder = std::move(responder);
}
std::vector<MessageBoxRecord> MessageBoxes() { Guard g(Lock()); return S().MessageBoxes; }

std::vector<LogRecord> LogLines() { Guard g(Lock()); return S().LogLines; }
std::string LogFilePath() {
    Guard g(Lock());
    if (S().AppPath.empty()) return {};
    return S().AppPath + "Log/ModuleLib_" + rtl::FormatDateTime("yyyymmdd", rtl::Now()) + ".log";
}

std::vector<SplashRecord> SplashRecords() { Guard g(Lock()); return S().Splash; }
std::vector<BalloonRecord> BalloonRecords() { Guard g(Lock()); return S().Balloons; }

void SetSkin(const SkinValues& skin) { Guard g(Lock()); S().Skin = skin; }
SkinValues Skin() { Guard g(Lock()); return S().Skin; }
std::vector<vcl::TForm*> SkinnedForms() { Guard g(Lock()); return S().SkinnedForms; }

std::vector<std::string> OpenMenuCalls() { Guard g(Lock()); return S().OpenMenuCalls; }
std::vector<EnvUpdateCall> EnvUpdateCalls() { Guard g(Lock()); return S().EnvUpdateCalls; }

}  // namespace host
}  // namespace modulelib
