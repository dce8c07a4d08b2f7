#include "controls/BalloonPopup.h"

#include <memory>
#include <vector>

#include <modulelib/ModuleLib.h>
#include <vcl/WindowRect.h>

namespace controls {

namespace {
std::unique_ptr<TBalloonPopup>& Shared() {
    static std::unique_ptr<TBalloonPopup> p;
    return p;
}
}  // namespace

TBalloonPopup& BalloonPopup() {
    if (!Shared()) Shared() = std::make_unique<TBalloonPopup>();
    return *Shared();
}

void FreeBalloonPopup() { Shared().reset(); }

void TBalloonPopup::ShowAt(const std::string& Title, const std::string& Text, int X, int Y) {
    IconKind = 1;
    PopupAt(Title, Text, X, Y);
}

void TBalloonPopup::ShowTextAt(const std::string& Title, int X, int Y) {
    IconKind = 2;
    PopupAt(Title, "", X, Y);
}

void TBalloonPopup::PopupAt(const std::string& Title, const std::string& Text, int X, int Y) {
    std::vector<uint8_t> scratch(100, 0);
    modulelib::DoPopupBalloon(Title, Text, X, Y, Extra.data(), Reserved, Timeout, scratch.data(), IconKind, Option);
}

void TBalloonPopup::BelowPoint(int Left, int Top, int Right, int Bottom, int Align, int& X, int& Y) {
    (void)Top;
    Y = Bottom + 1;
    switch (Align) {
        case 1: X = Left - 15; break;
        case 2: X = Left - 35; break;
        case 3: X = Left + (Right - Left) / 2; break;
        case 4: X = Right; break;
        default: X = Left; break;
    }
    X = static_cast<int16_t>(X & 0xFFFF);
    Y = static_cast<int16_t>(Y & 0xFFFF);
}

void TBalloonPopup::ShowBelow(const std::string& Title, const std::string& Text, int Align, win::HWND Handle) {
    IconKind = 1;
    vcl::TRect r;
    if (!vcl::GetWindowRect(Handle, r)) r = {};
    int x = 0, y = 0;
    BelowPoint(r.Left, r.Top, r.Right, r.Bottom, Align, x, y);
    PopupAt(Title, Text, x + OffsetX, y + OffsetY);
}

void TBalloonPopup::Close() { modulelib::DoCloseBalloon(); }

}  // namespace controls
