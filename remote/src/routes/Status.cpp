// GET /status: which route files this server installed, as a JSON array of
// names. A route file in its shortest form: handlers on routes.Http(), and
// (where the client must find them) routes.Publish({section, key, path}).

#include "ksremote/RemoteServer.h"

KSREMOTE_ROUTES(Status) {
    ksremote::RemoteServer& server = routes.Server();
    routes.Http().Get("/status", [&server](const httplib::Request&, httplib::Response& res) {
        std::string json = "[";
        for (const auto& name : server.RouteFiles()) {
            if (json.size() > 1) json += ",";
            json += "\"" + name + "\"";
        }
        res.set_content(json + "]", "application/json");
    });
    routes.Publish({"WEBHOST", "DemoRemoteStatusUrl", "/status"});
}
