#include "RegionCodes.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>

#include <rapidjson/document.h>
#include <modulelib/ModuleLib.h>
#include <rtl/SysUtils.h>

#include "Companies.h"

namespace backend::detail {

namespace {

struct EasyFree { void operator()(CURL* c) const { curl_easy_cleanup(c); } };

size_t Collect(char* data, size_t size, size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

bool Digits(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

// The authentication service's answer; false when it is not configured or fails.
bool AskService(const std::string& taxNo, std::string& code) {
    const std::string base = rtl::Trim(modulelib::GetSysConfigParam("WEBHOST", "RegionCodeUrl", ""));
    if (base.empty()) return false;
    static const CURLcode init = curl_global_init(CURL_GLOBAL_DEFAULT);
    std::unique_ptr<CURL, EasyFree> curl(curl_easy_init());
    if (init != CURLE_OK || !curl) return false;
    CURL* c = curl.get();
    char* escaped = curl_easy_escape(c, taxNo.data(), static_cast<int>(taxNo.size()));
    const std::string url = base + (base.find('?') == std::string::npos ? "?" : "&") + "sh=" + (escaped ? escaped : "");
    curl_free(escaped);
    std::string body;
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_PROXY, "");
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(c, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, 5000L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Collect);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &body);
    long status = 0;
    if (curl_easy_perform(c) != CURLE_OK) return false;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    if (status != 200) return false;
    rapidjson::Document d;
    d.Parse(body.c_str());
    if (d.HasParseError() || !d.IsObject()) return false;
    auto it = d.FindMember("XZQHDM");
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
    if (sh.empty() || !Digits(code)) return Reply::Fail("行政区划代码记录不完整");
    Db().Exec("UPDATE company SET xzqh = ? WHERE sh = ?", {code, sh});
    ForgetCompanies();
    return Reply::Ok();
}

}  // namespace backend::detail
