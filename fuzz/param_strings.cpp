// Parameter strings: reading, setting and deleting items of any text.
// Input: the parameter string, a NUL, a name, a NUL, a value.

#include "frame/ParamStrings.h"

#include "FuzzSupport.h"

namespace {
bool PlainName(const std::string& name) {
    if (name.empty()) return false;
    for (unsigned char c : name)
        if (!std::isalnum(c) && c != '_') return false;
    return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string params, rest, name, value;
    fuzz::SplitAtNul(fuzz::Text(data, size), params, rest);
    fuzz::SplitAtNul(rest, name, value);

    frame::GetParamValue(params, name);
    frame::DeleteParam(params, name);
    std::vector<std::string> parts;
    frame::SplitText(params, parts, ";");
    FUZZ_CHECK(frame::DecodeParamText(frame::EncodeParamText(value)) == value ||
               value.find('&') != std::string::npos);

    std::string set = frame::SetParamValue(params, name, value);
    // A value set under a plain name reads back (a literal "&eq%" or "&lim%"
    // cannot be told from an escape, and an empty value is passed over).
    if (PlainName(name) && !value.empty() && value.find('&') == std::string::npos)
        FUZZ_CHECK(frame::GetParamValue(set, name) == value);
    return 0;
}
