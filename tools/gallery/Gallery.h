#pragma once
// The screenshot gallery: every control and dialog a person should look at,
// one PNG each. A unit adds its pictures with a registrar at namespace scope:
//
//   static gallery::Register frames("controls-frames", [](const std::string& png) { ... });
//
// `gallery <folder> [name-filter]` runs every registered shot (those whose
// name contains the filter) and writes <folder>/<name>.png.

#include <functional>
#include <string>
#include <vector>

#include <vcl/Controls.h>
#include <vcl/Graphics.h>

namespace gallery {

using ShotFn = std::function<void(const std::string& pngPath)>;

struct Shot {
    std::string Name;
    ShotFn Make;
};

// In registration order (by unit, then by order in the unit).
std::vector<Shot>& Shots();

struct Register {
    Register(std::string name, ShotFn make);
};

// Captions and labels use the module's font ("微软雅黑", substituted here).
void UseFont(vcl::TControl& c, int height, vcl::TColor color = vcl::clWindowText, vcl::TFontStyles style = 0);
void UseFont(vcl::TFont& f, int height, vcl::TColor color = vcl::clWindowText, vcl::TFontStyles style = 0);

// Writes a bitmap or a control (a form with its children) to a PNG.
void Save(const vcl::TBitmap& bmp, const std::string& path);
void Grab(vcl::TControl& control, const std::string& path);

}  // namespace gallery
