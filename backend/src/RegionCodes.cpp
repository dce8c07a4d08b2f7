/*
 * Answers and stores the region code of a company. RegionCodeOf asks the web service first and
 * reads the company table only when no usable answer comes; SaveRegionCode updates that table and
 * then calls ForgetCompanies. A code from the service is passed on without being stored.
 */
#include "RegionCodes.h"

#include <algorithm>
#include <cctype>

#include <rapidjson/document.h>
#include <modulelib/ModuleLib.h>
#include <rtl/SysUtils.h>
#include <win/HttpExchange.h>

#include "Companies.h"

namespace backend::detail {

namespace {

bool Digits(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

// The authentication service's answer; false when it is not configured or fails.
bool AskService(const std::string& taxNo, std::string& code) {
    const std::string base = rtl::Trim(modulelib::GetSysConfigParam("WEBHOST", "RegionCodeUrl", ""));
    if (base.empty()) return false;
    win::HttpExchange ex;
    // A base that already contains "?" is continued with "&sh=", any other with "?sh=".
    ex.Url = base + (base.find('?') == std::string::npos ? "?" : "&") + "sh=" + win::UrlEscape(taxNo);
    ex.TotalTimeoutMs = 5000;
    ex.ConnectTimeoutMs = 5000;
    ex.MaxRedirects = 0;
    ex.CaFile = modulelib::GetSysConfigParam("Security", "TrustedCAFile", "");
    const win::HttpAnswer a = win::HttpPerform(ex);
    if (!a.Ok() || a.Status != 200) return false;
    const std::string body = win::BodyText(a);
    rapidjson::Document d;
    d.Parse(body.c_str());
    if (d.HasParseError() || !d.IsObject()) return false;
    auto it = d.FindMember("XZQHDM");
    // An answer without a text under XZQHDM still counts as an answer: the code is then empty and
    // the stored one is not used.
    code = it != d.MemberEnd() && it->value.IsString() ? it->value.GetString() : "";
    return true;
}

std::string StoredCode(const std::string& taxNo) {
    return Db().Value("SELECT xzqh FROM company WHERE sh = ?", {taxNo}, "");
}

}  // namespace

Reply RegionCodeOf(const std::string& taxNo) {
    std::string code;
    if (!AskService(taxNo, code)) code = StoredCode(taxNo);
    // An empty code passes as "none known"; any other must consist of digits.
    if (!code.empty() && !Digits(code)) return Reply::Fail("行政区划代码格式不正确");
    return Reply::Ok("{\"XZQHDM\":" + Quote(code) + "}");
}

Reply SaveRegionCode(const std::string& body) {
    rapidjson::Document d;
    d.Parse(body.c_str());
    if (d.HasParseError() || !d.IsObject()) return Reply::Fail("行政区划代码记录格式错误");
    auto text = [&](const char* k) -> std::string {
        auto it = d.FindMember(k);
        return it != d.MemberEnd() && it->value.IsString() ? it->value.GetString() : "";
    };
    const std::string code = rtl::Trim(text("XZQHDM")), sh = rtl::Trim(text("sh"));
    // Digits is false for an empty text, so unlike the lookup, saving needs a code.
    if (sh.empty() || !Digits(code)) return Reply::Fail("行政区划代码记录不完整");
    Db().Exec("UPDATE company SET xzqh = ? WHERE sh = ?", {code, sh});
    ForgetCompanies();
    return Reply::Ok();
}

}  // namespace backend::detail
