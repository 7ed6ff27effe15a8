#pragma once

// Drives the real Win32 windows the way the user's mouse and keyboard would,
// through the controls' own messages, and reads back what they show.

#include "win32/windows_api.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "window_logic/window_layout.h"

namespace tavlo::test {

// Clicks a button (BM_CLICK) only when the user could: it must be visible
// and enabled. (BM_CLICK itself clicks a disabled button under Wine.)
::testing::AssertionResult Click(HWND button);

// Selects entry index of a list box as a click does: the selection, then the
// LBN_SELCHANGE notification to the list's window.
void SelectEntry(HWND list, int index);
// A double-click on entry index: it is selected first, then LBN_DBLCLK.
void DoubleClickEntry(HWND list, int index);

// Types text into a text box key by key (WM_CHAR), as a keyboard does; "\r"
// is the Enter key.
void Type(HWND box, const std::string& text);

std::vector<std::string> Entries(HWND list);
int Selection(HWND list);
std::string Text(HWND window);
bool Visible(HWND control);
bool Enabled(HWND control);

// The control's rectangle in its parent's client coordinates.
RECT PlaceOf(HWND control);
RECT ClientRect(HWND window);
// The place in the layout table at dpi, moved by offset.
RECT Expected(const ControlPlace& place, int dpi, POINT offset = {0, 0});

// The width of the control's caption in its own font.
SIZE CaptionExtent(HWND control);

// The name a screen reader reads for the control, through the accessible
// object Windows gives it (MSAA), in the ANSI code page. COM must be
// started on the thread.
std::string AccessibleName(HWND control);

// Runs step from inside the next modal loop (a message box, a modal window),
// once it is waiting for messages; step must close what it opened or the
// test hangs, so every test run has a time limit in the scripts.
void WhenModal(std::function<void()> step);

// The top-level windows of this thread of the given class, visible or not.
std::vector<HWND> ThreadWindows(const char* className);

}  // namespace tavlo::test

inline bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

inline std::ostream& operator<<(std::ostream& os, const RECT& r) {
    return os << "(" << r.left << ", " << r.top << ") - (" << r.right << ", " << r.bottom << ")";
}
