#include "rtl/SecretMask.h"

#include "rtl/SysUtils.h"

#include <cctype>

namespace rtl {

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

// Length of the quote that starts at text[at]: 1 for a plain quote, the
// backslashes plus one for an escaped one (JSON held as text inside a JSON
// string writes its quotes as \"), 0 for anything else.
size_t QuoteAt(const std::string& text, size_t at) {
    if (at >= text.size()) return 0;
    if (text[at] == '"' || text[at] == '\'') return 1;
    size_t k = at;
    while (k < text.size() && text[k] == '\\') ++k;
    return (k > at && k < text.size() && text[k] == '"') ? k - at + 1 : 0;
}

}  // namespace

bool IsSecretKey(const std::string& name) {
    // Pass-passwords, passwords, tokens and SMS codes ("ValidateCode" of the
    // registration and tax-handler steps, "yzm"/"dxyzm" of the online login).
    static const char* const kExact[] = {"txmm",       "mm",        "newmm",      "oldmm",     "pwd",
                                         "passwd",     "password",  "pin",        "yzm",       "dxyzm",
                                         "smscode",    "sms_code",  "validatecode", "validcode", "verifycode",
                                         "checkcode",  "captchcode", "token",     "ticket",    "dzswj_tgc",
                                         "secret",     "zcbm_mm"};
    const std::string u = UpperCase(name);
    for (const char* k : kExact)
        if (u == UpperCase(k)) return true;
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
        j += QuoteAt(text, j);  // closing quote of a JSON key
        size_t k = j;
        while (k < n && text[k] == ' ') ++k;
        if (k >= n || (text[k] != '=' && text[k] != ':')) { i = e; continue; }
        // "=": a parameter item or query; ":": a JSON member. A quoted value
        // (also "name=\"...\"") runs to its closing quote.
        const bool pair = text[k] == '=';
        size_t v = k + 1;
        {
            size_t w = v;
            while (w < n && text[w] == ' ') ++w;
            if (!pair || QuoteAt(text, w) > 0) v = w;
        }
        out.append(text, e, v - e);
        if (const size_t q = QuoteAt(text, v); q == 1) {
            const char quote = text[v];
            size_t ve = v + 1;
            while (ve < n && text[ve] != quote) ve += (text[ve] == '\\' && ve + 1 < n) ? 2 : 1;
            out += quote;
            if (ve > v + 1) out += kSecretMask;
            if (ve < n) out += quote;
            i = ve < n ? ve + 1 : n;
        } else if (q > 1) {
            // an escaped string: it ends at the same escaped quote
            const std::string token = text.substr(v, q);
            size_t ve = text.find(token, v + q);
            while (ve != std::string::npos && text[ve - 1] == '\\') ve = text.find(token, ve + 1);
            if (ve == std::string::npos) ve = n;
            out += token;
            if (ve > v + q) out += kSecretMask;
            if (ve < n) out += token;
            i = ve < n ? ve + q : n;
        } else if (pair) {
            // the value runs to ";", the next query item, a quote or a line end
            size_t ve = v;
            while (ve < n && text[ve] != ';' && text[ve] != '"' && text[ve] != '\r' && text[ve] != '\n') {
                if (text[ve] == '&' && StartsQueryItem(text, ve)) break;
                if (text[ve] == '\\' && QuoteAt(text, ve) > 1) break;
                ++ve;
            }
            if (ve > v) out += kSecretMask;
            i = ve;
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
    return out;
}

}  // namespace rtl
