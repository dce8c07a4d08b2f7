#include "web/WebGuard.h"

#include <QUrl>

#include <cstdio>
#include <vector>

#include <modulelib/ModuleLib.h>
#include <rtl/SysUtils.h>

namespace web {

namespace {

std::vector<std::string> SettingList(const std::string& key, const std::string& def) {
    std::vector<std::string> out;
    const std::string text = modulelib::GetSysConfigParam(kGuardSection, key, def);
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        std::string item = rtl::Trim(text.substr(start, end - start));
        if (!item.empty()) out.push_back(item);
        start = end + 1;
    }
    return out;
}

}  // namespace

bool IsAllowedPageUrl(const std::string& url) {
    const QUrl u(QString::fromStdString(url));
    const QString scheme = u.scheme().toLower();
    if (!u.isValid() || (scheme != "http" && scheme != "https") || u.host().isEmpty()) return false;
    const std::string host = u.host().toLower().toStdString();
    const int port = u.port(scheme == "https" ? 443 : 80);
    for (const auto& entry : SettingList("AllowedHosts", "")) {
        const std::string e = rtl::LowerCase(entry);
        if (e == host || e == host + ":" + std::to_string(port)) return true;
    }
    return false;
}

bool SameOrigin(const std::string& a, const std::string& b) {
    const QUrl ua(QString::fromStdString(a)), ub(QString::fromStdString(b));
    const QString scheme = ua.scheme().toLower();
    if (!ua.isValid() || !ub.isValid() || (scheme != "http" && scheme != "https") || ua.host().isEmpty()) return false;
    const int def = scheme == "https" ? 443 : 80;
    return scheme == ub.scheme().toLower() && ua.host().toLower() == ub.host().toLower() && ua.port(def) == ub.port(def);
}

bool IsAllowedFunctionCode(const std::string& code) {
    if (code.empty()) return false;
    for (const auto& entry : SettingList("CallFunCodes", ""))
        if (rtl::SameText(entry, code)) return true;
    return false;
}

bool IsAllowedServiceAddress(const std::string& address) {
    if (address.find("..") != std::string::npos) return false;
    for (const auto& base : SettingList("ServiceBases", "svrlib://qnportal.kestra/"))
        if (address.size() >= base.size() && rtl::SameText(address.substr(0, base.size()), base)) return true;
    return false;
}

bool IsPlainJsName(const std::string& name) {
    if (name.empty()) return false;
    bool atStart = true;
    for (char c : name) {
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '$';
        const bool digit = c >= '0' && c <= '9';
        if (c == '.') {
            if (atStart) return false;
            atStart = true;
        } else if (letter || (digit && !atStart)) {
            atStart = false;
        } else {
            return false;
        }
    }
    return !atStart;
}

std::string JsStringLiteral(const std::string& text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20 || c == 0x7F) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04X", c);
                out += buf;
            } else if (c == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
                       (static_cast<unsigned char>(text[i + 2]) == 0xA8 || static_cast<unsigned char>(text[i + 2]) == 0xA9)) {
                out += static_cast<unsigned char>(text[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
                i += 2;
            } else if (c == '<') {
                out += "\\u003C";  // never closes a script element
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += "\"";
    return out;
}

}  // namespace web
