#include "win32/form_window.h"

#include <windowsx.h>

#include "win32/dpi.h"
#include "win32/window_class.h"

namespace tavlo::win32 {

FormWindow::FormWindow(HINSTANCE instance, HWND owner, const FormSpec& spec)
    : instance_(instance), owner_(owner), spec_(spec), places_(spec.places) {}

FormWindow::~FormWindow() {
    if (hwnd_) {
        DestroyWindow(hwnd_);
    }
}

void FormWindow::Create() {
    HICON icon = spec_.icon ? LoadIconA(instance_, MAKEINTRESOURCEA(spec_.icon)) : nullptr;
    RegisterWindowClass(instance_, spec_.className, &FormWindow::WindowProc, icon);
    const int dpi = WindowDpi(owner_);
    const SIZE size =
        WindowSizeForClient(spec_.widthTwips, spec_.heightTwips, spec_.style, spec_.exStyle, dpi);
    CreateWindowExA(spec_.exStyle, spec_.className, spec_.caption, spec_.style, CW_USEDEFAULT,
                    CW_USEDEFAULT, size.cx, size.cy, owner_, nullptr, instance_, this);
}

HWND FormWindow::control(std::string_view name) const {
    const ControlSpec* spec = FindSpec(spec_.controls, name);
    return spec ? GetDlgItem(hwnd_, spec->id) : nullptr;
}

LRESULT CALLBACK FormWindow::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    FormWindow* self = WindowObject<FormWindow>(hwnd, message, lParam);
    if (!self) {
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    if (message == WM_NCCREATE) {
        self->hwnd_ = hwnd;
    }
    return Guarded([&] { return self->HandleMessage(hwnd, message, wParam, lParam); });
}

LRESULT FormWindow::HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        HANDLE_MSG(hwnd, WM_ACTIVATE, OnActivate);
        case WM_DPICHANGED:
            OnDpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
            return 0;
        case WM_NCDESTROY:
            hwnd_ = nullptr;
            break;
        default:
            break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

void FormWindow::OnActivate(HWND, UINT state, HWND, BOOL minimized) {
    if (!minimized || state == WA_INACTIVE) {
        KeepFocusOnActivate(hwnd_, state, lastFocus_);
    }
}

void FormWindow::OnDpiChanged(int dpi, const RECT&) {
    Layout(dpi);
}

bool FormWindow::MakeControls() {
    return CreateControls(hwnd_, instance_, spec_.controls, spec_.tabOrder);
}

void FormWindow::Layout(int dpi) {
    PlaceControls(hwnd_, spec_.controls, places_, dpi, spec_.inner);
    MakeFittingFonts(hwnd_, spec_.controls, fonts_, dpi);
    SetControlFonts(hwnd_, spec_.controls, fonts_);
    SetClientSize(hwnd_, spec_.widthTwips, spec_.heightTwips, dpi);
}

void FormWindow::Layout() {
    Layout(WindowDpi(hwnd_));
}

void FormWindow::ShowCentred(int showCommand) {
    CenterOnScreen(hwnd_);
    ShowWindow(hwnd_, showCommand);
}

void FormWindow::EnableControl(HWND control, bool enabled) {
    if (!control) {
        return;
    }
    const bool hadFocus = GetFocus() == control;
    EnableWindow(control, enabled ? TRUE : FALSE);
    if (!enabled && hadFocus) {
        if (HWND next = GetNextDlgTabItem(hwnd_, control, FALSE)) {
            SetFocus(next);
        }
    }
}

}  // namespace tavlo::win32
