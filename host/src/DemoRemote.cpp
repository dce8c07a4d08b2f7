#include "host/DemoRemote.h"

#include <curl/curl.h>

#include <memory>

#include <modulelib/HostState.h>
#include <modulelib/ModuleLib.h>
#include <rtl/SysUtils.h>
#include <rtl/IniFiles.h>

namespace kshost {

namespace {
struct EasyFree { void operator()(CURL* c) const { curl_easy_cleanup(c); } };
size_t Discard(char*, size_t size, size_t count, void*) { return size * count; }
}  // namespace

bool PostForm(const std::string& url, const std::vector<std::pair<std::string, std::string>>& fields) {
    static const CURLcode init = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (init != CURLE_OK) return false;
    std::unique_ptr<CURL, EasyFree> curl(curl_easy_init());
    if (!curl) return false;
    CURL* c = curl.get();
    std::string body;
    for (const auto& [name, value] : fields) {
        char* n = curl_easy_escape(c, name.data(), static_cast<int>(name.size()));
        char* v = curl_easy_escape(c, value.data(), static_cast<int>(value.size()));
        if (!body.empty()) body += '&';
        body += std::string(n ? n : "") + "=" + (v ? v : "");
        curl_free(n);
        curl_free(v);
    }
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_PROXY, "");
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(c, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, 5000L);
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Discard);
    if (curl_easy_perform(c) != CURLE_OK) return false;
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    return status >= 200 && status < 300;
}

void InstallRemoteDelivery() {
    namespace host = modulelib::host;
    host::SetEnvUpdateHandler([](const host::EnvUpdateCall& c) {
        const std::string url = rtl::Trim(modulelib::GetSysConfigParam("WEBHOST", "EnvUpdateUrl", ""));
        return !url.empty() && PostForm(url, {{"service", c.ServiceName}, {"params", c.Params},
                                              {"sender", c.SenderId}, {"product", c.ProductCode}});
    });
    host::SetAgentHandler([](const host::AgentCall& c) {
        const std::string url = rtl::Trim(modulelib::GetSysConfigParam("WEBHOST", "AgentUrl", ""));
        if (url.empty()) return false;
        if (c.Op == "register")
            return PostForm(url, {{"op", "register"}, {"reg", c.Flag ? "1" : "0"}, {"command", c.Command},
                                  {"flags", std::to_string(c.Flags)}});
        return PostForm(url, {{"op", c.Op}, {"apply", c.Flag ? "1" : "0"}});
    });
}

std::unique_ptr<ksremote::RemoteServer> StartDemoRemote(const std::string& subAppCode, std::chrono::seconds lifetime) {
    ksremote::RemoteServer::Options options;
    options.Lifetime = lifetime;
    auto server = std::make_unique<ksremote::RemoteServer>(options);
    if (!server->Start()) return nullptr;
    InstallRemoteDelivery();
    const modulelib::TSubAppInfo* subApp = modulelib::GetpSubAppInfo(subAppCode);
    server->PublishSettings([&](const ksremote::Endpoint& e, const std::string& url) {
        if (!e.SubApp) {
            modulelib::SetSysConfigParam(e.Section, e.Key, url);
        } else if (subApp && !subApp->Path.empty()) {
            rtl::TIniFile(subApp->Path + "Configs/SysConfig.ini").WriteString(e.Section, e.Key, url);
        }
    });
    return server;
}

}  // namespace kshost
