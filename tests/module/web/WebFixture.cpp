#include "WebFixture.h"

#include <filesystem>

#include <vcl/Classes.h>

namespace fs = std::filesystem;

namespace kstest {

void WebFixture::SetUp() {
    const fs::path cef = fs::path(host_.AppPath()) / "CefLib";
    fs::create_directories(cef);
    // A hard link where the file system allows it: a test that links the
    // browser library then has one copy of it in the process, not two.
    const fs::path lib = cef / "libQNIBrowser2623.so";
    std::error_code ec;
    fs::remove(lib, ec);
    fs::create_hard_link(KS_BROWSER_LIB, lib, ec);
    if (ec) fs::copy_file(KS_BROWSER_LIB, lib, fs::copy_options::overwrite_existing);
    fs::copy_file(KS_BROWSER_PROGRAM, cef / "QNBrowser2623", fs::copy_options::overwrite_existing);
    host_.SetSysConfig("WebBridge", "AllowedHosts", "127.0.0.1");
    host_.SetSysConfig("WebBridge", "CallFunCodes", "12345-01,01004-02-02");
    form_ = vcl::Create<vcl::TForm>(nullptr);
    form_->SetBounds(0, 0, 640, 480);
    panel_ = vcl::Create<vcl::TPanel>(form_);
    panel_->SetParent(form_);
    panel_->SetAlign(vcl::TAlign::alClient);
    form_->Show();
}

void WebFixture::TearDown() {
    delete form_;
    form_ = nullptr;
    // Let the browsers close (posted requests) before the next test.
    LoopUntil([] { return false; }, std::chrono::milliseconds(50));
}

void WebFixture::Page(const std::string& path, const std::string& html) {
    server_.Http().Get(path, [html](const httplib::Request&, httplib::Response& r) {
        r.set_content(html, "text/html; charset=utf-8");
    });
}

std::string WebFixture::UrlOf(const std::string& path) {
    if (!started_) {
        started_ = server_.Start(std::chrono::seconds(120));
        EXPECT_TRUE(started_);
    }
    return server_.Url(path);
}

std::string WebFixture::ForeignUrl(const std::string& path) {
    std::string url = UrlOf(path);
    const std::string from = "127.0.0.1";
    url.replace(url.find(from), from.size(), "localhost");
    return url;
}

}  // namespace kstest
