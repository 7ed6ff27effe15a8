#pragma once

// The message loops: the program's, a modal window's, and the short pumps
// while a long command's work runs. Each hands keyboard messages to
// IsDialogMessage first, so Tab, Shift+Tab and Space work as in a dialog.

#include "win32/windows_api.h"

namespace tavlo::win32 {

// Runs until WM_QUIT and returns its exit code. keys: the window whose
// controls the keyboard walks (may be destroyed before the end).
int RunMessageLoop(HWND keys);

// Runs window modally over owner: owner takes no input until closed is true
// (set by the window when it closes). Returns early on WM_QUIT, which it
// posts again for the loop outside.
void RunModal(HWND owner, HWND window, const bool& closed);

// Handles the messages that are waiting, without waiting for more. Returns
// false when it met WM_QUIT (posted again).
bool PumpWaitingMessages(HWND keys);

}  // namespace tavlo::win32
