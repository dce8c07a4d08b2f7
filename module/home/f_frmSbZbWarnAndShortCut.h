#pragma once
// The export that shows the old-edition notice when the system setting
// "individuation"/"sfKestraZB" asks for it.

#include <cstdint>

#include <win/Windows.h>

// hostWindow: the host window; reserved: 0; reply: the address of a pointer
// to a zeroed reply buffer the caller owns (10,000 bytes), left untouched.
// Returns true unless an error occurred inside (it is logged, never raised).
// Exported from the module library.
extern "C" __attribute__((visibility("default"))) bool ShowSbZbWarnAndShortCut(win::HWND hostWindow, intptr_t reserved, char** reply);
