/*
 * Runs the backup as one straight sequence: fetch the password, post it with the callback, then
 * judge the answer. While the post runs, calls from the service pass through TCallback into
 * Progress, which draws the ring or has a conflict settled by a platform function. TDisplaysShown
 * frames the post; it shares ringOpen_ with Progress, so the ring is closed just when it was
 * opened. Each failure ends Run with an error box.
 */
#include "frame/f_CloudAutoBack.h"

#include <rtl/SysUtils.h>

#include "controls/ProgressCake.h"
#include "frame/DebugLog.h"
#include "frame/ParamStrings.h"
#include "frame/ServiceLib.h"

namespace frame {

namespace {

class TCallback final : public rtl::TInterfaced<rtl::Implements<servicelib::IRestfulCallback, servicelib::IID_IRestfulCallback>> {
public:
    explicit TCallback(TCloudAutoBack* owner) : owner_(owner) {}
    rtl::ComPtr<servicelib::ISuperObject> Invoke(servicelib::ISuperObject* param) override {
        // Exceptions are logged and turned into an empty answer, so that none derived from
        // std::exception passes into the service's code.
        try {
            return owner_ ? owner_->Progress(param) : rtl::ComPtr<servicelib::ISuperObject>();
        } catch (const std::exception& e) {
            LogException(e, "TCloudAutoBack.Progress");
            return {};
        }
    }
    void Detach() { owner_ = nullptr; }

private:
    TCloudAutoBack* owner_;
};

// Runs a function of sub-application B1; false when it could not run. The
// answer's parts go to resultCode / resultText.
bool RunFunction(const std::string& code, const std::string& params, std::string& resultCode, std::string& resultText) {
    int rc = 0;
    // Success here means just that the call ran and its reply could be parsed. An empty reply is
    // read as {} and brings no result code, so the caller still has to test the parts it gets.
    const std::string reply = PlatformManager()->ExecuteFunction("B1", code, params, &rc);
    if (rc != 0) return false;
    auto answer = SO(reply.empty() ? "{}" : reply);
    if (!answer) return false;
    resultCode = answer->S("resultCode");
    resultText = answer->S("resultText");
    return true;
}

}  // namespace

// The wait display for the length of the post; at its end, however it ends,
// the wait display and the ring-progress window are closed (the ring gives
// back the windows it disabled).
class TCloudAutoBack::TDisplaysShown {
public:
    TDisplaysShown(TCloudAutoBack& owner, rtl::ComPtr<servicelib::IWaitWindow> wait)
        : owner_(owner), wait_(std::move(wait)) {
        if (wait_) wait_->ShowText("正在检测本地云备份数据...");
    }
    ~TDisplaysShown() {
        try {
            if (wait_) wait_->Close();
            if (owner_.ringOpen_) controls::ProgressCake().HideProgress();
        } catch (const std::exception& e) {
            LogException(e, "TCloudAutoBack.Run");
        }
        // Cleared outside the try, so a failed close cannot leave the flag set for a later run.
        owner_.ringOpen_ = false;
    }
    TDisplaysShown(const TDisplaysShown&) = delete;
    TDisplaysShown& operator=(const TDisplaysShown&) = delete;

private:
    TCloudAutoBack& owner_;
    rtl::ComPtr<servicelib::IWaitWindow> wait_;
};

TCloudAutoBack::TCloudAutoBack() : callback_(new TCallback(this)) {}

TCloudAutoBack::~TCloudAutoBack() {
    // the service may keep the callback: it answers nothing from now on
    static_cast<TCallback*>(callback_.get())->Detach();
}

rtl::ComPtr<servicelib::ISuperObject> TCloudAutoBack::Progress(servicelib::ISuperObject* param) {
    auto ui = UIService();
    auto wait = ui->WaitWindow();
    if (!param || !wait || !wait->IsShown()) return {};
    const std::string type = param->S("type");
    if (rtl::SameText(type, "processbar")) {
        controls::TProgressCake& ring = controls::ProgressCake();
        if (!ringOpen_) {
            ring.ShowProgress();
            ringOpen_ = true;
        }
        ring.SetProgress(int(param->I("position")), param->S("hint"));
        return {};
    }
    if (rtl::SameText(type, "backupconflict")) {
        // The conflict is passed on as JSON text under cloudinfo, and the service gets back the
        // object found in the function's result text. Text that does not parse to an object
        // becomes an empty answer.
        const std::string params = SetParamValue("", "cloudinfo", param->AsJSon());
        std::string code, text;
        if (!RunFunction("B1005-02-05", params, code, text)) {
            ui->ErrorBox("云备份冲突设置功能失败。", kCloudFailedCaption);
            return {};
        }
        auto answer = SO(text.empty() ? "{}" : text);
        return answer && answer->IsType(servicelib::TSuperType::stObject) ? answer : rtl::ComPtr<servicelib::ISuperObject>();
    }
    return {};
}

void TCloudAutoBack::Run() {
    TFuncTrace trace("TCloudAutoBack.Run");
    auto ui = UIService();
    try {
        std::string code, text;
        if (!RunFunction("B1005-02-03", "", code, text)) {
            ui->ErrorBox("执行统一设置云备份密码功能失败。", kCloudFailedCaption);
            return;
        }
        if (code != "0") {
            ui->ErrorBox("执行统一设置云备份密码功能返回失败。", kCloudFailedCaption);
            return;
        }
        // Empty text must not become {} here as it does in Progress: an empty object would pass
        // the type test below and the post would go out without a password.
        auto password = text.empty() ? rtl::ComPtr<servicelib::ISuperObject>() : SO(text);
        if (!password || !password->IsType(servicelib::TSuperType::stObject)) {
            ui->ErrorBox("统一设置云备份密码返回无效数据。", kCloudFailedCaption);
            return;
        }
        auto body = SO("{}");
        body->SetS("type", "AUTOBACKUP");
        body->SetO("password", password.get());
        rtl::ComPtr<servicelib::IRestfulResponse> response;
        {
            // The block ends before the answer is judged, so the wait window and the ring are
            // closed before an error box or the summary appears, and also when the post throws.
            TDisplaysShown shown(*this, ui->WaitWindow());
            response = Restful()->Post(kCloudServiceUrl, body.get(), callback_.get(), {"type", "AUTOBACKUP"});
        }
        if (!response->Succeeded()) {
            ui->ErrorBox(response->ErrorText(), kCloudFailedCaption);
            LogInfo(rtl::Format("自动云备份失败,%s", {response->ErrorText()}), "TCloudAutoBack");
            return;
        }
        auto data = response->Data();
        if (!data) data = SO("{}");
        const int64_t total = data->I("total");
        // A total of 0 ends without a message. With success 4 and fail 1 the user sees
        // "4户备份成功，1户备份失败。" followed by backupmsg; with fail 0 the same parts go only to the trace.
        if (total > 0) {
            const int64_t fail = data->I("fail");
            const std::string summary =
                rtl::Format("%s户备份成功，%s户备份失败。", {std::to_string(data->I("success")), std::to_string(fail)});
            const std::string message = data->S("backupmsg");
            if (fail > 0) ui->MessageBox(summary + message);
            else Trace(rtl::Format("%s,%s", {summary, message}), "TCloudAutoBack");
        }
    } catch (const std::exception& e) {
        ui->ErrorBox(e.what(), kCloudFailedCaption);
    }
}

}  // namespace frame
