#pragma once

// One window class per window, each window's object reached through
// GWLP_USERDATA, and failures kept from crossing the system's frames.

#include "win32/windows_api.h"

#include <exception>

namespace tavlo::win32 {

// Registers the class once per program; icon may be null.
void RegisterWindowClass(HINSTANCE instance, const char* name, WNDPROC procedure, HICON icon);

// The window's object: taken from the CREATESTRUCT's parameter at
// WM_NCCREATE and kept in GWLP_USERDATA; null once the window is gone.
template <typename T>
T* WindowObject(HWND hwnd, UINT message, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* self = static_cast<T*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        return self;
    }
    T* self = reinterpret_cast<T*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
    }
    return self;
}

// WM_ACTIVATE: on leaving, remembers the control that had the keyboard
// focus; on coming back, gives it the focus again (or the first control of
// the tab order when that one cannot take it).
void KeepFocusOnActivate(HWND window, UINT state, HWND& lastFocus);

// A failure in a message handler must not unwind through the system's
// frames: the handler keeps it, and the message loop that dispatched the
// message throws it again once DispatchMessage has returned.
void KeepFailure(std::exception_ptr failure);
void RethrowKeptFailure();

template <typename F>
LRESULT Guarded(F handler) noexcept {
    try {
        return handler();
    } catch (...) {
        KeepFailure(std::current_exception());
        return 0;
    }
}

}  // namespace tavlo::win32
