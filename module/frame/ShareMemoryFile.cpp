#include "frame/ShareMemoryFile.h"

#include <algorithm>
#include <cstring>
#include <random>

#include <openssl/rand.h>

#include <rtl/SysUtils.h>
#include <win/Windows.h>

namespace frame {

namespace {

constexpr uint32_t kWrite = 2, kRead = 4, kCopy = 1, kExtend = 8;

[[noreturn]] void RaiseLastError() {
    const win::DWORD code = win::GetLastError();
    throw rtl::Exception(win::SysErrorMessage(code != 0 ? code : win::ERROR_INVALID_PARAMETER));
}

class TShareMemoryFile final : public rtl::TInterfaced<rtl::Implements<IShareMemoryFile, IID_IShareMemoryFile>> {
public:

    void Create(const std::string& name, uint32_t access, uint32_t size) override {
        auto event = win::CreateEvent(true, true, ShareMemoryEventName(name));
        if (!event) RaiseLastError();
        const win::DWORD protect = (access & kWrite)  ? win::PAGE_READWRITE
                                   : (access & kRead) ? win::PAGE_READONLY
                                   : (access & kCopy) ? win::PAGE_WRITECOPY
                                                      : win::PAGE_READWRITE;
        auto mapping = win::CreateFileMapping(name, protect, size);
        if (!mapping) RaiseLastError();
        const bool existed = mapping->AlreadyExists();
        if (mapping->Size() < size) {
            throw rtl::Exception(rtl::Format("共享内存[%s]只有%d字节，小于要求的%d字节",
                                             {name, static_cast<long long>(mapping->Size()), static_cast<long long>(size)}));
        }
        auto view = win::MapViewOfFile(*mapping, access & ~kExtend, 0, size);
        if (!view) RaiseLastError();
        if (!existed && (access & kWrite)) std::memset(view->Data(), 0, size);
        name_ = name;
        size_ = size;
        alreadyExists_ = existed;
        view_ = std::move(view);
        mapping_ = std::move(mapping);
        event_ = std::move(event);
    }
    const std::string& Name() const override { return name_; }
    void* Memory() const override { return view_ ? view_->Data() : nullptr; }
    uint32_t Size() const override { return size_; }
    bool AlreadyExists() const override { return alreadyExists_; }
    win::Event* EventHandle() const override { return event_.get(); }
    int32_t Tag() const override { return tag_; }
    void SetTag(int32_t tag) override { tag_ = tag; }
    rtl::ComPtr<rtl::IInterface> Data() const override { return data_; }
    void SetData(rtl::ComPtr<rtl::IInterface> data) override { data_ = std::move(data); }

    bool WaitFor(uint32_t timeoutMs) override {
        if (!event_ || event_->Wait(timeoutMs) != win::WAIT_OBJECT_0) return false;
        event_->Reset();
        return true;
    }
    void Signal() override {
        if (event_) event_->Set();
    }
    std::string ReadText() const override {
        if (!view_) return "";
        const char* p = static_cast<const char*>(view_->Data());
        return std::string(p, std::find(p, p + size_, '\0'));
    }
    bool WriteText(const std::string& text) override {
        if (!view_ || text.size() + 1 > size_) return false;
        std::memcpy(view_->Data(), text.c_str(), text.size() + 1);
        return true;
    }

private:
    std::string name_;
    uint32_t size_ = 0;
    bool alreadyExists_ = false;
    int32_t tag_ = 0;
    rtl::ComPtr<rtl::IInterface> data_;
    // Freed view first, then mapping, then event.
    std::unique_ptr<win::Event> event_;
    std::unique_ptr<win::FileMapping> mapping_;
    std::unique_ptr<win::MappedView> view_;
};

}  // namespace

rtl::ComPtr<IShareMemoryFile> NewShareMemoryFile() {
    return rtl::ComPtr<IShareMemoryFile>(static_cast<IShareMemoryFile*>(new TShareMemoryFile));
}

std::string ShareMemoryEventName(const std::string& name) {
    std::string n = name;
    std::replace(n.begin(), n.end(), '\\', '_');
    return "sharemem_" + n;
}

std::string NewShareMemoryName(const std::string& prefix) {
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1) {
        std::random_device rd;
        for (auto& b : bytes) b = static_cast<unsigned char>(rd());
    }
    std::string out = prefix;
    for (unsigned char b : bytes) out += rtl::IntToHex(b, 2);
    return out;
}

}  // namespace frame
