#include "frame/ErrorInfo.h"

#include "frame/DebugLog.h"

#include <win/Windows.h>

namespace frame {

void TErrorInfo::Assign(IErrorInfoEx* other) {
    if (!other) return;
    code_ = other->GetCode();
    message_ = other->GetMessage();
}

void TErrorInfo::Clear() {
    code_ = 1;
    message_.clear();
}

void TErrorInfo::SetError(int32_t code, const std::string& message) {
    code_ = code;
    message_ = message;
    if (!message.empty()) Trace("UpdateError:" + message);
}

std::string TErrorInfo::DisplayText() {
    if (code_ < 1000000 && !message_.empty()) return message_;
    return rtl::Format("系统处理失败，请联系服务商。错误代码[%d]", {code_});
}

void TErrorInfo::PrependMessage(const std::string& message, const std::string& separator) {
    if (message.empty()) return;
    message_ = message_.empty() ? message : message + separator + message_;
}

void TErrorInfo::AppendMessage(const std::string& message, const std::string& separator) {
    if (message.empty()) return;
    message_ = message_.empty() ? message : message_ + separator + message;
}

void SetErrorFmt(IErrorInfoEx* info, int32_t code, const std::string& format,
                 std::initializer_list<rtl::FormatArg> args) {
    if (info) info->SetError(code, rtl::Format(format, args));
}

rtl::ComPtr<IErrorInfoEx> NewErrorInfo() {
    if (LogHelperAvailable()) {
        win::WNDCLASS wc;
        if (win::GetClassInfo(kLogHelperClassName, wc) && wc.payload) {
            const auto* rec = static_cast<const TLogHelperRecord*>(wc.payload);
            if (rec->NewErrorInfo)
                if (IErrorInfoEx* e = rec->NewErrorInfo()) return rtl::ComPtr<IErrorInfoEx>::Adopt(e);
        }
    }
    return rtl::ComPtr<IErrorInfoEx>(new TErrorInfo);
}

}  // namespace frame
