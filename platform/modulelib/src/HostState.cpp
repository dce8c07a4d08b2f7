// The host library's host side: what HostState.h lets the host program and
// tests set, and the records tests read.

#include "modulelib/HostState.h"

#include <stdexcept>

#include <rtl/SysUtils.h>

#include "State.h"

namespace modulelib::host {

using namespace detail;


void Reset() {
    Guard g(Lock());
    S().Clear();
    ForgetSettingsFiles();
}

void SetAppPath(const std::string& folder) {
    Guard g(Lock());
    S().AppPath = WithSlash(folder);
    ForgetSettingsFiles();
}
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
std::vector<std::string> CloseOtherFormCalls() { Guard g(Lock()); return S().CloseOtherFormCalls.Copy(); }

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
    return GetParamListString(list, name, def);
}

const TParamItem* ItemOf(const TParamList* list, const std::string& name) {
    Guard g(Lock());
    return FindItem(list, name);
}

void ClearList(TParamList* list) {
    if (!list) return;
    Guard g(Lock());
    ClearListContents(list);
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
std::vector<FormShowCall> FormShowCalls() { Guard g(Lock()); return S().FormShowCalls.Copy(); }
void SetWebShowHandler(WebShowHandler handler) { Guard g(Lock()); S().WebShow = std::move(handler); }
std::vector<WebShowCall> WebShowCalls() { Guard g(Lock()); return S().WebShowCalls.Copy(); }
void SetExecuteFuncHandler(ExecuteFuncHandler handler) { Guard g(Lock()); S().ExecuteFunc = std::move(handler); }
std::vector<ExecuteFuncCall> ExecuteFuncCalls() { Guard g(Lock()); return S().ExecuteFuncCalls.Copy(); }

void SetMessageBoxResponder(MessageBoxResponder responder) {
    Guard g(Lock());
    S().Responder = std::move(responder);
}
std::vector<MessageBoxRecord> MessageBoxes() { Guard g(Lock()); return S().MessageBoxes.Copy(); }

std::vector<LogRecord> LogLines() { Guard g(Lock()); return S().LogLines.Copy(); }
std::string LogFilePath() {
    Guard g(Lock());
    if (S().AppPath.empty()) return {};
    return S().AppPath + "Log/ModuleLib_" + rtl::FormatDateTime("yyyymmdd", rtl::Now()) + ".log";
}

std::vector<SplashRecord> SplashRecords() { Guard g(Lock()); return S().Splash.Copy(); }
std::vector<BalloonRecord> BalloonRecords() { Guard g(Lock()); return S().Balloons.Copy(); }

void SetSkin(const SkinValues& skin) { Guard g(Lock()); S().Skin = skin; }
SkinValues Skin() { Guard g(Lock()); return S().Skin; }
std::vector<vcl::TForm*> SkinnedForms() { Guard g(Lock()); return S().SkinnedForms.Copy(); }

std::vector<std::string> OpenMenuCalls() { Guard g(Lock()); return S().OpenMenuCalls.Copy(); }
std::vector<EnvUpdateCall> EnvUpdateCalls() { Guard g(Lock()); return S().EnvUpdateCalls.Copy(); }

void SetRecording(bool on, std::size_t limit) {
    Guard g(Lock());
    S().Recording = on;
    S().RecordLimit = limit;
}
bool Recording() { Guard g(Lock()); return S().Recording; }

void SetCloseOtherFormsHandler(CloseOtherFormsHandler handler) {
    Guard g(Lock());
    S().CloseOtherForms = std::move(handler);
}
void SetOpenMenuHandler(OpenMenuHandler handler) { Guard g(Lock()); S().OpenMenu = std::move(handler); }
void SetEnvUpdateHandler(EnvUpdateHandler handler) { Guard g(Lock()); S().EnvUpdate = std::move(handler); }
void SetAgentHandler(AgentHandler handler) { Guard g(Lock()); S().Agent = std::move(handler); }

namespace {

class AgentObject final : public rtl::TInterfaced<rtl::Implements<IAgentObject, IID_IAgentObject>> {
public:
    bool RegisterAssistant(bool reg, const std::string& command, int flags) override {
        return Carry({"register", reg, reg ? command : "", flags});
    }
    bool ApplyAssistant(bool apply) override { return Carry({"apply", apply, "", 0}); }

private:
    static bool Carry(const AgentCall& call) {
        AgentHandler handler;
        {
            Guard g(Lock());
            S().Record(S().AgentCalls, call);
            handler = S().Agent;
        }
        return handler && handler(call);
    }
};

}  // namespace

void InstallAgentObject() {
    // One object for the process, never freed: modules may hold it while they unload.
    static AgentObject* agent = [] {
        auto* a = new AgentObject();
        a->AddRef();
        return a;
    }();
    PutRef(GetMainFrameDataVO(), kAgentObjectName, static_cast<IAgentObject*>(agent), kParamKindOwnedRef8);
}

std::vector<AgentCall> AgentCalls() { Guard g(Lock()); return S().AgentCalls.Copy(); }
void SetChangeCompanyHandler(ChangeCompanyHandler handler) {
    Guard g(Lock());
    S().ChangeCompany = std::move(handler);
}

}  // namespace modulelib::host
