// Runs the gallery program into a fresh folder: it succeeds, and every
// picture it names exists, decodes and is not one flat colour.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include <QImage>
#include <QProcess>
#include <QStringList>

#include "support/AppFolder.h"

namespace {

TEST(Gallery, WritesEveryPicture) {
    kstest::AppFolder folder;
    const std::string out = folder.Path() + "gallery";
    QProcess p;
    p.start(KS_GALLERY_EXE, {QString::fromStdString(out)});
    ASSERT_TRUE(p.waitForFinished(120000)) << "the gallery did not finish";
    const QString log = QString::fromUtf8(p.readAllStandardOutput());
    const QString errors = QString::fromUtf8(p.readAllStandardError());
    EXPECT_EQ(p.exitCode(), 0) << errors.toStdString();

    std::set<std::string> written;
    for (const QString& line : log.split('\n'))
        if (line.startsWith("wrote ")) written.insert(std::filesystem::path(line.mid(6).toStdString()).stem().string());
    const char* expected[] = {"controls-frame-styles", "controls-gradients", "controls-panels", "controls-image-buttons", "controls-drop-shadow", "dialog-base", "progress-pbar", "progress-bar", "progress-bar-ex", "progress-showbar", "dialog-save-result", "controls-ring-chart", "progress-cake", "controls-rich-label", "controls-grid-view"};
    for (const char* name : expected) EXPECT_TRUE(written.count(name)) << name;

    for (const auto& name : written) {
        QImage img(QString::fromStdString(out + "/" + name + ".png"));
        ASSERT_FALSE(img.isNull()) << name;
        EXPECT_GT(img.width(), 16) << name;
        bool varied = false;
        const QRgb first = img.pixel(0, 0);
        for (int y = 0; y < img.height() && !varied; y += 3)
            for (int x = 0; x < img.width() && !varied; x += 3) varied = img.pixel(x, y) != first;
        EXPECT_TRUE(varied) << name << " is one flat colour";
    }
}

}  // namespace
