#pragma once
// The host library's process-wide state behind one lock, shared by its two
// sides: ModuleLib.cpp answers modules from it, HostState.cpp lets the host
// program (and tests) set it. Private to the library.

#include <algorithm>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "modulelib/HostState.h"
#include "modulelib/ModuleLib.h"

namespace modulelib::detail {

// Deletes a host-owned list with its items and values.
struct ListDeleter {
    void operator()(TParamList* list) const;
};
using ListPtr = std::unique_ptr<TParamList, ListDeleter>;
ListPtr NewList();

// Drops the settings files kept read between calls (ModuleLib.cpp); the next
// read of each reads its file.
void ForgetSettingsFiles();

struct SubApp {
    TSubAppInfo Info;
    ListPtr Params = NewList();
};

// Records of one kind: kept only while recording is on, the newest `limit`.
template <class T>
class Records {
public:
    void Add(bool on, std::size_t limit, T item) {
        if (!on || limit == 0) return;
        while (items_.size() >= limit) items_.pop_front();
        items_.push_back(std::move(item));
    }
    std::vector<T> Copy() const { return {items_.begin(), items_.end()}; }

private:
    std::deque<T> items_;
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

    // What the host program installed to carry out the modules' requests.
    host::FormShowHandler FormShow;
    host::WebShowHandler WebShow;
    host::ExecuteFuncHandler ExecuteFunc;
    host::CloseOtherFormsHandler CloseOtherForms;
    host::OpenMenuHandler OpenMenu;
    host::EnvUpdateHandler EnvUpdate;
    host::AgentHandler Agent;
    host::ChangeCompanyHandler ChangeCompany;
    host::MessageBoxResponder Responder;
    host::SkinValues Skin;

    // Records, for tests (see host::SetRecording); not cleared by Reset's
    // switch, which stays as the test set it.
    bool Recording = false;
    std::size_t RecordLimit = host::kDefaultRecordLimit;
    Records<std::string> CloseOtherFormCalls;
    Records<host::FormShowCall> FormShowCalls;
    Records<host::WebShowCall> WebShowCalls;
    Records<host::ExecuteFuncCall> ExecuteFuncCalls;
    Records<host::MessageBoxRecord> MessageBoxes;
    Records<host::LogRecord> LogLines;
    Records<host::SplashRecord> Splash;
    Records<host::BalloonRecord> Balloons;
    Records<vcl::TForm*> SkinnedForms;
    Records<std::string> OpenMenuCalls;
    Records<host::EnvUpdateCall> EnvUpdateCalls;
    Records<host::AgentCall> AgentCalls;

    template <class T>
    void Record(Records<T>& records, T item) {
        records.Add(Recording, RecordLimit, std::move(item));
    }

    // Back to a fresh state; the three current lists stay the same objects
    // and the recording switch stays as it was.
    void Clear();
};

std::recursive_mutex& Lock();
State& S();
using Guard = std::lock_guard<std::recursive_mutex>;

// "\" becomes "/", and a trailing "/" is added.
std::string WithSlash(std::string folder);
SubApp* FindSubApp(const std::string& code);
std::string UserFolderName();
TParamItem* FindItem(const TParamList* list, std::string_view name);
// The item of a name, created (with a fresh host-owned value) when absent.
TParamItem* ItemFor(TParamList* list, const std::string& name, uint8_t kind);
// Frees a list's items and the values the host made for it.
void ClearListContents(TParamList* list);

}  // namespace modulelib::detail
