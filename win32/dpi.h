#pragma once

// Dots per inch of a window, and twips placed at that resolution.

#include "win32/windows_api.h"

#include "window_logic/window_layout.h"

namespace tavlo::win32 {

// The window's dots per inch: its monitor's where the system scales per
// monitor, the system's otherwise.
int WindowDpi(HWND window);

// The place in pixels at dpi, moved by offset (pixels).
RECT ScaledRect(const ControlPlace& place, int dpi, POINT offset = {0, 0});

// The outer size of a window whose client area is width x height twips.
SIZE WindowSizeForClient(int widthTwips, int heightTwips, DWORD style, DWORD exStyle, int dpi);

// Gives a top-level window a client area of width x height twips at dpi,
// keeping its place; the frame is measured, not assumed, so the client area
// comes out right whatever the system draws around it.
void SetClientSize(HWND window, int widthTwips, int heightTwips, int dpi);

// Puts a top-level window in the middle of the work area of its monitor.
void CenterOnScreen(HWND window);

}  // namespace tavlo::win32
