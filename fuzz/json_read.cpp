// The JSON reader on any text: no crash, and whatever it reads writes back
// as JSON that reads to the same value (both writers).

#include <servicelib/ServiceFactory.h>
#include <servicelib/SuperObject.h>

#include "FuzzSupport.h"
#include "SOService.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = fuzz::Text(data, size);
    rtl::ComPtr<servicelib::ISuperObject> o = fuzz::SOService()->SO(text);
    if (!o) {
        FUZZ_CHECK(!fuzz::SOService()->LastError().empty());
        return 0;
    }
    const std::string json = o->AsJSon();
    rtl::ComPtr<servicelib::ISuperObject> back = fuzz::SOService()->SO(json);
    FUZZ_CHECK(back);
    FUZZ_CHECK(back->AsJSon() == json);

    const std::string ascii = o->AsJSon(true, true);
    for (char c : ascii) FUZZ_CHECK(static_cast<unsigned char>(c) < 0x80);
    rtl::ComPtr<servicelib::ISuperObject> fromAscii = fuzz::SOService()->SO(ascii);
    FUZZ_CHECK(fromAscii);
    FUZZ_CHECK(fromAscii->AsJSon() == json);

    // Reads by path and a deep copy on what was read.
    o->S("a.b[0]");
    o->Clone()->AsJSon();
    return 0;
}
