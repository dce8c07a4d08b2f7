// The scripted tour of the host program over the demo application folder, run
// as the demo script runs it: a separate kshost process offscreen.

#include <filesystem>
#include <string>

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <gtest/gtest.h>

#include "host/Tour.h"
#include "support/AppFolder.h"

namespace {

namespace fs = std::filesystem;

TEST(HostTour, NotFoundTextNamesTheCode) {
    EXPECT_EQ(kshost::NotFoundText("B1099-99"), "[B1099-99]功能点对应的窗口未找到，请联系服务商！");
}

TEST(HostTour, RunsOverTheDemoFolderAndWritesScreenshots) {
#ifndef KS_HAVE_DEMO_APP
    GTEST_SKIP() << "the demo application folder is not part of this build";
#else
    const fs::path build = kstest::BuildDir();
    const fs::path demo = build / "demo-app";
    const fs::path exe = build / "bin" / "kshost";
    ASSERT_TRUE(fs::is_directory(demo)) << demo;
    ASSERT_TRUE(fs::exists(exe)) << exe;

    kstest::AppFolder work;
    const fs::path app = work.Dir() / "app";
    const fs::path out = work.Dir() / "out";
    kshost::CopyAppFolder(demo.string(), app.string());

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QT_FONT_DPI", "96");
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QString::fromStdString(exe.string()),
            {"--app", QString::fromStdString(app.string()), "--tour", QString::fromStdString(out.string()), "--quiet"});
    ASSERT_TRUE(p.waitForStarted());
    ASSERT_TRUE(p.waitForFinished(5 * 60 * 1000));
    const std::string output = p.readAll().toStdString();
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << output;
    EXPECT_EQ(p.exitCode(), 0) << output;

    // Every step reported, the home page and the unregistered code among them.
    EXPECT_NE(output.find("[ok]   start"), std::string::npos) << output;
    EXPECT_NE(output.find("[ok]   home page"), std::string::npos) << output;
    EXPECT_NE(output.find("[ok]   unregistered B1099-99"), std::string::npos) << output;
    EXPECT_NE(output.find(kshost::NotFoundText("B1099-99")), std::string::npos) << output;
    EXPECT_NE(output.find("[ok]   stop"), std::string::npos) << output;
    EXPECT_EQ(output.find("[FAIL]"), std::string::npos) << output;

    ASSERT_TRUE(fs::exists(out / "01-home-page.png")) << output;
    EXPECT_GT(fs::file_size(out / "01-home-page.png"), 1000u);
#endif
}

}  // namespace
