#pragma once
// A test host with the browser library and program in <app>/CefLib/, the
// page bridge's settings (the loopback host allowed, two function codes
// callable) and a loopback page server; a form with a panel to show pages in.

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <vcl/ExtCtrls.h>
#include <vcl/Forms.h>

#include "LoopUntil.h"
#include "support/Loopback.h"
#include "support/TestHost.h"

namespace kstest {

// Waits for pages: long enough for a cold WebEngine start on a busy machine.
inline constexpr std::chrono::seconds kPageWait{60};

class WebFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Serves html at path (text/html, UTF-8); pages are added before the
    // first UrlOf, which starts the server.
    void Page(const std::string& path, const std::string& html);
    std::string UrlOf(const std::string& path);
    // The same page under the host name "localhost" (not on the allowed list).
    std::string ForeignUrl(const std::string& path);

    vcl::TPanel* Panel() const { return panel_; }

    TestHost host_;
    LoopbackServer server_;
    bool started_ = false;
    vcl::TForm* form_ = nullptr;
    vcl::TPanel* panel_ = nullptr;
};

}  // namespace kstest
