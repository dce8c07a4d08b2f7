#include "web/WinHttpRequest.h"

#include <algorithm>

#include <rtl/SysUtils.h>

#include "frame/DebugLog.h"
#include "web/HttpTransport.h"

namespace web {

namespace {
constexpr const char* kUserAgent =
    "Mozilla/4.0 (compatible; MSIE 8.0; Windows NT 5.1; Trident/4.0; .NET4.0C; .NET4.0E)";
}

int WaitSeconds(int timeoutMs) {
    if (timeoutMs == 0) return 0;
    return std::max<int>(1, static_cast<int>(rtl::Round(timeoutMs / 1000.0)));
}

void HttpRequest(const std::string& url, const std::string& method, const std::string& body, std::string& response,
                 bool async, int timeoutMs) {
    response.clear();
    HttpExchange ex;
    ex.Method = rtl::UpperCase(method);
    ex.Url = url;
    ex.Headers = {"Accept-Language:zh-cn", "Content-Type:application/json", "User-Agent:" + std::string(kUserAgent)};
    ex.SendBody = !body.empty() || (ex.Method != "GET" && ex.Method != "HEAD");
    ex.Body = body;
    if (async) {
        const int wait = WaitSeconds(timeoutMs);
        ex.TotalTimeoutMs = wait * 1000L;
        ex.ConnectTimeoutMs = wait > 0 ? wait * 1000L : 60000;
        ex.ReceiveTimeoutMs = 0;
    } else if (timeoutMs > 0) {
        ex.ConnectTimeoutMs = timeoutMs;
        ex.ReceiveTimeoutMs = timeoutMs;
    }
    const HttpAnswer a = Perform(ex);
    const std::string where = ex.Method + " " + UrlForLog(url);
    if (!a.Ok()) {
        frame::ErrorLog(where + ": " + a.ErrorText + " " + a.Detail, "HttpRequest", frame::kLogWarning);
        if (async && a.Error == 12002) throw rtl::Exception("连接超时!");
        throw rtl::Exception(a.ErrorText);
    }
    if (a.Status == 200) {
        response = BodyText(a);
    } else if (a.Status < 200) {
        throw rtl::Exception("连接服务器失败!");
    } else {
        frame::ErrorLog(where + ": Http StatusCode=" + std::to_string(a.Status), "HttpRequest", frame::kLogWarning);
    }
}

void HttpRequestWait(const std::string& url, const std::string& method, int timeoutMs, std::string& response) {
    HttpRequest(url, method, "", response, true, timeoutMs);
}

}  // namespace web
