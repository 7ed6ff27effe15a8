#pragma once

// The marker of the active list: a solid black arrow pointing up on silver
// grey, 30 x 30 pixels. The head fills the top 15 rows, 2 pixels wide in the
// top row and 2 wider in each row below, so row 15 spans all 30 pixels; the
// shaft fills the bottom 15 rows, pixel columns 9 to 22 (from 1).

#include "win32/windows_api.h"

namespace tavlo::win32 {

inline constexpr int kMarkerSize = 30;

// Paints the picture at its own size with its top-left corner at (left, top).
void DrawMarker(HDC dc, int left, int top);

}  // namespace tavlo::win32
