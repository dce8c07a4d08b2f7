#pragma once
// The pass-password server: a signed HTTPS GET asking it to send a company's
// pass-password to a mobile phone by SMS.
//
// The request carries its parameters in the query; the headers appId,
// timestamp and appKey sign it: appKey is the SHA-1 (40 upper-case
// hexadecimal characters) of the query's values, with appId, appSecret and
// timestamp added, sorted by name (ordinal, case-sensitive) and joined with
// no separator. The secret itself is never sent and never logged; it is the
// setting [SysCofig] zcbmAppSecret. Request URLs are logged without their
// query.

#include <string>
#include <utility>
#include <vector>

#include <rtl/SysUtils.h>

namespace company {

// Each byte of the UTF-8 text kept when it is one of ! $ ' ( ) * - . 0-9 @
// A-Z _ a-z, a blank as "+", any other as "%" and two upper-case hex digits.
std::string ZcbmEncode(const std::string& text);

// Milliseconds since 1970-01-01 00:00 UTC of the local time `now`, whose
// offset east of UTC is utcOffsetMinutes.
int64_t ZcbmTimestamp(rtl::TDateTime now, int utcOffsetMinutes);
// The same for rtl::Now() and the system's offset at that time.
int64_t ZcbmTimestampNow();

// The name=value entries of a URL's query (values as they stand).
std::vector<std::pair<std::string, std::string>> QueryEntries(const std::string& url);

// The signature over the entries with appId, appSecret and timestamp added.
std::string ZcbmSignature(std::vector<std::pair<std::string, std::string>> entries, const std::string& appId,
                          const std::string& appSecret, int64_t timestamp);

// TTxMMMsg: the server's reply.
struct TTxMMMsg {
    bool Success = false;
    std::string MessageCode;
    std::string Message;
    // Reads {"success": "true" in any case (or true), "messageCode", "message"}; false
    // when the text is no JSON object.
    bool Parse(const std::string& json);
};

class THttpReqSecurityA3 {
public:
    std::string AppId;
    std::string AppSecret;
    // One signed GET; false with the error text (the URL without its query).
    // connectFailed tells a connection that could not be made.
    bool Request(const std::string& url, std::string& reply, std::string& error, bool* connectFailed = nullptr);
};

class TGetZcbmOnLine {
public:
    // True when the server accepted the request; else message says why.
    bool ReqZcbm(const std::string& taxNo, const std::string& regionCode, const std::string& mobile,
                 const std::string& userName, const std::string& legalName, const std::string& job,
                 std::string& message);
};

// The settings of the server: [SysCofig] zcbmUrl (https only), zcbmAppId,
// zcbmAppSecret.
std::string ZcbmBaseUrl();

}  // namespace company
