#pragma once
// A one-call HTTP helper for JSON web services: one request with fixed
// headers (Accept-Language zh-cn, Content-Type application/json), the body
// of a 200 answer returned as text.
//
// Synchronous calls give each phase (connection, sending, receiving) the
// time-out; asynchronous calls wait for the answer the time-out rounded to
// whole seconds, at least one (0: no limit), and raise "连接超时!" when it
// has not come. A status below 200 raises "连接服务器失败!"; above 200 the
// response stays empty (the status goes to the log). Transport failures
// raise their WinHTTP error text.

#include <string>

namespace web {

void HttpRequest(const std::string& url, const std::string& method, const std::string& body,
                 std::string& response, bool async, int timeoutMs);
// HttpRequest with an empty body, asynchronous: the form the callers use.
void HttpRequestWait(const std::string& url, const std::string& method, int timeoutMs, std::string& response);

// Seconds an asynchronous call waits: timeoutMs rounded (half to even), at
// least 1; 0 for a time-out of 0 (no limit).
int WaitSeconds(int timeoutMs);

}  // namespace web
