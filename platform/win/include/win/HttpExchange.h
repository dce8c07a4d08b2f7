#pragma once
// One HTTP exchange over libcurl, for every HTTP client of the program: the
// certificate of an https peer is verified (the system's authorities, or the
// exchange's CaFile), TLS 1.2 at least, no proxy
// unless one is given (the environment's proxy variables are ignored), and
// redirects followed by this routine alone: at most MaxRedirects of them,
// never from https to http and never to another host than the request's.
//
// Failures come back as a WinHTTP error code with its text (12029 "Can not
// connect.", 12002 "Time out.", 12045 "Secure Invalid CA.", ...), so that
// callers report them the way the clients always have. Nothing here throws.

#include <string>
#include <vector>

#include "win/Windows.h"

namespace win {

// The kinds of proxy a request can go through.
enum class ProxyKind { None, Http, Socks4, Socks5 };

struct HttpProxy {
    ProxyKind Kind = ProxyKind::None;
    std::string Host;
    int Port = 0;
    std::string User;      // empty: no authentication
    std::string Password;
};

struct HttpExchange {
    std::string Method = "GET";
    std::string Url;
    std::vector<std::string> Headers;  // "Name:value" lines
    bool SendBody = false;
    std::string Body;                  // bytes as they are sent
    std::string UserAgent;
    bool Http10 = false;               // HTTP/1.0 instead of HTTP/1.1
    long ConnectTimeoutMs = 60000;     // name resolution and connection
    long ReceiveTimeoutMs = 30000;     // longest silence while the answer arrives (0: none)
    long TotalTimeoutMs = 0;           // the whole exchange (0: no limit)
    int MaxRedirects = 5;              // 0: a redirect is answered as it is
    HttpProxy Proxy;
    std::string CaFile;                // authorities to trust ("": the system's)
};

struct HttpAnswer {
    DWORD Error = 0;            // 0: an answer came; otherwise a WinHTTP error code
    std::string ErrorText;      // WinHttpErrorText(Error)
    std::string Detail;         // libcurl's own words, for the log
    int Status = 0;             // HTTP status of the last answer
    std::string Body;           // the whole body, bytes as received
    std::string ContentType;
    std::string FinalUrl;       // after redirects
    int Redirects = 0;          // how many were followed
    std::string Location;       // a redirect answered as it is (MaxRedirects 0): its target
    bool Ok() const { return Error == 0; }
    // The connection itself failed (name not resolved, nothing listening).
    bool ConnectFailed() const { return Error == 12007 || Error == 12029; }
};

HttpAnswer HttpPerform(const HttpExchange& exchange);

// English texts of WinHTTP error codes; other codes from 12000 to 12184 give
// "Unspecified error.", codes outside that range the system's message.
std::string WinHttpErrorText(DWORD code);

// The URL without its query and fragment, for log lines.
std::string UrlForLog(const std::string& url);

// A body as text (UTF-8): bodies declared as GBK (GB2312,
// GB18030) in their content type are converted; others are taken as UTF-8 up
// to their first zero byte.
std::string BodyText(const HttpAnswer& answer);

// Every byte but ASCII letters and digits as "%XX" (upper-case hexadecimal),
// for query and form values.
std::string UrlEscape(const std::string& text);

}  // namespace win
