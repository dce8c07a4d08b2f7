#include "win/HttpExchange.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <type_traits>

#include <rtl/CodePage.h>
#include <rtl/SysUtils.h>

namespace win {

namespace {

// libcurl, loaded with the first exchange (by its ABI name, as the linker
// would), so that a start without HTTP calls loads neither it nor the twenty
// libraries it brings. Loaded once, initialised once, kept for the process.
struct CurlApi {
    decltype(&::curl_global_init) global_init = nullptr;
    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_easy_perform) easy_perform = nullptr;
    decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&::curl_easy_strerror) easy_strerror = nullptr;
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&::curl_slist_append) slist_append = nullptr;
    decltype(&::curl_slist_free_all) slist_free_all = nullptr;
    decltype(&::curl_url) url = nullptr;
    decltype(&::curl_url_set) url_set = nullptr;
    decltype(&::curl_url_get) url_get = nullptr;
    decltype(&::curl_url_cleanup) url_cleanup = nullptr;
    decltype(&::curl_free) free = nullptr;
    std::string error;  // empty when every entry was found
};

const CurlApi& Curl() {
    static const CurlApi api = [] {
        CurlApi a;
        void* h = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!h) {
            const char* why = dlerror();
            a.error = std::string("libcurl cannot be loaded: ") + (why ? why : "libcurl.so.4");
            return a;
        }
        auto entry = [&](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(h, name));
            if (!fn && a.error.empty()) a.error = std::string("libcurl lacks ") + name;
        };
        entry(a.global_init, "curl_global_init");
        entry(a.easy_init, "curl_easy_init");
        entry(a.easy_setopt, "curl_easy_setopt");
        entry(a.easy_perform, "curl_easy_perform");
        entry(a.easy_getinfo, "curl_easy_getinfo");
        entry(a.easy_strerror, "curl_easy_strerror");
        entry(a.easy_cleanup, "curl_easy_cleanup");
        entry(a.slist_append, "curl_slist_append");
        entry(a.slist_free_all, "curl_slist_free_all");
        entry(a.url, "curl_url");
        entry(a.url_set, "curl_url_set");
        entry(a.url_get, "curl_url_get");
        entry(a.url_cleanup, "curl_url_cleanup");
        entry(a.free, "curl_free");
        if (a.error.empty() && a.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) a.error = "libcurl failed to start";
        return a;
    }();
    return api;
}

struct EasyFree { void operator()(CURL* c) const { Curl().easy_cleanup(c); } };
struct ListFree { void operator()(curl_slist* l) const { Curl().slist_free_all(l); } };
struct UrlFree { void operator()(CURLU* u) const { Curl().url_cleanup(u); } };

size_t Collect(char* data, size_t size, size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

// Scheme and host of an absolute URL, lower-cased ("" when it is not one).
std::pair<std::string, std::string> SchemeAndHost(const std::string& url) {
    std::unique_ptr<CURLU, UrlFree> u(Curl().url());
    if (!u || Curl().url_set(u.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return {};
    std::pair<std::string, std::string> out;
    char* part = nullptr;
    if (Curl().url_get(u.get(), CURLUPART_SCHEME, &part, 0) == CURLUE_OK) {
        out.first = rtl::LowerCase(part);
        Curl().free(part);
    }
    if (Curl().url_get(u.get(), CURLUPART_HOST, &part, 0) == CURLUE_OK) {
        out.second = rtl::LowerCase(part);
        Curl().free(part);
    }
    return out;
}

DWORD CertificateError(CURL* curl, const std::string& detail) {
    // curl checks the name itself after the chain was accepted
    if (detail.find("host name") != std::string::npos || detail.find("subject name") != std::string::npos)
        return 12038;
    long verify = 0;
    Curl().easy_getinfo(curl, CURLINFO_SSL_VERIFYRESULT, &verify);
    switch (verify) {
    case 0: case 62: return 12038;         // the name did not match (checked by curl or by OpenSSL)
    case 9: case 10: return 12037;         // not yet valid, expired
    case 2: case 18: case 19: case 20: case 21: return 12045;  // issuer unknown or not trusted
    case 23: return 12170;                 // revoked
    default: return 12169;
    }
}

DWORD ErrorCode(CURLcode code, CURL* curl, const std::string& detail) {
    switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL: return 12006;
    case CURLE_URL_MALFORMAT: return 12005;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return 12007;
    case CURLE_COULDNT_CONNECT: return 12029;
    case CURLE_OPERATION_TIMEDOUT: return 12002;
    case CURLE_PEER_FAILED_VERIFICATION: return CertificateError(curl, detail);
    case CURLE_SSL_CONNECT_ERROR: return 12157;
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CACERT_BADFILE: return 12175;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE: return 12030;
    case CURLE_WEIRD_SERVER_REPLY: return 12152;
    case CURLE_TOO_MANY_REDIRECTS: return 12156;
    case CURLE_ABORTED_BY_CALLBACK: return 12017;
    case CURLE_OUT_OF_MEMORY: return 12001;
    default: return 12004;
    }
}

void Fail(HttpAnswer& a, DWORD code, const std::string& detail) {
    a.Error = code;
    a.ErrorText = WinHttpErrorText(code);
    a.Detail = detail;
}

bool HasHeader(const std::vector<std::string>& headers, const char* name) {
    const std::string prefix = std::string(name) + ":";
    return std::any_of(headers.begin(), headers.end(), [&](const std::string& h) {
        return rtl::StartsText(prefix, rtl::TrimLeft(h));
    });
}

void SetProxy(CURL* curl, const HttpProxy& p) {
    if (p.Kind == ProxyKind::None || p.Host.empty()) {
        Curl().easy_setopt(curl, CURLOPT_PROXY, "");  // not even the environment's
        return;
    }
    Curl().easy_setopt(curl, CURLOPT_PROXY, p.Host.c_str());
    Curl().easy_setopt(curl, CURLOPT_PROXYPORT, static_cast<long>(p.Port));
    Curl().easy_setopt(curl, CURLOPT_NOPROXY, "");
    switch (p.Kind) {
    case ProxyKind::Http: Curl().easy_setopt(curl, CURLOPT_PROXYTYPE, static_cast<long>(CURLPROXY_HTTP)); break;
    case ProxyKind::Socks4: Curl().easy_setopt(curl, CURLOPT_PROXYTYPE, static_cast<long>(CURLPROXY_SOCKS4)); break;
    case ProxyKind::Socks5: Curl().easy_setopt(curl, CURLOPT_PROXYTYPE, static_cast<long>(CURLPROXY_SOCKS5)); break;
    case ProxyKind::None: break;
    }
    if (!p.User.empty()) {
        Curl().easy_setopt(curl, CURLOPT_PROXYUSERNAME, p.User.c_str());
        Curl().easy_setopt(curl, CURLOPT_PROXYPASSWORD, p.Password.c_str());
        if (p.Kind == ProxyKind::Http) Curl().easy_setopt(curl, CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_BASIC));
        if (p.Kind == ProxyKind::Socks5) Curl().easy_setopt(curl, CURLOPT_SOCKS5_AUTH, static_cast<long>(CURLAUTH_BASIC));
    }
}

// One request without following redirects. False with the error in `a`.
bool PerformOnce(const HttpExchange& ex, const std::string& url, const std::string& method, bool sendBody,
                 HttpAnswer& a, std::string& location) {
    std::unique_ptr<CURL, EasyFree> curl(Curl().easy_init());
    if (!curl) {
        Fail(a, 12001, "curl_easy_init");
        return false;
    }
    CURL* c = curl.get();
    char errorBuffer[CURL_ERROR_SIZE] = {0};
    std::string body;
    Curl().easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
    Curl().easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    Curl().easy_setopt(c, CURLOPT_URL, url.c_str());
    Curl().easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    Curl().easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    Curl().easy_setopt(c, CURLOPT_HTTP_VERSION,
                     static_cast<long>(ex.Http10 ? CURL_HTTP_VERSION_1_0 : CURL_HTTP_VERSION_1_1));
    Curl().easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    Curl().easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    Curl().easy_setopt(c, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    if (!ex.CaFile.empty()) Curl().easy_setopt(c, CURLOPT_CAINFO, ex.CaFile.c_str());
    if (!ex.UserAgent.empty()) Curl().easy_setopt(c, CURLOPT_USERAGENT, ex.UserAgent.c_str());
    Curl().easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, ex.ConnectTimeoutMs);
    if (ex.TotalTimeoutMs > 0) Curl().easy_setopt(c, CURLOPT_TIMEOUT_MS, ex.TotalTimeoutMs);
    if (ex.ReceiveTimeoutMs > 0) {
        Curl().easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
        Curl().easy_setopt(c, CURLOPT_LOW_SPEED_TIME, std::max(1L, (ex.ReceiveTimeoutMs + 999) / 1000));
    }
    SetProxy(c, ex.Proxy);

    const std::string verb = rtl::UpperCase(method);
    if (verb == "GET" && !sendBody) {
        Curl().easy_setopt(c, CURLOPT_HTTPGET, 1L);
    } else if (verb == "HEAD") {
        Curl().easy_setopt(c, CURLOPT_NOBODY, 1L);
    } else {
        Curl().easy_setopt(c, CURLOPT_CUSTOMREQUEST, verb.c_str());
    }
    if (sendBody) {
        Curl().easy_setopt(c, CURLOPT_POSTFIELDS, ex.Body.data());
        Curl().easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(ex.Body.size()));
    }
    std::unique_ptr<curl_slist, ListFree> headers;
    auto add = [&](const std::string& line) { headers.reset(Curl().slist_append(headers.release(), line.c_str())); };
    for (const auto& h : ex.Headers) add(h);
    add("Expect:");
    if (sendBody && !HasHeader(ex.Headers, "Content-Type")) add("Content-Type:");
    Curl().easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    Curl().easy_setopt(c, CURLOPT_WRITEFUNCTION, &Collect);
    Curl().easy_setopt(c, CURLOPT_WRITEDATA, &body);

    const CURLcode rc = Curl().easy_perform(c);
    if (rc != CURLE_OK) {
        const std::string detail = errorBuffer[0] ? errorBuffer : Curl().easy_strerror(rc);
        Fail(a, ErrorCode(rc, c, detail), detail);
        return false;
    }
    long status = 0;
    Curl().easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    char* type = nullptr;
    Curl().easy_getinfo(c, CURLINFO_CONTENT_TYPE, &type);
    char* next = nullptr;
    Curl().easy_getinfo(c, CURLINFO_REDIRECT_URL, &next);
    a.Status = static_cast<int>(status);
    a.ContentType = type ? type : "";
    a.Body = std::move(body);
    a.FinalUrl = url;
    location = next ? next : "";
    return true;
}

bool IsRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

}  // namespace

HttpAnswer HttpPerform(const HttpExchange& ex) {
    HttpAnswer a;
    if (!Curl().error.empty()) {
        Fail(a, 12004, Curl().error);
        return a;
    }
    const auto origin = SchemeAndHost(ex.Url);
    std::string url = ex.Url;
    std::string method = ex.Method;
    bool sendBody = ex.SendBody;
    for (;;) {
        std::string location;
        if (!PerformOnce(ex, url, method, sendBody, a, location)) return a;
        if (ex.MaxRedirects <= 0 || !IsRedirect(a.Status) || location.empty()) {
            if (IsRedirect(a.Status)) a.Location = location;
            return a;
        }
        if (a.Redirects >= ex.MaxRedirects) {
            Fail(a, 12156, "more than " + std::to_string(ex.MaxRedirects) + " redirects");
            return a;
        }
        const auto target = SchemeAndHost(location);
        if (origin.first == "https" && target.first != "https") {
            Fail(a, 12156, "redirect from https to " + UrlForLog(location) + " refused");
            return a;
        }
        if (target.second != origin.second) {
            Fail(a, 12156, "redirect to another host refused: " + UrlForLog(location));
            return a;
        }
        if (a.Status == 303) {
            method = "GET";
            sendBody = false;
        }
        url = location;
        ++a.Redirects;
    }
}

std::string WinHttpErrorText(DWORD code) {
    static const std::map<DWORD, const char*> texts = {
        {12001, "Out of handles."}, {12002, "Time out."}, {12004, "Internal error."},
        {12005, "Invalid URL."}, {12006, "Unrecognized Scheme."}, {12007, "Name not resolved."},
        {12009, "Invalid option."}, {12011, "Option not settable."}, {12012, "Shutdown."},
        {12015, "Login failure."}, {12017, "Operation cancelled."}, {12018, "Incorrect handle type."},
        {12019, "Incorrect handle state."}, {12029, "Can not connect."}, {12030, "Connection error."},
        {12032, "Resend request."}, {12037, "Secure Cert Date Invalid."}, {12038, "Secure Cert CN Invalid."},
        {12044, "Client auth cert needed."}, {12045, "Secure Invalid CA."}, {12057, "Secure Cert Rev Failed."},
        {12100, "Can not call before open."}, {12101, "Can not call before send."},
        {12102, "Can not call after send."}, {12103, "Can not call after open."},
        {12150, "Header not found."}, {12152, "Invalid Server Response."}, {12154, "Invalid query request."},
        {12155, "Header already exists."}, {12156, "Redirect failed."}, {12157, "Secure Channel Error."},
        {12166, "Bad auto proxy script."}, {12167, "Unable to download Script."},
        {12169, "Secure Invalid Cert."}, {12170, "Secure Cert Revoked."}, {12172, "Not initialized."},
        {12175, "Secure Failure."}, {12178, "Auto proxy service error."}, {12179, "Secure Cert Wrong Usage."},
        {12180, "Auto Detection Failed."}, {12181, "Header Count Exceeded."}, {12182, "Header Size Overflow."},
        {12183, "Chunked Encoding Header Size Overflow."}, {12184, "Response Drain Overflow."},
    };
    auto it = texts.find(code);
    if (it != texts.end()) return it->second;
    if (code >= 12000 && code <= 12184) return "Unspecified error.";
    return win::SysErrorMessage(code);
}

std::string UrlForLog(const std::string& url) {
    std::string out = url.substr(0, url.find_first_of("?#"));
    // user:password@ in the authority is a secret too
    const auto scheme = out.find("://");
    const auto start = scheme == std::string::npos ? 0 : scheme + 3;
    const auto slash = out.find('/', start);
    const auto at = out.rfind('@', slash == std::string::npos ? std::string::npos : slash);
    if (at != std::string::npos && at >= start) out.erase(start, at + 1 - start);
    return out;
}

std::string BodyText(const HttpAnswer& answer) {
    const std::string type = rtl::LowerCase(answer.ContentType);
    const auto cs = type.find("charset=");
    if (cs != std::string::npos) {
        const std::string charset = rtl::Trim(type.substr(cs + 8, type.find(';', cs) - cs - 8));
        if (charset == "gbk" || charset == "gb2312" || charset == "gb18030" || charset == "\"gbk\"")
            return rtl::GbkToUtf8(answer.Body);
    }
    return answer.Body.substr(0, answer.Body.find('\0'));
}

std::string UrlEscape(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

}  // namespace win
