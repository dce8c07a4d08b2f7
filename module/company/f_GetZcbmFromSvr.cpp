#include "company/f_GetZcbmFromSvr.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include <openssl/sha.h>

#include <modulelib/ModuleLib.h>

#include "company/CompanyDialogs.h"
#include "company/CompanyOps.h"
#include "frame/DebugLog.h"
#include "frame/GlobalSettings.h"
#include "frame/ServiceLib.h"
#include "web/HttpTransport.h"

namespace company {

namespace {
constexpr const char* kDefaultZcbmUrl = "https://zcbm.lantuhui.cn:7001/1/yhxx/zcbm";
constexpr const char* kDefaultAppId = "14780700040000";
const char kHex[] = "0123456789ABCDEF";
}  // namespace

std::string ZcbmEncode(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        const bool keep = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                          std::string_view("!$'()*-.@_").find(static_cast<char>(c)) != std::string_view::npos;
        if (keep) out += static_cast<char>(c);
        else if (c == ' ') out += '+';
        else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

int64_t ZcbmTimestamp(rtl::TDateTime now, int utcOffsetMinutes) {
    return static_cast<int64_t>(std::llround((now - 25569.0) * 86400000.0)) -
           static_cast<int64_t>(utcOffsetMinutes) * 60000;
}

int64_t ZcbmTimestampNow() {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return ZcbmTimestamp(rtl::Now(), static_cast<int>(local.tm_gmtoff / 60));
}

std::vector<std::pair<std::string, std::string>> QueryEntries(const std::string& url) {
    std::vector<std::pair<std::string, std::string>> out;
    const auto q = url.find('?');
    if (q == std::string::npos) return out;
    std::string_view rest(url);
    rest.remove_prefix(q + 1);
    while (!rest.empty()) {
        const auto amp = rest.find('&');
        const std::string_view item = rest.substr(0, amp);
        const auto eq = item.find('=');
        if (!item.empty())
            out.emplace_back(std::string(item.substr(0, eq)),
                             eq == std::string_view::npos ? std::string() : std::string(item.substr(eq + 1)));
        if (amp == std::string_view::npos) break;
        rest.remove_prefix(amp + 1);
    }
    return out;
}

std::string ZcbmSignature(std::vector<std::pair<std::string, std::string>> entries, const std::string& appId,
                          const std::string& appSecret, int64_t timestamp) {
    entries.emplace_back("appId", appId);
    entries.emplace_back("appSecret", appSecret);
    entries.emplace_back("timestamp", std::to_string(timestamp));
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string text;
    for (const auto& e : entries) text += e.second;
    unsigned char md[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(text.data()), text.size(), md);
    std::string hex;
    for (unsigned char b : md) {
        hex += kHex[b >> 4];
        hex += kHex[b & 15];
    }
    return hex;
}

bool TTxMMMsg::Parse(const std::string& json) {
    auto o = frame::SO(json.empty() ? "{}" : json);
    if (!o || o->DataType() != servicelib::TSuperType::stObject) return false;
    Success = rtl::SameText(o->S("success"), "true");
    MessageCode = o->S("messageCode");
    Message = o->S("message");
    return true;
}

bool THttpReqSecurityA3::Request(const std::string& url, std::string& reply, std::string& error, bool* connectFailed) {
    if (connectFailed) *connectFailed = false;
    const int64_t ts = ZcbmTimestampNow();
    web::HttpExchange ex;
    ex.Url = url;
    ex.UserAgent = "Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; WOW64; Trident/5.0)";
    ex.Headers = {"Accept-Charset:utf-8", "appKey:" + ZcbmSignature(QueryEntries(url), AppId, AppSecret, ts),
                  "appId:" + AppId, "timestamp:" + std::to_string(ts)};
    ex.ConnectTimeoutMs = 15000;
    ex.TotalTimeoutMs = 30000;
    const web::HttpAnswer a = web::Perform(ex);
    if (!a.Ok() || a.Status < 200 || a.Status >= 300) {
        if (connectFailed) *connectFailed = a.ConnectFailed();
        error = rtl::Format("THttpReqSecurityWithA3.Request URL：%s, ErrMsg:%s",
                            {web::UrlForLog(url), a.Ok() ? "HTTP " + std::to_string(a.Status) : a.ErrorText});
        return false;
    }
    reply = a.Body;
    return true;
}

std::string ZcbmBaseUrl() { return rtl::Trim(frame::ReadSysConfig("SysCofig", "zcbmUrl", kDefaultZcbmUrl)); }

bool TGetZcbmOnLine::ReqZcbm(const std::string& taxNo, const std::string& regionCode, const std::string& mobile,
                             const std::string& userName, const std::string& legalName, const std::string& job,
                             std::string& message) {
    frame::Trace("begin TGetZcbmOnLine.ReqZcbm ");
    bool ok = false;
    try {
        TWaitText wait("正在发送通行密码短信，请稍候。");
        const std::string base = ZcbmBaseUrl();
        THttpReqSecurityA3 req;
        req.AppId = frame::ReadSysConfig("SysCofig", "zcbmAppId", kDefaultAppId);
        req.AppSecret = frame::ReadSysConfig("SysCofig", "zcbmAppSecret", "");
        if (!TaxNoHasForm(taxNo)) {
            message = "企业税号不正确，应为15至20位数字或大写字母。";
        } else if (!rtl::StartsText("https://", base) || req.AppSecret.empty()) {
            message = "通行密码服务未配置，请联系服务商。";
            frame::ErrorLog("通行密码服务地址须为https且需配置应用密钥：" + web::UrlForLog(base), "TGetZcbmOnLine.ReqZcbm");
        } else {
            const std::string url = rtl::Format(
                "%s?nsrsbh=%s&xzqh=%s&mobile=%s&userName=%s&legalName=%s&job=%s&mac=%s",
                {base, ZcbmEncode(taxNo), ZcbmEncode(regionCode), ZcbmEncode(mobile), ZcbmEncode(userName),
                 ZcbmEncode(legalName), ZcbmEncode(job), ZcbmEncode(modulelib::GetPhysicalMacAddressListStr())});
            std::string reply, error;
            bool connectFailed = false;
            if (!req.Request(url, reply, error, &connectFailed)) {
                frame::ErrorLog(error, "TGetZcbmOnLine.ReqZcbm");
                message = connectFailed ? "网络不通，请您确认网络连接正常后重试！" : "网络通迅异常，请您确认网络连接正常后重试！";
            } else {
                TTxMMMsg msg;
                msg.Parse(reply);
                ok = msg.Success;
                message = msg.Message;
                if (!ok)
                    frame::ErrorLog(rtl::Format("url:%s,Server ResponseCode:%s，ResponseMsg:%s",
                                                {web::UrlForLog(url), msg.MessageCode, msg.Message}),
                                    "TGetZcbmOnLine.ReqZcbm");
            }
        }
    } catch (const std::exception& e) {
        frame::ErrorLog(std::string("TGetZcbmOnLine.ReqZcbm err :") + e.what());
    }
    frame::Trace("end TGetZcbmOnLine.ReqZcbm");
    return ok;
}

}  // namespace company
