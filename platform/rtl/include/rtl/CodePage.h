#pragma once
// Code pages: text is UTF-8 inside the program; GBK (code page 936) appears
// only where a file or a record format needs it.

#include <cstddef>
#include <string>

namespace rtl {

// GBK bytes to UTF-8. Bytes that are not GBK become '?'; never throws.
std::string GbkToUtf8(const std::string& gbk);
// UTF-8 text to GBK bytes. Characters GBK cannot hold (and invalid UTF-8)
// become '?'; never throws.
std::string Utf8ToGbk(const std::string& utf8);

// The longest prefix of a GBK text that fits in `capacity` bytes without
// splitting a two-byte character.
std::string CutGbkToBytes(const std::string& gbk, std::size_t capacity);
// The same cut for UTF-8 text, measured in GBK bytes: the longest prefix of
// `utf8` whose GBK form fits in `capacity` bytes; the result is UTF-8.
std::string CutUtf8ToGbkBytes(const std::string& utf8, std::size_t capacity);

// True when the bytes are well-formed UTF-8.
bool IsValidUtf8(const std::string& bytes);
// True when the bytes start with the UTF-8 byte-order mark EF BB BF.
bool HasUtf8Bom(const std::string& bytes);

}  // namespace rtl
