#pragma once
// Small text helpers of the route files.

#include <cstddef>
#include <string>

namespace ksremote {

// Every occurrence of from replaced by to.
inline std::string ReplaceAll(std::string s, const std::string& from, const std::string& to) {
    for (std::size_t i = s.find(from); i != std::string::npos; i = s.find(from, i + to.size())) s.replace(i, from.size(), to);
    return s;
}

// text as a JSON string (quotes and backslashes escaped; the demo data hold no control characters).
inline std::string JsonQuoted(const std::string& text) {
    return "\"" + ReplaceAll(ReplaceAll(text, "\\", "\\\\"), "\"", "\\\"") + "\"";
}

}  // namespace ksremote
