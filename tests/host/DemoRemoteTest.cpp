// The host program's demo remote server in its own process (kshost-remote,
// beside this test program as beside the host).

#include <dlfcn.h>

#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include <rtl/IniFiles.h>
#include <win/HttpExchange.h>

#include "host/DemoRemote.h"
#include "support/AppFolder.h"

namespace {

win::HttpAnswer Get(const std::string& url) {
    win::HttpExchange ex;
    ex.Url = url;
    ex.ConnectTimeoutMs = 2000;
    ex.TotalTimeoutMs = 5000;
    return win::HttpPerform(ex);
}

TEST(DemoRemote, ServesWhatItPublishedUntilTheObjectGoes) {
    kstest::AppFolder app;
    const std::string system = app.WriteFile("Configs/SysConfig.ini", "[SysCofig]\r\nEnableCloud=1\r\n");
    const std::string subApp = app.Path() + "AppModules/Kestra/Configs/SysConfig.ini";
    std::string error;
    auto remote = kshost::DemoRemote::Start({system, subApp}, error);
    ASSERT_TRUE(remote) << error;
    ASSERT_TRUE(remote->WaitReady(std::chrono::seconds(10), error)) << error;
    EXPECT_TRUE(remote->WaitReady(std::chrono::milliseconds(0), error)) << "ready stays ready";

    const std::string status = rtl::TIniFile(system).ReadString("WEBHOST", "DemoRemoteStatusUrl", "");
    ASSERT_EQ(status.rfind("http://127.0.0.1:", 0), 0u) << status;
    EXPECT_EQ(rtl::TIniFile(system).ReadString("SysCofig", "EnableCloud", ""), "1");
    const win::HttpAnswer a = Get(status);
    ASSERT_TRUE(a.Ok()) << a.ErrorText << " " << a.Detail;
    EXPECT_EQ(a.Status, 200);

    remote.reset();  // its input closes; it stops and ends before the object is gone
    EXPECT_TRUE(Get(status).ConnectFailed());
}

TEST(DemoRemote, SaysWhyItDidNotStart) {
    kstest::AppFolder app;
    // Its addresses cannot be written under a file.
    const std::string file = app.WriteFile("plain", "x");
    std::string error;
    auto remote = kshost::DemoRemote::Start({file + "/Configs/SysConfig.ini", ""}, error);
    ASSERT_TRUE(remote) << error;
    EXPECT_FALSE(remote->WaitReady(std::chrono::seconds(10), error));
    EXPECT_NE(error.find("could not be written"), std::string::npos) << error;
}

}  // namespace
