#pragma once
// Code-page conversions in the manner of MultiByteToWideChar and
// WideCharToMultiByte, between 8-bit text and the program's UTF-8. The ANSI
// code page is 936 (GBK), as on the systems the data comes from.

#include <cstddef>
#include <string>

#include "win/Windows.h"

namespace win {

enum : UINT { CP_ACP = 0, CP_OEMCP = 1, CP_GBK = 936, CP_UTF8 = 65001 };

UINT GetACP();  // 936

// 8-bit text of the code page to UTF-8. CP_ACP, CP_OEMCP and 936 are GBK
// (bytes that are not GBK become '?'); CP_UTF8 passes the bytes through. Any
// other code page throws rtl::Exception.
std::string MultiByteToUtf8(UINT codePage, const std::string& bytes);
// UTF-8 to 8-bit text of the code page; characters it cannot hold become '?'.
std::string Utf8ToMultiByte(UINT codePage, const std::string& utf8);

// Shorthands for the ANSI code page.
inline std::string AnsiToUtf8(const std::string& gbk) { return MultiByteToUtf8(CP_ACP, gbk); }
inline std::string Utf8ToAnsi(const std::string& utf8) { return Utf8ToMultiByte(CP_ACP, utf8); }

// The longest prefix of 8-bit text of the code page that fits in `capacity`
// bytes without splitting a character.
std::string CutToByteCapacity(UINT codePage, const std::string& bytes, std::size_t capacity);

}  // namespace win
