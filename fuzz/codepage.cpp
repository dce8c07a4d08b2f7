// The code-page converters on any bytes: the UTF-8 they give is valid and
// every cut fits its capacity without splitting a character.

#include <rtl/CodePage.h>

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes = fuzz::Text(data, size);
    const size_t capacity = size ? data[0] % 32 : 0;

    const std::string utf8 = rtl::GbkToUtf8(bytes);
    FUZZ_CHECK(rtl::IsValidUtf8(utf8));
    const std::string gbk = rtl::Utf8ToGbk(bytes);
    FUZZ_CHECK(rtl::IsValidUtf8(rtl::GbkToUtf8(gbk)));

    const std::string cut = rtl::CutGbkToBytes(gbk, capacity);
    FUZZ_CHECK(cut.size() <= capacity && gbk.compare(0, cut.size(), cut) == 0);
    if (rtl::IsValidUtf8(bytes)) {
        const std::string ucut = rtl::CutUtf8ToGbkBytes(bytes, capacity);
        FUZZ_CHECK(bytes.compare(0, ucut.size(), ucut) == 0);
        FUZZ_CHECK(rtl::Utf8ToGbk(ucut).size() <= capacity);
        FUZZ_CHECK(rtl::IsValidUtf8(ucut));
    }
    rtl::HasUtf8Bom(bytes);
    return 0;
}
