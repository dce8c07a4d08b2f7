#pragma once
// Parameter strings: items "name=value" separated by ";", with "=" written
// "&eq%" and ";" written "&lim%" inside values. Names compare without regard
// to the case of a-z and are not escaped. A literal "&eq%" or "&lim%" inside
// a value cannot be told from an escaped separator and comes back changed
// after a round trip; the format is shared with the host and keeps that.
//
// Also the zero-filled local-memory blocks handed to the host as out-buffers.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace frame {

// Every occurrence of oldPattern replaced by newPattern; without caseSensitive
// the letters a-z match either case.
std::string ReplaceText(const std::string& text, const std::string& oldPattern,
                        const std::string& newPattern, bool caseSensitive);

// "=" -> "&eq%", then ";" -> "&lim%". Every routine here reads the string
// once, through views, and copies only what it returns.
std::string EncodeParamText(std::string_view text);
// "&eq%" -> "=", then "&lim%" -> ";".
std::string DecodeParamText(std::string_view text);

// The text behind the first "=" of item when the text in front of it equals
// name (case-insensitive); empty otherwise.
std::string GetPairValue(const std::string& item, const std::string& name);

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
// value are passed over. One pass, no copies.
ParamSpan FindParamPair(std::string_view params, std::string_view name, bool skipEmptyValue);

// The decoded value of name. An item whose value is empty is passed over in
// favour of a later item of the same name ("a=;a=5" gives "5").
std::string GetParamValue(std::string_view params, std::string_view name);

// Appends every non-empty piece of text, cut at separator, to list.
void SplitText(const std::string& text, std::vector<std::string>& list, const std::string& separator);

// params with name set to the encoded value. An existing item keeps its stored
// name and the whole string is rebuilt with ";" behind every item; a new item is
// appended behind the unchanged string.
std::string SetParamValue(std::string_view params, std::string_view name, std::string_view value);

// params without the first item of name, rebuilt with ";" behind every item;
// unchanged when no item has that name.
std::string DeleteParam(std::string_view params, std::string_view name);

// A zero-filled block of size bytes for the host to fill. Size 0 gives no
// block with ok = true; ok = false when no memory could be had.
void* LocalGetMem(std::size_t size, bool& ok);
// Frees a block from LocalGetMem; nullptr is ignored.
void LocalFreeMem(void* block);

}  // namespace frame
