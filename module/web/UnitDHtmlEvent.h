#pragma once
// TDHTMLEvent: an event sink that a page host puts into an event slot of a
// page's document (browser/HtmlDocument.h). A call reports the event to
// OnEvent first (any exception it raises is swallowed), then goes on to the
// handler that held the slot before (PreviousHandler), or is answered
// kE_NOTIMPL when there was none. Its reference count only counts: the owner
// creates and frees the sink and keeps it alive while it sits in a slot.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <browser/HtmlDocument.h>

namespace web {

using browserlib::IHtmlDispatch;

class TDHTMLEvent : public IHtmlDispatch {
public:
    TDHTMLEvent() = default;
    virtual ~TDHTMLEvent() = default;
    TDHTMLEvent(const TDHTMLEvent&) = delete;
    TDHTMLEvent& operator=(const TDHTMLEvent&) = delete;

    rtl::ComPtr<IHtmlDispatch> PreviousHandler;
    std::function<void(TDHTMLEvent* Sender)> OnEvent;

    int32_t RefCount() const { return FRefCount; }

    int32_t QueryInterface(const rtl::TGUID& iid, void** obj) override;
    int32_t AddRef() override { return ++FRefCount; }
    int32_t Release() override { return --FRefCount; }

    int32_t GetTypeInfoCount(uint32_t& count) override;
    int32_t GetTypeInfo(uint32_t index, void** info) override;
    int32_t GetIDsOfNames(const std::vector<std::string>& names, std::vector<int32_t>& ids) override;
    int32_t Invoke(int32_t dispId, const std::vector<std::string>& args, std::string* result) override;

private:
    int32_t FRefCount = 0;
};

}  // namespace web
