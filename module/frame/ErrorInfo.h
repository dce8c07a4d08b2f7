#pragma once
// TErrorInfo: an error code and message carried by the registration steps.
// Display text: the message when the code is below 1000000 and the message is
// not empty, else "系统处理失败，请联系服务商。错误代码[code]".

#include <cstdint>
#include <initializer_list>
#include <string>

#include <rtl/Interface.h>
#include <rtl/SysUtils.h>

namespace frame {

inline const rtl::TGUID IID_IErrorInfoEx = {0x3C7A9E10, 0x52B4, 0x4D61, {0x8A, 0x0F, 0x21, 0x6B, 0x90, 0x4E, 0x11, 0x02}};

class IErrorInfoEx : public virtual rtl::IInterface {
public:
    virtual int32_t GetCode() = 0;
    virtual std::string GetMessage() = 0;
    virtual const char* GetMessagePtr() = 0;
    virtual void SetCode(int32_t code) = 0;
    virtual void SetMessage(const std::string& message) = 0;
    virtual void Assign(IErrorInfoEx* other) = 0;
    // Code 1, empty message.
    virtual void Clear() = 0;
    // Sets both; a non-empty message is also traced as "UpdateError:" + message.
    virtual void SetError(int32_t code, const std::string& message) = 0;
    virtual std::string DisplayText() = 0;
    // separator between the new and the existing message (none when one is empty).
    virtual void PrependMessage(const std::string& message, const std::string& separator) = 0;
    virtual void AppendMessage(const std::string& message, const std::string& separator) = 0;
};

class TErrorInfo : public rtl::TInterfaced<rtl::Implements<IErrorInfoEx, IID_IErrorInfoEx>> {
public:
    TErrorInfo() = default;

    int32_t GetCode() override { return code_; }
    std::string GetMessage() override { return message_; }
    const char* GetMessagePtr() override { return message_.c_str(); }
    void SetCode(int32_t code) override { code_ = code; }
    void SetMessage(const std::string& message) override { message_ = message; }
    void Assign(IErrorInfoEx* other) override;
    void Clear() override;
    void SetError(int32_t code, const std::string& message) override;
    std::string DisplayText() override;
    void PrependMessage(const std::string& message, const std::string& separator) override;
    void AppendMessage(const std::string& message, const std::string& separator) override;

private:
    int32_t code_ = 0;
    std::string message_;
};

// SetError with a Format text.
void SetErrorFmt(IErrorInfoEx* info, int32_t code, const std::string& format,
                 std::initializer_list<rtl::FormatArg> args);
// A new error object: from the logging component when present, else a TErrorInfo.
rtl::ComPtr<IErrorInfoEx> NewErrorInfo();

}  // namespace frame
