#pragma once
// Gradient fills of the in-house controls. Colours are interpolated in 16.16
// fixed point per channel and filled in solid bands; every shape is drawn
// into an off-screen bitmap of the rectangle's size and then copied to the
// canvas at the rectangle's top-left corner.

#include <vector>

#include <vcl/Graphics.h>

namespace controls {

enum TGradientDirection {
    gdDiagonalUp, gdDiagonalDown, gdHorizontalEnd, gdHorizontalCenter, gdHorizontalBox, gdVerticalEnd,
    gdVerticalCenter, gdVerticalBox, gdSquareBox, gdBigSquareBox
};

// The colour of each of n pixels of a run from `from` toward `to`: pixel i is
// from + i * ((to - from) * 65536 div n) per channel, then grouped into bands
// of at least the minimum run of `colorSteps` (1: every change of colour
// starts a band) that take their first pixel's colour.
std::vector<vcl::TColor> GradientRun(vcl::TColor from, vcl::TColor to, int n, int colorSteps = 1);

void FillGradient(vcl::TCanvas& canvas, const vcl::TRect& r, TGradientDirection direction, vcl::TColor start,
                  vcl::TColor stop, int colorSteps = 1);

}  // namespace controls
