// The platform's test address: GET /platform/ping answers "ok" (the client
// takes a reply with a body as "the platform can be reached"). Setting:
// [WEBHOST] PlatformTestUrl.

#include "ksremote/RemoteServer.h"

KSREMOTE_ROUTES(Ping) {
    routes.Http().Get("/platform/ping", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("ok", "text/plain");
    });
    routes.Publish({"WEBHOST", "PlatformTestUrl", "/platform/ping"});
}
