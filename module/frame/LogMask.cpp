#include "frame/LogMask.h"

#include "frame/ParamStrings.h"

#include <cctype>

namespace frame {

namespace {

bool IsNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// True when text[at] is a "&" that starts the next item of a URL query
// ("&name="). Any other "&" (an escape such as "&eq%", or a character of the
// secret itself) belongs to the value.
bool StartsQueryItem(const std::string& text, size_t at) {
    size_t k = at + 1;
    while (k < text.size() && IsNameChar(text[k])) ++k;
    return k > at + 1 && k < text.size() && text[k] == '=';
}

}  // namespace

bool IsSecretKey(const std::string& name) {
    // Pass-passwords, passwords, tokens and SMS codes ("ValidateCode" of the
    // registration and tax-handler steps, "yzm"/"dxyzm" of the online login).
    static const char* const kExact[] = {"txmm",       "mm",        "newmm",      "oldmm",     "pwd",
                                         "passwd",     "password",  "pin",        "yzm",       "dxyzm",
                                         "smscode",    "sms_code",  "validatecode", "validcode", "verifycode",
                                         "checkcode",  "captchcode", "token",     "ticket",    "dzswj_tgc",
                                         "secret"};
    const std::string u = UpperCaseA(name);
    for (const char* k : kExact)
        if (u == UpperCaseA(k)) return true;
    for (const char* part : {"PASSWORD", "PASSWD", "TXMM", "TOKEN", "SECRET"})
        if (u.find(part) != std::string::npos) return true;
    return false;
}

std::string MaskSecrets(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        if (!IsNameChar(text[i]) || (i > 0 && IsNameChar(text[i - 1]))) {
            out += text[i++];
            continue;
        }
        size_t e = i;
        while (e < n && IsNameChar(text[e])) ++e;
        const std::string name = text.substr(i, e - i);
        out.append(text, i, e - i);
        if (!IsSecretKey(name)) { i = e; continue; }
        size_t j = e;
        if (j < n && (text[j] == '"' || text[j] == '\'')) ++j;  // closing quote of a JSON key
        size_t k = j;
        while (k < n && text[k] == ' ') ++k;
        if (k < n && text[k] == '=') {
            // parameter item or query: the value runs to ";", "&", a quote or a line end
            size_t v = k + 1, ve = v;
            while (ve < n && text[ve] != ';' && text[ve] != '"' && text[ve] != '\r' && text[ve] != '\n') {
                if (text[ve] == '&' && StartsQueryItem(text, ve)) break;
                ++ve;
            }
            out.append(text, e, v - e);
            if (ve > v) out += kSecretMask;
            i = ve;
            continue;
        }
        if (k < n && text[k] == ':') {
            size_t v = k + 1;
            while (v < n && text[v] == ' ') ++v;
            out.append(text, e, v - e);
            if (v < n && (text[v] == '"' || text[v] == '\'')) {
                const char q = text[v];
                size_t ve = v + 1;
                while (ve < n && text[ve] != q) ve += (text[ve] == '\\' && ve + 1 < n) ? 2 : 1;
                out += q;
                if (ve > v + 1) out += kSecretMask;
                if (ve < n) out += q;
                i = ve < n ? ve + 1 : n;
            } else {
                size_t ve = v;
                while (ve < n && text[ve] != ',' && text[ve] != '}' && text[ve] != ']' && text[ve] != ';' &&
                       text[ve] != ' ' && text[ve] != '\r' && text[ve] != '\n')
                    ++ve;
                if (ve > v) out += kSecretMask;
                i = ve;
            }
            continue;
        }
        i = e;
    }
    return out;
}

}  // namespace frame
