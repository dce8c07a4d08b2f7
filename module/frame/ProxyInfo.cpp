#include "frame/ProxyInfo.h"

#include <openssl/evp.h>

#include <memory>

#include <modulelib/ModuleLib.h>
#include <rtl/IniFiles.h>
#include <rtl/SysUtils.h>
#include <win/Paths.h>

namespace frame {

namespace {

constexpr const char* kDefaultProxyKey = "CorVaneProxy@Key";

struct CipherFree { void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); } };

std::string ProxyKey() { return modulelib::GetSysConfigParam("Security", "ProxyPasswordKey", kDefaultProxyKey); }

}  // namespace

bool Aes128Ecb(const std::string& in, const std::string& keyText, bool encrypt, std::string& out) {
    unsigned char key[16];
    std::fill(key, key + 16, 0);
    std::copy_n(keyText.begin(), std::min<std::size_t>(16, keyText.size()), key);
    std::unique_ptr<EVP_CIPHER_CTX, CipherFree> ctx(EVP_CIPHER_CTX_new());
    if (!ctx) return false;
    out.assign(in.size() + 32, '\0');
    int n1 = 0, n2 = 0;
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    const bool ok = EVP_CipherInit_ex(ctx.get(), EVP_aes_128_ecb(), nullptr, key, nullptr, encrypt ? 1 : 0) == 1 &&
                    EVP_CipherUpdate(ctx.get(), o, &n1, reinterpret_cast<const unsigned char*>(in.data()),
                                     static_cast<int>(in.size())) == 1 &&
                    EVP_CipherFinal_ex(ctx.get(), o + n1, &n2) == 1;
    out.resize(ok ? n1 + n2 : 0);
    return ok;
}

std::string ProxySystemDrive() { return win::SystemDrive(); }

std::string DefaultProxyFile() { return win::JoinPath(ProxySystemDrive(), "CorVane/common/proxy.ini"); }

std::string EncipherProxyPassword(const std::string& password) {
    std::string bytes;
    if (!Aes128Ecb(password, ProxyKey(), true, bytes)) return "";
    std::string hex;
    for (unsigned char b : bytes) hex += rtl::IntToHex(b, 2);
    return hex;
}

std::string DecipherProxyPassword(const std::string& hex) {
    if (hex.size() % 2 != 0) return "";
    std::string bytes;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int hi = rtl::HexDigitValue(hex[i]), lo = rtl::HexDigitValue(hex[i + 1]);
        if (hi < 0 || lo < 0) return "";
        bytes += static_cast<char>(hi * 16 + lo);
    }
    std::string plain;
    return Aes128Ecb(bytes, ProxyKey(), false, plain) ? plain : "";
}

void LoadProxyInfo(const std::string& section, const std::string& fileName, TProxyInfor& info) {
    info = TProxyInfor{};
    const std::string file = fileName.empty() ? DefaultProxyFile() : win::ToUnixPath(fileName);
    if (!win::FileExists(file)) return;
    rtl::TIniFile ini(file);
    info.enable = ini.ReadInteger(section, "ProxyEnable", 0) == 1;
    info.mode = static_cast<uint8_t>(ini.ReadInteger(section, "ProxyMode", 0) & 0xFF);
    info.server = ini.ReadString(section, "ProxyServer", "");
    info.port = ini.ReadInteger(section, "ProxyPort", 80);
    info.authenticate = ini.ReadInteger(section, "ProxyAuthor", 0) == 1;
    info.user = ini.ReadString(section, "ProxyUser", "");
    const std::string stored = ini.ReadString(section, "ProxyPassword", "");
    info.password = stored.empty() ? "" : DecipherProxyPassword(stored);
}

web::HttpProxy ProxyForRequests(const TProxyInfor& info) {
    web::HttpProxy p;
    if (!info.enable || rtl::Trim(info.server).empty() || info.mode > 2) return p;
    p.Kind = info.mode == 0 ? web::ProxyKind::Http : info.mode == 1 ? web::ProxyKind::Socks4 : web::ProxyKind::Socks5;
    p.Host = rtl::Trim(info.server);
    p.Port = info.port;
    const bool credentials = info.mode == 0 ? info.authenticate : !info.user.empty();
    if (credentials) {
        p.User = info.user;
        p.Password = info.password;
    }
    return p;
}

}  // namespace frame
