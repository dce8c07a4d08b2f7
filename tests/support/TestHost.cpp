#include "support/TestHost.h"

#include <win/CodePage.h>

#include <cstring>

#include <rtl/IniFiles.h>

namespace kstest {

namespace host = modulelib::host;

TestHost::TestHost() {
    host::Reset();
    host::SetAppPath(app_.Path());

    host::SubAppSetup setup;
    setup.Code = kSubAppCode;
    setup.Name = kSubAppName;
    setup.Path = SubAppPath();
    setup.ModuleFile = SubAppPath() + "libksMainView.so";
    setup.ProductCode = kProductCode;
    setup.Params = {{"ProductType", "default"}};
    host::AddSubApp(setup);
    host::SetCurSubAppCode(kSubAppCode);

    host::SetCurUser(kUserId, {{"CZY_DM", kUserId},
                               {"CZY_MC", "测试用户"},
                               {"userId", kUserId},
                               {"name", "测试用户"},
                               {"position", "会计"},
                               {"phone", "13800000000"},
                               {"email", "test@example.invalid"},
                               {"areaCode", "110000"}});
    host::SetCurCompany({{"QYSBH", kCompanyTaxNo},
                         {"QYMC", kCompanyName},
                         {"HYDM", "6510"},
                         {"ZONECODE", kCompanyZoneCode}});
    host::PutString(host::PutList(modulelib::GetCompanyInfoVO(), "QYGSXX"), "NSRLX", "1");
    host::SetStaticParam("areaCode", "110000");

    host::SetMessageBoxResponder([this](const host::MessageBoxRecord& box) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!script_.empty()) {
            int answer = script_.front();
            script_.pop_front();
            return answer;
        }
        return (box.Buttons == modulelib::kMbYesNo || box.Buttons == modulelib::kMbYesNoCancel)
                   ? int(modulelib::kIdYes)
                   : int(modulelib::kIdOk);
    });

    // The test host has no pages, menus or update service of its own: it
    // takes the requests (recorded by the host library) and reports them done.
    host::SetCloseOtherFormsHandler([](const std::string&) { return true; });
    host::SetOpenMenuHandler([](const std::string&) { return true; });
    host::SetEnvUpdateHandler([](const host::EnvUpdateCall&) { return true; });
    host::SetAgentHandler([](const host::AgentCall&) { return true; });
    host::SetChangeCompanyHandler([](const std::vector<std::pair<std::string, std::string>>& values) {
        host::SetCurCompany(values);
        return true;
    });

    frame_ = win::AllocateHWnd(
        [this](win::HWND h, win::UINT m, win::WPARAM w, win::LPARAM l) { return FrameProc(h, m, w, l); },
        "Tfrm_MainFrame", "MainFrame");
    host::SetMainFrameHandle(frame_);
    host::SetAppHandle(frame_);
}

TestHost::~TestHost() {
    host::Reset();
    if (frame_) win::DeallocateHWnd(frame_);
}

void TestHost::DestroyMainFrame() {
    host::SetMainFrameHandle(nullptr);
    host::SetAppHandle(nullptr);
    if (frame_) win::DeallocateHWnd(frame_);
    frame_ = nullptr;
}

void TestHost::HideMainFrameHandle() { host::SetMainFrameHandle(nullptr); }

win::LRESULT TestHost::FrameProc(win::HWND hwnd, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam) {
    if (msg == win::WM_CREATE || msg == win::WM_DESTROY || msg == win::WM_NCDESTROY || msg == win::WM_NCCREATE)
        return win::DefWindowProc(hwnd, msg, wParam, lParam);

    FrameMessage rec;
    rec.Msg = msg;
    rec.WParam = wParam;
    rec.LParam = lParam;
    rec.OnMainThread = win::IsMainThread();
    win::COPYDATASTRUCT* cds = nullptr;
    if (msg == win::WM_COPYDATA && lParam) {
        cds = reinterpret_cast<win::COPYDATASTRUCT*>(lParam);
        rec.IsCopyData = true;
        rec.DataCode = cds->dwData;
        rec.DataBytes = cds->cbData;
        if (cds->lpData && cds->cbData) {
            const char* p = static_cast<const char*>(cds->lpData);
            rec.Data = win::AnsiToUtf8(std::string(p, strnlen(p, cds->cbData)));  // 8-bit (GBK) on the wire
        }
    }

    std::function<win::LRESULT(const FrameMessage&)> answer;
    std::function<CopyDataAnswer(const FrameMessage&)> copyAnswer;
    std::size_t capacity;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        messages_.push_back(rec);
        answer = answer_;
        copyAnswer = copyAnswer_;
        capacity = copyCapacity_;
    }

    if (msg == modulelib::kMsgRunInMainThread && wParam) {
        auto call = reinterpret_cast<modulelib::TMainThreadCall>(wParam);
        return call(reinterpret_cast<void*>(lParam));
    }
    if (cds) {
        if (!copyAnswer) return 0;
        CopyDataAnswer a = copyAnswer(rec);
        if (a.Reply) {
            const std::string bytes = win::Utf8ToAnsi(*a.Reply);
            if (bytes.size() + 1 > capacity || !cds->lpData) return -999;
            std::memcpy(cds->lpData, bytes.c_str(), bytes.size() + 1);
        }
        return a.Answer;
    }
    return answer ? answer(rec) : 0;
}

std::vector<TestHost::FrameMessage> TestHost::Messages() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return messages_;
}

std::vector<TestHost::FrameMessage> TestHost::CopyDataMessages(win::ULONG_PTR dataCode) const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<FrameMessage> out;
    for (const auto& m : messages_)
        if (m.IsCopyData && m.DataCode == dataCode) out.push_back(m);
    return out;
}

void TestHost::ClearMessages() {
    std::lock_guard<std::mutex> lock(mutex_);
    messages_.clear();
}

void TestHost::SetMessageAnswer(std::function<win::LRESULT(const FrameMessage&)> answer) {
    std::lock_guard<std::mutex> lock(mutex_);
    answer_ = std::move(answer);
}

void TestHost::SetCopyDataAnswer(std::function<CopyDataAnswer(const FrameMessage&)> answer) {
    std::lock_guard<std::mutex> lock(mutex_);
    copyAnswer_ = std::move(answer);
}

void TestHost::SetCopyDataCapacity(std::size_t bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    copyCapacity_ = bytes;
}

void TestHost::ScriptMessageBoxes(std::initializer_list<int> answers) {
    std::lock_guard<std::mutex> lock(mutex_);
    script_.insert(script_.end(), answers.begin(), answers.end());
}

std::size_t TestHost::UnusedAnswers() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return script_.size();
}

std::vector<modulelib::host::MessageBoxRecord> TestHost::MessageBoxes() const { return host::MessageBoxes(); }

void TestHost::SetSysConfig(const std::string& section, const std::string& key, const std::string& value) {
    modulelib::SetSysConfigParam(section, key, value);
}

void TestHost::SetUserConfig(const std::string& section, const std::string& key, const std::string& value) {
    modulelib::SetUserConfigParam(section, key, value);
}

void TestHost::SetSubAppConfig(const std::string& section, const std::string& key, const std::string& value) {
    rtl::TIniFile ini(SubAppPath() + "Configs/SysConfig.ini");
    ini.WriteString(section, key, value);
}

void TestHost::SetCompanyValue(const std::string& name, const std::string& value) {
    host::PutString(modulelib::GetCompanyInfoVO(), name, value);
}

void TestHost::SetUserValue(const std::string& name, const std::string& value) {
    host::PutString(modulelib::GetUserInfoVO(), name, value);
}

}  // namespace kstest
