// The usage-collection service that the host's update-environment object
// delivers to: POST /rdcj/collect with the form fields service, params,
// sender and product. Answers {"success":true}; a post without a service
// name or parameters gets 400. Setting: [WEBHOST] EnvUpdateUrl.

#include "ksremote/RemoteServer.h"

KSREMOTE_ROUTES(Rdcj) {
    routes.Http().Post("/rdcj/collect", [](const httplib::Request& req, httplib::Response& res) {
        if (req.get_param_value("service").empty() || req.get_param_value("params").empty()) {
            res.status = 400;
            res.set_content("{\"success\":false,\"message\":\"service and params are required\"}", "application/json");
            return;
        }
        res.set_content("{\"success\":true}", "application/json");
    });
    routes.Publish({"WEBHOST", "EnvUpdateUrl", "/rdcj/collect"});
}
