// The region-code lookup of the authentication service: GET /region/code
// ?sh=<taxpayer number> answers {"XZQHDM": code}. The code is the demo value
// "region/<number>" when a test or the demo set one, else the six digits of
// an 18-character unified credit code after its first two characters, else
// empty. Setting: [WEBHOST] RegionCodeUrl.

#include "ksremote/RemoteServer.h"

#include <algorithm>
#include <cctype>

KSREMOTE_ROUTES(Region) {
    ksremote::RemoteServer& server = routes.Server();
    routes.Http().Get("/region/code", [&server](const httplib::Request& req, httplib::Response& res) {
        const std::string sh = req.get_param_value("sh");
        std::string code = server.Value("region/" + sh, "\x01");
        if (code == "\x01") {
            code.clear();
            if (sh.size() == 18) {
                const std::string digits = sh.substr(2, 6);
                if (std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); }))
                    code = digits;
            }
        }
        // the code is digits only, so it needs no escaping
        code.erase(std::remove_if(code.begin(), code.end(), [](unsigned char c) { return !std::isdigit(c); }),
                   code.end());
        res.set_content("{\"XZQHDM\":\"" + code + "\"}", "application/json");
    });
    routes.Publish({"WEBHOST", "RegionCodeUrl", "/region/code"});
}
