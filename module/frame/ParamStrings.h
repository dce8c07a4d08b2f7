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

#include <rtl/ParamText.h>

namespace frame {

// Every occurrence of oldPattern replaced by newPattern; without caseSensitive
// the letters a-z match either case.
std::string ReplaceText(const std::string& text, const std::string& oldPattern,
                        const std::string& newPattern, bool caseSensitive);

// The one-pass routines live in the run-time library (rtl/ParamText.h), so
// that the host, the service library and the module read the format alike:
// EncodeParamText, DecodeParamText, FindParamPair, GetParamValue,
// SetParamValue and DeleteParam.
using rtl::DecodeParamText;
using rtl::DeleteParam;
using rtl::EncodeParamText;
using rtl::FindParamPair;
using rtl::GetParamValue;
using rtl::ParamSpan;
using rtl::SetParamValue;

// The text behind the first "=" of item when the text in front of it equals
// name (case-insensitive); empty otherwise.
std::string GetPairValue(const std::string& item, const std::string& name);

// Appends every non-empty piece of text, cut at separator, to list.
void SplitText(const std::string& text, std::vector<std::string>& list, const std::string& separator);

// A zero-filled block of size bytes for the host to fill. Size 0 gives no
// block with ok = true; ok = false when no memory could be had.
void* LocalGetMem(std::size_t size, bool& ok);
// Frees a block from LocalGetMem; nullptr is ignored.
void LocalFreeMem(void* block);

}  // namespace frame
