#include "web/WinHttpClient.h"

#include <mutex>

#include <rtl/SysUtils.h>

#include "frame/DebugLog.h"
#include "web/HttpTransport.h"

namespace web {

namespace {

constexpr const char* kUserAgent = "Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; WOW64; Trident/5.0)";

struct ModuleProxy {
    std::mutex mutex;
    std::string server, user, password;
};

ModuleProxy& Proxy() {
    static ModuleProxy p;
    return p;
}

HttpProxy CurrentProxy() {
    ModuleProxy& p = Proxy();
    std::lock_guard<std::mutex> lock(p.mutex);
    HttpProxy out;
    if (rtl::Trim(p.server).empty()) return out;
    out.Kind = ProxyKind::Http;
    const std::string server = rtl::Trim(p.server);
    const auto colon = server.rfind(':');
    out.Host = colon == std::string::npos ? server : server.substr(0, colon);
    out.Port = colon == std::string::npos ? 80 : rtl::StrToIntDef(server.substr(colon + 1), 80);
    out.User = p.user;
    out.Password = p.password;
    return out;
}

enum class Verb { Get, Post, Put, Delete };

const char* VerbName(Verb v) {
    switch (v) {
    case Verb::Get: return "GET";
    case Verb::Post: return "POST";
    case Verb::Put: return "PUT";
    case Verb::Delete: return "DELETE";
    }
    return "GET";
}

class TWinHttpClient final : public rtl::TInterfaced<rtl::Implements<IWinHttpClient, IID_IWinHttpClient>> {
public:

    std::string Post(const std::string& url, const std::string& body) override {
        return Request(Verb::Post, url, &body);
    }
    std::string Put(const std::string& url, const std::string& body) override {
        return Request(Verb::Put, url, &body);
    }
    std::string Delete(const std::string& url) override { return Request(Verb::Delete, url, nullptr); }
    std::string Get(const std::string& url) override { return Request(Verb::Get, url, nullptr); }

    void AddHeader(const std::string& name, const std::string& value) override {
        headers_.Add(rtl::Format("%s:%s", {name, value}));
    }
    void AssignHeaders(const rtl::TStringList& lines) override { headers_ = lines; }
    void ClearHeaders() override { headers_.Clear(); }

private:
    std::string Request(Verb verb, const std::string& url, const std::string* body) {
        const TUrlParts parts = SplitUrl(url);
        HttpExchange ex;
        ex.Method = VerbName(verb);
        ex.Url = std::string(parts.Secure ? "https://" : "http://") + parts.Host + ":" +
                 std::to_string(parts.Port) + parts.Path;
        for (int i = 0; i < headers_.Count(); ++i) ex.Headers.push_back(headers_[i]);
        if (body) {
            ex.SendBody = true;
            ex.Body = *body;
        }
        ex.UserAgent = kUserAgent;
        ex.Proxy = CurrentProxy();
        const HttpAnswer a = Perform(ex);
        const std::string where = std::string(ex.Method) + " " + UrlForLog(ex.Url);
        if (!a.Ok()) {
            frame::ErrorLog(where + ": " + a.ErrorText + " " + a.Detail, "TWinHttpClient", frame::kLogWarning);
            if (a.ConnectFailed()) return "";
            if (verb == Verb::Get) throw rtl::Exception(rtl::Format("发送请求失败,%s", {a.ErrorText}));
            throw rtl::Exception("发送请求失败");
        }
        if (verb == Verb::Get || verb == Verb::Post) {
            if (a.Status != 200) throw rtl::Exception(rtl::Format("请求失败,Http StatusCode=%d", {a.Status}));
        } else if (a.Status >= 400) {
            // The body is what callers get; the log keeps the status.
            frame::ErrorLog(where + ": Http StatusCode=" + std::to_string(a.Status), "TWinHttpClient", frame::kLogWarning);
        }
        return BodyText(a);
    }

    rtl::TStringList headers_;
};

}  // namespace

rtl::ComPtr<IWinHttpClient> NewWinHttpClient() {
    return rtl::ComPtr<IWinHttpClient>(static_cast<IWinHttpClient*>(new TWinHttpClient));
}

TUrlParts SplitUrl(const std::string& url) {
    TUrlParts parts;
    std::string rest = url;
    if (rtl::StartsText("https://", url)) {
        parts.Secure = true;
        parts.Port = 443;
        rest = url.substr(8);
    } else if (rtl::StartsText("http://", url)) {
        rest = url.substr(7);
    }
    const auto slash = rest.find('/');
    parts.Host = rest.substr(0, slash);
    parts.Path = slash == std::string::npos ? "/" : rest.substr(slash);
    const auto colon = parts.Host.find(':');
    if (colon != std::string::npos) {
        const std::string port = parts.Host.substr(colon + 1);
        parts.Host.erase(colon);
        parts.Port = parts.Secure ? rtl::StrToInt(port) : rtl::StrToIntDef(port, 80);
    }
    return parts;
}

void SetWinHttpProxy(const std::string& server, const std::string& user, const std::string& password) {
    ModuleProxy& p = Proxy();
    std::lock_guard<std::mutex> lock(p.mutex);
    p.server = server;
    p.user = user;
    p.password = password;
}

void ClearWinHttpProxy() { SetWinHttpProxy("", "", ""); }

}  // namespace web
