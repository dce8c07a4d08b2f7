#pragma once
// What pages may ask of the module. Pages reach native code (private-scheme
// navigations, bridge calls, requests through the RESTful service) only from
// the product's own hosts, host functions only by the codes that pages may
// run, and the RESTful service only under the configured service bases. The
// lists are system settings of section "WebBridge" (Configs/SysConfig.ini):
//   AllowedHosts   hosts, or host:port, separated by ","  (default: none)
//   CallFunCodes   function codes separated by ","          (default: none)
//   ServiceBases   address prefixes separated by ","       (default: "svrlib://qnportal.kestra/")

#include <string>

#include "web/HttpTransport.h"

namespace web {

inline constexpr const char* kGuardSection = "WebBridge";

// An http or https address whose host (or host:port) is in AllowedHosts.
bool IsAllowedPageUrl(const std::string& url);
// Both are http or https addresses of the same scheme, host and port.
bool SameOrigin(const std::string& a, const std::string& b);
// A code listed in CallFunCodes (without regard to case).
bool IsAllowedFunctionCode(const std::string& code);
// An address that starts with one of ServiceBases (without regard to case)
// and holds no ".." segment.
bool IsAllowedServiceAddress(const std::string& address);

// UrlForLog (the address without its query, for logs): web/HttpTransport.h.
// A plain JavaScript name: a letter, "_" or "$", then letters, digits, "_",
// "$", with "." between names (onData, app.cb).
bool IsPlainJsName(const std::string& name);
// text as a JavaScript string literal in double quotes (also valid JSON):
// quote, backslash, every control character and U+2028/U+2029 escaped.
std::string JsStringLiteral(const std::string& text);

}  // namespace web
