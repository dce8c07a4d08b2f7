#pragma once
// TWinHttpClient: a small synchronous HTTP client for web services. One
// request per call, on the caller's thread; the body of the answer comes
// back as text. Request headers set with AddHeader/AssignHeaders stay for
// every later call until ClearHeaders.
//
// Get and Post ask for status 200 and raise "请求失败,Http StatusCode=%d"
// otherwise; Put and Delete give the body whatever the status. A connection
// that cannot be made gives "" from all four (the cause goes to the log);
// other transport failures raise "发送请求失败" (Get: followed by "," and
// the error text). Requests go out without a proxy unless the module-wide
// proxy is set (SetWinHttpProxy).

#include <string>

#include <rtl/Classes.h>
#include <rtl/Interface.h>
#include <win/Windows.h>

namespace web {

inline const rtl::TGUID IID_IWinHttpClient = {0xE219570E, 0x01F1, 0x4F53, {0x95, 0xC1, 0xB9, 0x9C, 0x1E, 0xCB, 0xA3, 0x2E}};

class IWinHttpClient : public virtual rtl::IInterface {
public:
    virtual std::string Post(const std::string& url, const std::string& body) = 0;
    virtual std::string Put(const std::string& url, const std::string& body) = 0;
    virtual std::string Delete(const std::string& url) = 0;
    virtual std::string Get(const std::string& url) = 0;
    // Appends the line "name:value".
    virtual void AddHeader(const std::string& name, const std::string& value) = 0;
    // Replaces the header lines by a copy of `lines`.
    virtual void AssignHeaders(const rtl::TStringList& lines) = 0;
    virtual void ClearHeaders() = 0;
};

// A new client; it frees itself with its last reference.
rtl::ComPtr<IWinHttpClient> NewWinHttpClient();

// How a URL is taken apart: "https://" (case ignored) is secure on port 443,
// anything else is http on port 80; the host runs to the first "/", the path
// is the rest ("/" when there is none); a ":port" behind the host is split
// off (http: a port that is not a number gives 80; https: it raises
// rtl::EConvertError).
struct TUrlParts {
    bool Secure = false;
    std::string Host;
    int Port = 80;
    std::string Path = "/";
};
TUrlParts SplitUrl(const std::string& url);

// The module-wide proxy of the client ("host:port"; an empty server: none),
// with basic-authentication credentials when a user is given. Cleared when
// the module unloads.
void SetWinHttpProxy(const std::string& server, const std::string& user, const std::string& password);
void ClearWinHttpProxy();

}  // namespace web
