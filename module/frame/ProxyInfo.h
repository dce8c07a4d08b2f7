#pragma once
// The proxy settings that the product's programs keep for all installations
// of a machine: an INI file on the system drive ("CorVane/common/proxy.ini")
// read by section. The password is stored enciphered: hexadecimal text of
// AES-128-ECB with PKCS#7 padding under a 16-character key, which is the
// setting [Security] ProxyPasswordKey of the system settings (its default is
// the key the product's writer uses). The module only reads the file.

#include <cstdint>
#include <string>

#include "web/HttpTransport.h"

namespace frame {

struct TProxyInfor {
    bool enable = false;        // "ProxyEnable" is exactly 1
    uint8_t mode = 0;           // 0 HTTP, 1 SOCKS 4, 2 SOCKS 5, other: no proxy
    std::string server;
    int port = 8080;            // 8080 without a file, 80 when the section lacks it
    bool authenticate = false;  // "ProxyAuthor" is exactly 1
    std::string user;
    std::string password;       // deciphered; empty when it cannot be
};

// The section of the online login.
inline constexpr const char* kPortalProxySection = "PortalNetWork";

// The root of the system drive (see win::SystemDrive) and the default file.
std::string ProxySystemDrive();
std::string DefaultProxyFile();

// Fills `info` with the defaults, then with the section's values when the
// file (`fileName`, or the default file when empty) exists.
void LoadProxyInfo(const std::string& section, const std::string& fileName, TProxyInfor& info);

// AES-128-ECB with PKCS#7 padding (a full block when the length is a
// multiple of 16) under the key text's bytes, zero-filled or cut to 16.
// False when OpenSSL refuses (a deciphered text with bad padding).
bool Aes128Ecb(const std::string& in, const std::string& key, bool encrypt, std::string& out);

// The password cipher under the configured key: hex text of the password
// enciphered, and back ("" when the text cannot be deciphered).
std::string EncipherProxyPassword(const std::string& password);
std::string DecipherProxyPassword(const std::string& hex);

// The proxy a request goes through with these settings: none unless
// enabled with a server and a mode of 0, 1 or 2; credentials for HTTP only
// when authenticate is set, for SOCKS 5 whenever a user is given.
web::HttpProxy ProxyForRequests(const TProxyInfor& info);

}  // namespace frame
