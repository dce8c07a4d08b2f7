#pragma once
// GetWindowRect: the screen rectangle of a window of the win layer that a
// control of this layer draws (false for a window without one).

#include "vcl/Types.h"

namespace vcl {

bool GetWindowRect(HWND hwnd, TRect& r);

}  // namespace vcl
