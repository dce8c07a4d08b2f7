// The JSON writers on values made through the interfaces from any bytes:
// a path and a text (split at the first NUL). A write either refuses with
// an exception or gives JSON that reads back to the same text.

#include <rtl/SysUtils.h>
#include <servicelib/ServiceFactory.h>
#include <servicelib/SuperObject.h>

#include "FuzzSupport.h"
#include "SOService.h"

namespace {

void CheckWriters(servicelib::ISuperObject* o, const std::string& path, const std::string& value) {
    for (bool escape : {false, true}) {
        std::string json;
        try {
            json = o->AsJSon(escape, escape);
        } catch (const std::exception&) {
            continue;  // refused (a text that is not UTF-8)
        }
        if (escape)
            for (char c : json) FUZZ_CHECK(static_cast<unsigned char>(c) < 0x80);
        rtl::ComPtr<servicelib::ISuperObject> back = fuzz::SOService()->SO(json);
        FUZZ_CHECK(back);
        FUZZ_CHECK(back->S(path) == value);
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string path, value;
    fuzz::SplitAtNul(fuzz::Text(data, size), path, value);
    rtl::ComPtr<servicelib::ISuperObject> o = fuzz::SOService()->NewObject();
    try {
        o->SetS(path, value);
    } catch (const std::exception&) {
        return 0;  // a path that cannot be written
    }
    FUZZ_CHECK(o->S(path) == value);
    CheckWriters(o.get(), path, value);

    rtl::ComPtr<servicelib::ISuperArray> a = fuzz::SOService()->NewArray();
    a->AddS(value);
    try {
        std::string json = a->AsJSon(false, true);
        rtl::ComPtr<servicelib::ISuperArray> back = fuzz::SOService()->SA(json);
        FUZZ_CHECK(back && back->S(0) == value);
    } catch (const std::exception&) {
    }
    return 0;
}
