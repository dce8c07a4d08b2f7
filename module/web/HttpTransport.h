#pragma once
// The module's HTTP exchange: the program's one exchange over libcurl
// (win/HttpExchange.h), trusting the authorities of the setting
// [Security] TrustedCAFile when it names a file, else the system's.

#include <win/HttpExchange.h>

namespace web {

using win::BodyText;
using win::DWORD;
using win::HttpAnswer;
using win::HttpExchange;
using win::HttpProxy;
using win::ProxyKind;
using win::UrlForLog;
using win::WinHttpErrorText;

HttpAnswer Perform(HttpExchange exchange);

}  // namespace web
