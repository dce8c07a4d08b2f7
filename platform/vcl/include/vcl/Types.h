/*
 * Plain value types with public fields and no checks of their own: points, sizes and rectangles
 * compare field by field, and small free functions build them or change them in place. Shift
 * states are bit sets held in an unsigned. The using-declarations at the end take handles and key
 * codes from the win layer, so both layers work with the same types and constants.
 */
#pragma once
// Geometry, shift states and virtual-key codes shared by the vcl headers.

#include <algorithm>
#include <cstdint>

#include "win/Windows.h"

namespace vcl {

struct TPoint {
    int X = 0;
    int Y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TSize {
    int cx = 0;
    int cy = 0;
    friend bool operator==(const TSize&, const TSize&) = default;
};

// Left/Top inclusive, Right/Bottom exclusive, as Windows rectangles.
struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    // Also true for an inverted rectangle, such as one shrunk too far: {0, 0, 10, 10} inflated by
    // -6 becomes {6, 6, 4, 4}.
    bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    bool Contains(TPoint p) const { return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom; }
    friend bool operator==(const TRect&, const TRect&) = default;
};

inline TRect Rect(int l, int t, int r, int b) { return TRect{l, t, r, b}; }
// Takes a size where Rect takes the far corner: Bounds(5, 5, 10, 20) is {5, 5, 15, 25}.
inline TRect Bounds(int l, int t, int w, int h) { return TRect{l, t, l + w, t + h}; }
inline TPoint Point(int x, int y) { return TPoint{x, y}; }
inline void InflateRect(TRect& r, int dx, int dy) {
    r.Left -= dx;
    r.Top -= dy;
    r.Right += dx;
    r.Bottom += dy;
}
inline void OffsetRect(TRect& r, int dx, int dy) {
    r.Left += dx;
    r.Right += dx;
    r.Top += dy;
    r.Bottom += dy;
}

// One bit per flag, so a state can hold several at once: ssShift | ssLeft is 1 + 8 = 9.
enum TShiftFlag : unsigned {
    ssShift = 1u << 0,
    ssAlt = 1u << 1,
    ssCtrl = 1u << 2,
    ssLeft = 1u << 3,
    ssRight = 1u << 4,
    ssMiddle = 1u << 5,
    ssDouble = 1u << 6,
};
using TShiftState = unsigned;

enum class TMouseButton { mbLeft, mbRight, mbMiddle };

// Handles, message types and virtual-key codes come from the win layer.
using win::HWND;
using win::UINT;
using win::WPARAM;
using win::LPARAM;
using win::LRESULT;
using win::DWORD;
using win::VK_BACK;
using win::VK_TAB;
using win::VK_RETURN;
using win::VK_SHIFT;
using win::VK_CONTROL;
using win::VK_MENU;
using win::VK_ESCAPE;
using win::VK_SPACE;
using win::VK_PRIOR;
using win::VK_NEXT;
using win::VK_END;
using win::VK_HOME;
using win::VK_LEFT;
using win::VK_UP;
using win::VK_RIGHT;
using win::VK_DOWN;
using win::VK_INSERT;
using win::VK_DELETE;
using win::VK_F1;
using win::VK_F2;
using win::VK_F3;
using win::VK_F4;
using win::VK_F5;
using win::VK_F6;
using win::VK_F7;
using win::VK_F8;
using win::VK_F9;
using win::VK_F10;
using win::VK_F11;
using win::VK_F12;

}  // namespace vcl
