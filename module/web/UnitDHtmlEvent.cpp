#include "web/UnitDHtmlEvent.h"

namespace web {

int32_t TDHTMLEvent::QueryInterface(const rtl::TGUID& iid, void** obj) {
    if (iid == browserlib::IID_IHtmlDispatch || iid == rtl::IID_IInterface) {
        *obj = static_cast<IHtmlDispatch*>(this);
        AddRef();
        return rtl::S_OK;
    }
    *obj = nullptr;
    return rtl::E_NOINTERFACE;
}

int32_t TDHTMLEvent::GetTypeInfoCount(uint32_t& count) {
    if (PreviousHandler) return PreviousHandler->GetTypeInfoCount(count);
    count = 0;
    return rtl::S_OK;
}

int32_t TDHTMLEvent::GetTypeInfo(uint32_t index, void** info) {
    if (PreviousHandler) return PreviousHandler->GetTypeInfo(index, info);
    if (info) *info = nullptr;
    return browserlib::kE_NOTIMPL;
}

int32_t TDHTMLEvent::GetIDsOfNames(const std::vector<std::string>& names, std::vector<int32_t>& ids) {
    if (PreviousHandler) return PreviousHandler->GetIDsOfNames(names, ids);
    ids.clear();
    return browserlib::kE_NOTIMPL;
}

int32_t TDHTMLEvent::Invoke(int32_t dispId, const std::vector<std::string>& args, std::string* result) {
    if (OnEvent) {
        try {
            OnEvent(this);
        } catch (...) {
            // The page never sees what the callback raised.
        }
    }
    if (PreviousHandler) return PreviousHandler->Invoke(dispId, args, result);
    return browserlib::kE_NOTIMPL;
}

}  // namespace web
