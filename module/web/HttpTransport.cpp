#include "web/HttpTransport.h"

#include <modulelib/ModuleLib.h>

namespace web {

HttpAnswer Perform(HttpExchange exchange) {
    exchange.CaFile = modulelib::GetSysConfigParam("Security", "TrustedCAFile", "");
    return win::HttpPerform(exchange);
}

}  // namespace web
