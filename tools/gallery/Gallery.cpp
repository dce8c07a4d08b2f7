/*
 * Collects the shots that registrars add before main starts, then runs those whose name contains
 * the filter and reports how many pictures were written. A shot fails by throwing, which is
 * counted without stopping the others.
 */
#include "Gallery.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>

#include <QApplication>
#include <QCoreApplication>

#include <vcl/Forms.h>

namespace gallery {

// The list is a local static, built on first use, so a registrar in another unit can add to it
// whatever order the units are initialised in.
std::vector<Shot>& Shots() {
    static std::vector<Shot> shots;
    return shots;
}

Register::Register(std::string name, ShotFn make) { Shots().push_back({std::move(name), std::move(make)}); }

void UseFont(vcl::TFont& f, int height, vcl::TColor color, vcl::TFontStyles style) {
    f.SetName("微软雅黑");
    f.SetHeight(height);
    f.SetColor(color);
    f.SetStyle(style);
}

void UseFont(vcl::TControl& c, int height, vcl::TColor color, vcl::TFontStyles style) {
    UseFont(c.Font(), height, color, style);
}

void Save(const vcl::TBitmap& bmp, const std::string& path) { bmp.SaveToFile(path); }

// Handling an event can post further ones, such as layout and then paint, so several rounds are
// run before the picture is taken.
void Grab(vcl::TControl& control, const std::string& path) {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    vcl::GrabToPng(control, path);
}

}  // namespace gallery

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: gallery <folder> [name-filter]\n";
        return 2;
    }
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::setenv("QT_FONT_DPI", "96", 0);
    QApplication app(argc, argv);
    const std::string folder = argv[1];
    const std::string filter = argc > 2 ? argv[2] : "";
    // An error here does not throw; an unusable folder shows up later as failed shots.
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    int failed = 0, written = 0;
    for (const auto& shot : gallery::Shots()) {
        if (!filter.empty() && shot.Name.find(filter) == std::string::npos) continue;
        const std::string path = (std::filesystem::path(folder) / (shot.Name + ".png")).string();
        try {
            shot.Make(path);
            // Deferred deletions wait for an event loop that never runs here, so they are
            // delivered explicitly before the next shot.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (!std::filesystem::exists(path)) throw std::runtime_error("no picture written");
            std::cout << "wrote " << path << "\n";
            ++written;
        } catch (const std::exception& e) {
            std::cerr << shot.Name << ": " << e.what() << "\n";
            ++failed;
        }
    }
    std::cout << written << " pictures, " << failed << " failed\n";
    // A filter that matches nothing also ends with 1.
    return failed == 0 && written > 0 ? 0 : 1;
}
