#include "win32/window_class.h"

namespace tavlo::win32 {
namespace {

thread_local std::exception_ptr kept;

}  // namespace

void RegisterWindowClass(HINSTANCE instance, const char* name, WNDPROC procedure, HICON icon) {
    WNDCLASSEXA existing{};
    existing.cbSize = sizeof(existing);
    if (GetClassInfoExA(instance, name, &existing)) {
        return;
    }
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = icon;
    windowClass.hIconSm = icon;
    windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    windowClass.lpszClassName = name;
    RegisterClassExA(&windowClass);
}

void KeepFocusOnActivate(HWND window, UINT state, HWND& lastFocus) {
    if (state == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus && IsChild(window, focus)) {
            lastFocus = focus;
        }
        return;
    }
    HWND focus = lastFocus;
    if (!focus || !IsWindow(focus) || !IsChild(window, focus) || !IsWindowEnabled(focus) ||
        !IsWindowVisible(focus)) {
        focus = GetNextDlgTabItem(window, nullptr, FALSE);
    }
    if (focus) {
        SetFocus(focus);
    }
}

void KeepFailure(std::exception_ptr failure) {
    if (!kept) {
        kept = std::move(failure);
    }
}

void RethrowKeptFailure() {
    if (kept) {
        std::exception_ptr failure = std::move(kept);
        kept = nullptr;
        std::rethrow_exception(failure);
    }
}

}  // namespace tavlo::win32
