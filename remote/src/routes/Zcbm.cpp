// The pass-password server: GET /1/yhxx/zcbm?nsrsbh=&xzqh=&mobile=&userName=
// &legalName=&job=&mac= asks for a company's pass-password by SMS. The
// headers appId, timestamp and appKey sign the request: appKey is the SHA-1
// (upper-case hex) of the query's values as sent, with appId, appSecret and
// timestamp added, ordered by name (ordinal) and joined without separator.
// The secret is the demo value "zcbm/appSecret" (none set: every request is
// refused); a timestamp more than five minutes from the server's clock is
// refused. The SMS goes only to the number registered for the tax number
// (demo value "zcbm/mobile/<tax number>"; none registered: refused). The
// reply is {"success": "true"|"false", "messageCode", "message"}; no SMS is
// sent by the demo. Setting: [SysCofig] zcbmUrl.

#include "ksremote/RemoteServer.h"

#include <openssl/sha.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

namespace {

std::string Reply(bool ok, const std::string& code, const std::string& message) {
    return std::string("{\"success\":\"") + (ok ? "true" : "false") + "\",\"messageCode\":\"" + code +
           "\",\"message\":\"" + message + "\"}";
}

std::string UpperHexSha1(const std::string& text) {
    unsigned char md[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(text.data()), text.size(), md);
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char b : md) {
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 15]);
    }
    return out;
}

}  // namespace

KSREMOTE_ROUTES(Zcbm) {
    ksremote::RemoteServer& server = routes.Server();
    routes.Http().Get("/1/yhxx/zcbm", [&server](const httplib::Request& req, httplib::Response& res) {
        res.set_header("Content-Type", "application/json; charset=utf-8");
        const std::string secret = server.Value("zcbm/appSecret");
        const std::string appId = req.get_header_value("appId");
        if (secret.empty() || appId != server.Value("zcbm/appId", "14780700040000")) {
            res.set_content(Reply(false, "4001", "应用未授权"), "application/json");
            return;
        }
        const std::string stamp = req.get_header_value("timestamp");
        const long long ts = std::atoll(stamp.c_str());
        const long long now = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  std::chrono::system_clock::now().time_since_epoch())
                                  .count();
        if (stamp.empty() || std::llabs(now - ts) > 5 * 60 * 1000) {
            res.set_content(Reply(false, "4002", "请求已过期"), "application/json");
            return;
        }
        std::vector<std::pair<std::string, std::string>> items;
        const auto q = req.target.find('?');
        std::string query = q == std::string::npos ? std::string() : req.target.substr(q + 1);
        for (std::size_t at = 0; at <= query.size() && !query.empty();) {
            std::size_t end = query.find('&', at);
            if (end == std::string::npos) end = query.size();
            const std::string item = query.substr(at, end - at);
            const std::size_t eq = item.find('=');
            items.emplace_back(item.substr(0, eq), eq == std::string::npos ? "" : item.substr(eq + 1));
            at = end + 1;
        }
        items.emplace_back("appId", appId);
        items.emplace_back("appSecret", secret);
        items.emplace_back("timestamp", stamp);
        std::stable_sort(items.begin(), items.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
        std::string joined;
        for (const auto& [name, value] : items) joined += value;
        if (UpperHexSha1(joined) != req.get_header_value("appKey")) {
            res.set_content(Reply(false, "4003", "签名不正确"), "application/json");
            return;
        }
        const std::string sh = req.get_param_value("nsrsbh");
        const std::string mobile = req.get_param_value("mobile");
        const std::string registered = server.Value("zcbm/mobile/" + sh);
        if (registered.empty() || registered != mobile) {
            res.set_content(Reply(false, "4004", "该手机号码不是企业登记的办税人员手机号码"), "application/json");
            return;
        }
        res.set_content(Reply(true, "0000", "短信已发送"), "application/json");
    });
    routes.Publish({"SysCofig", "zcbmUrl", "/1/yhxx/zcbm"});
}
