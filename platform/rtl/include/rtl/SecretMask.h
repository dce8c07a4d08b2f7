#pragma once
// Masks the values of secret keys (pass-passwords, passwords, tokens, SMS
// codes, tickets) in a text before it is logged: parameter items
// ("txmm=...;"), URL queries ("&password=...&") and JSON members
// ("mm":"..." and the unquoted-key form mm:"..."). Key names compare without
// regard to case.

#include <string>

namespace rtl {

inline constexpr const char* kSecretMask = "******";

// True for a key whose value is secret.
bool IsSecretKey(const std::string& name);
// The text with every secret value replaced by kSecretMask.
std::string MaskSecrets(const std::string& text);

}  // namespace rtl
