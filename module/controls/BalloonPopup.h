#pragma once
// TBalloonPopup: balloon hints drawn by the host library. ShowBelow places
// the balloon under a window by an alignment: 0 left, 1 left - 15,
// 2 left - 35, 3 the middle, 4 right; y one pixel below the window; both
// cut to 16 bits, then the offsets are added.

#include <array>
#include <cstdint>
#include <string>

#include <win/Windows.h>

namespace controls {

class TBalloonPopup {
public:
    uint8_t IconKind = 0;
    uint8_t Option = 1;
    std::array<uint8_t, 16> Extra{};
    int32_t Reserved = 0;
    int32_t Timeout = 5000;
    int32_t OffsetX = 0;
    int32_t OffsetY = 0;

    void ShowAt(const std::string& Title, const std::string& Text, int X, int Y);
    void ShowTextAt(const std::string& Title, int X, int Y);
    void PopupAt(const std::string& Title, const std::string& Text, int X, int Y);
    void ShowBelow(const std::string& Title, const std::string& Text, int Align, win::HWND Handle);
    // The point ShowBelow uses for a window rectangle (before the offsets).
    static void BelowPoint(int Left, int Top, int Right, int Bottom, int Align, int& X, int& Y);
    void Close();
};

// The module's shared balloon (made on first use, freed at unload).
TBalloonPopup& BalloonPopup();
void FreeBalloonPopup();

}  // namespace controls
