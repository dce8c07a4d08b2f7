#pragma once
// Loopback servers for tests: HTTP and HTTPS servers on 127.0.0.1 at a free
// port (ksremote::LoopbackServer: add routes with Http(), then Start()), the
// throw-away certificates they use.
//
//   kstest::LoopbackServer plain;                            // HTTP
//   kstest::LoopbackServer tls(&kstest::Certificates().Server);  // HTTPS
//   tls.Http().Get("/x", [](const httplib::Request&, httplib::Response& r) { r.set_content("ok", "text/plain"); });
//   ASSERT_TRUE(tls.Start());  // stops with the object, or after 5 minutes by itself
//   client trusts kstest::Certificates().CaFile
//
// Every server a test starts stops by itself after `lifetime` even when the
// test fails before it is destroyed.

#include <memory>
#include <string>

#include <ksremote/Certificates.h>
#include <ksremote/LoopbackServer.h>
#include <ksremote/RemoteServer.h>

namespace kstest {

using ksremote::LoopbackServer;

// The process's test certificates: made on first use in a private temporary
// folder that is removed when the process ends.
const ksremote::LoopbackCertificates& Certificates();

// The demo remote server with its settings written into the host's
// application folder: kshost::StartDemoRemote() (host/DemoRemoteServer.h,
// targets kshostcore and kshostremote).


}  // namespace kstest
