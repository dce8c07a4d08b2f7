#include "company/CompanyDialogs.h"

#include <filesystem>

#include <rtl/IniFiles.h>

#include "frame/DebugLog.h"
#include "frame/GlobalSettings.h"
#include "frame/ServiceLib.h"

namespace company {

TWaitText::TWaitText(const std::string& text) : view_(frame::UIService()->ProgressView()) {
    if (view_) view_->ShowText(text);
}

TWaitText::~TWaitText() {
    try {
        if (view_) view_->Hide();
    } catch (...) {
    }
}

namespace {
vcl::TModalResult NotAvailable(const char* name, const char* what) {
    frame::TFuncTrace trace(name);
    frame::LogInfo(std::string(what) + "在此版本中不可用。", name);
    return vcl::mrCancel;
}
}  // namespace

vcl::TModalResult ShowCompanyAddDialog(const std::string&) {
    return NotAvailable("ShowCompanyAddDialog", "添加被代理企业窗口");
}

vcl::TModalResult ShowCompanyBatchDialog() { return NotAvailable("ShowCompanyBatchDialog", "批量新增企业窗口"); }

vcl::TModalResult ShowCompanyEditDialog(const std::string&, const std::string&, const std::string&) {
    return NotAvailable("ShowCompanyEditDialog", "企业设置窗口");
}

vcl::TModalResult ShowSubscribeDialog(const std::string&, const std::string&) {
    return NotAvailable("ShowSubscribeDialog", "短信订阅窗口");
}

void ShowRealNameRegisterPage() { NotAvailable("ShowRealNameRegisterPage", "实名办税注册页面"); }

bool AutoImportFinished() {
    const std::string file = frame::ModuleSubAppPath() + "KestraTransfer.ini";
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return false;
    rtl::TIniFile ini(file);
    const std::string state = rtl::Trim(ini.ReadString("transfer", "DataImportStatus", "0"));
    return state == "1" || state == "2";
}

}  // namespace company
