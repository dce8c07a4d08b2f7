#pragma once
// The ciphers and digests the web channels and the online login put into
// their requests: standard Base64, upper-case hexadecimal, SHA-256, and RSA
// with PKCS#1 v1.5 padding under a site's public key. Over OpenSSL; nothing
// is written anywhere.

#include <string>

namespace web {

std::string Base64Encode(const std::string& bytes);
// Every byte as two upper-case hexadecimal digits.
std::string HexUpper(const std::string& bytes);
// 64 lower-case hexadecimal digits.
std::string Sha256Hex(const std::string& bytes);

// Enciphers value (its bytes as given, UTF-8) with RSA, PKCS#1 v1.5 padding,
// under publicKey: a PEM text, or the Base64 body of a DER public key as the
// sites hand it out (with or without line breaks). The result is Base64.
// False with error set when the key cannot be read or the value is too long
// for it.
bool RsaEncryptPkcs1(const std::string& publicKey, const std::string& value, std::string& base64, std::string& error);

// Verifies a detached RSA/SHA-256 signature of data under a PEM public key.
bool VerifySha256Signature(const std::string& publicKeyPem, const std::string& data, const std::string& signature);

}  // namespace web
