#pragma once
// The document of a page shown in a browser view, as native code reads and
// changes it: element values by id or name, and event-handler slots of
// elements ("onclick", ...). A slot holds a dispatch object; assigning one
// replaces what was there, and whoever assigns can keep the previous holder
// and pass calls on to it (the page's own handler comes back as a dispatch
// object that runs it).
//
// Elements are found by id first, then by the first element of that name.
// Reads and writes wait for the page (on the main thread, running its events,
// at most kDocumentWaitMs); a page that does not answer in time is an element
// that is not there. Event calls run on the main thread; a handler's
// exception never reaches the page.

#include <cstdint>
#include <string>
#include <vector>

#include <rtl/Interface.h>
#include <win/Windows.h>

namespace browserlib {

inline constexpr int kDocumentWaitMs = 10000;

enum : int32_t { kE_NOTIMPL = static_cast<int32_t>(0x80004001), kE_FAIL = static_cast<int32_t>(0x80004005) };
// The dispatch id of a handler's one operation (calling it).
inline constexpr int32_t kDispIdValue = 0;

// A dispatch object: what a document calls when an element's event fires
// (Invoke with kDispIdValue and the event's name as the one argument).
class IHtmlDispatch : public virtual rtl::IInterface {
public:
    virtual int32_t GetTypeInfoCount(uint32_t& count) = 0;
    // info: an interface pointer or null.
    virtual int32_t GetTypeInfo(uint32_t index, void** info) = 0;
    virtual int32_t GetIDsOfNames(const std::vector<std::string>& names, std::vector<int32_t>& ids) = 0;
    // result may be null.
    virtual int32_t Invoke(int32_t dispId, const std::vector<std::string>& args, std::string* result) = 0;
};
inline const rtl::TGUID IID_IHtmlDispatch =
    {0x3479ADFF, 0x23AE, 0x4CCB, {0x9F, 0x3A, 0x95, 0x69, 0x84, 0x4A, 0x9E, 0x25}};

class IHtmlDocument : public virtual rtl::IInterface {
public:
    // True once the page's document has loaded (and no new load is under way).
    virtual bool Loaded() = 0;
    // The element's value (its text for an element without a value); false
    // when there is no such element.
    virtual bool GetValue(const std::string& element, std::string& value) = 0;
    virtual bool SetValue(const std::string& element, const std::string& value) = 0;
    // What the slot holds: the dispatch assigned last, one for the page's own
    // handler, or null (no handler, no element).
    virtual rtl::ComPtr<IHtmlDispatch> GetHandler(const std::string& element, const std::string& event) = 0;
    // Puts handler (null: none) into the slot; false when there is no such
    // element or the event name is not an "on..." name.
    virtual bool SetHandler(const std::string& element, const std::string& event, IHtmlDispatch* handler) = 0;
};
inline const rtl::TGUID IID_IHtmlDocument =
    {0x9AA6C8D5, 0x2C4C, 0x4522, {0x99, 0x17, 0x6A, 0x4F, 0x4E, 0x77, 0x28, 0xE7}};

// The browser library's export: the document of a browser (a handle of
// CreateWebbrowser); one reference for the caller, null for an unknown one.
//   void GetHtmlDocument(win::HWND browser, IHtmlDocument** out)
inline constexpr const char* kGetHtmlDocumentEntry = "GetHtmlDocument";
using TGetHtmlDocument = void (*)(win::HWND browser, IHtmlDocument** out);

}  // namespace browserlib
