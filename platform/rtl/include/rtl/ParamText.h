#pragma once
// Parameter strings: items "name=value" separated by ";", with "=" written
// "&eq%" and ";" written "&lim%" inside values. Names compare without regard
// to the case of a-z and are not escaped. A literal "&eq%" or "&lim%" inside
// a value cannot be told from an escaped separator and comes back changed
// after a round trip; the format is shared by host and modules and keeps that.
//
// Every routine reads the string once, through views, copies only what it
// returns, and decodes only when an escape is present.

#include <cstddef>
#include <string>
#include <string_view>

namespace rtl {

// "=" -> "&eq%", then ";" -> "&lim%".
std::string EncodeParamText(std::string_view text);
// "&eq%" -> "=", then "&lim%" -> ";".
std::string DecodeParamText(std::string_view text);

// Where an item "name=value" stands in a parameter string: Begin (npos when
// there is none) and End (its ";" or the end of the string) of the item, and
// the length of its name as stored.
struct ParamSpan {
    std::size_t Begin = std::string_view::npos;
    std::size_t End = 0;
    std::size_t NameLength = 0;
};
// The first item whose name (the text in front of its first "=") equals name
// without regard to the case of a-z; with skipEmptyValue items with an empty
// value are passed over.
ParamSpan FindParamPair(std::string_view params, std::string_view name, bool skipEmptyValue);

// The decoded value of name. An item whose value is empty is passed over in
// favour of a later item of the same name ("a=;a=5" gives "5").
std::string GetParamValue(std::string_view params, std::string_view name);

// params with name set to the encoded value. An existing item keeps its stored
// name and the whole string is rebuilt with ";" behind every non-empty item; a
// new item is appended behind the unchanged string.
std::string SetParamValue(std::string_view params, std::string_view name, std::string_view value);

// params without the first item of name, rebuilt with ";" behind every item;
// unchanged when no item has that name.
std::string DeleteParam(std::string_view params, std::string_view name);

}  // namespace rtl
