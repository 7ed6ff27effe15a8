#include "win32/Form4.h"

#include <windowsx.h>

#include <commctrl.h>

#include <array>

#include "win32/control_table.h"
#include "win32/dpi.h"
#include "win32/window_class.h"
#include "window_logic/progress_window.h"
#include "window_logic/window_layout.h"

namespace tavlo::win32 {
namespace {

// A title bar without a close box: the window goes when the work ends.
constexpr DWORD kStyle = WS_POPUP | WS_CAPTION;
constexpr DWORD kExStyle = WS_EX_DLGMODALFRAME;
constexpr UINT_PTR kUpdateTimer = 1;
constexpr UINT kUpdateMilliseconds = 50;
constexpr int kRange = 1000;

// clang-format off
constexpr std::array<ControlSpec, 3> kControls = {{
    {"Command1", form4::Command1, "BUTTON", "Cancel", BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, 0},
    {"Label1", form4::Label1, "STATIC", "", SS_LEFT | SS_NOPREFIX, 0},
    {"ProgressBar1", form4::ProgressBar1, PROGRESS_CLASSA, "", 0, 0},
}};
// clang-format on

constexpr std::array<std::string_view, 1> kTabOrder = {"Command1"};

}  // namespace

Form4::Form4(HINSTANCE instance, HWND owner, ProgressWindow& logic)
    : instance_(instance), owner_(owner), logic_(logic) {
    RegisterWindowClass(instance_, kForm4Class, &Form4::WindowProc, nullptr);
    const int dpi = WindowDpi(owner_);
    const SIZE size = WindowSizeForClient(kForm4Width, kForm4Height, kStyle, kExStyle, dpi);
    CreateWindowExA(kExStyle, kForm4Class, "Tavlo", kStyle, CW_USEDEFAULT, CW_USEDEFAULT, size.cx,
                    size.cy, owner_, nullptr, instance_, this);
}

Form4::~Form4() {
    if (hwnd_) {
        KillTimer(hwnd_, kUpdateTimer);
        DestroyWindow(hwnd_);
    }
}

HWND Form4::control(std::string_view name) const {
    const ControlSpec* spec = FindSpec(kControls, name);
    return spec ? GetDlgItem(hwnd_, spec->id) : nullptr;
}

void Form4::Open() {
    logic_.Attach(*this);
    CenterOnScreen(hwnd_);
    ShowWindow(hwnd_, SW_SHOW);
    UpdateWindow(hwnd_);
    SetTimer(hwnd_, kUpdateTimer, kUpdateMilliseconds, nullptr);
}

LRESULT CALLBACK Form4::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Form4* self = WindowObject<Form4>(hwnd, message, lParam);
    if (!self) {
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    return Guarded([&]() -> LRESULT {
        switch (message) {
            HANDLE_MSG(hwnd, WM_CREATE, self->OnCreate);
            HANDLE_MSG(hwnd, WM_COMMAND, self->OnCommand);
            HANDLE_MSG(hwnd, WM_TIMER, self->OnTimer);
            HANDLE_MSG(hwnd, WM_CLOSE, self->OnClose);
            case WM_ACTIVATE:
                if (LOWORD(wParam) != WA_INACTIVE) {
                    SetFocus(self->Control(form4::Command1));
                }
                return 0;
            case WM_DPICHANGED:
                self->Layout(HIWORD(wParam));
                return 0;
            case WM_NCDESTROY:
                self->hwnd_ = nullptr;
                break;
            default:
                break;
        }
        return DefWindowProcA(hwnd, message, wParam, lParam);
    });
}

BOOL Form4::OnCreate(HWND hwnd, LPCREATESTRUCTA) {
    hwnd_ = hwnd;
    if (!CreateControls(hwnd_, instance_, kControls, kTabOrder)) {
        return FALSE;
    }
    SendMessageA(Control(form4::ProgressBar1), PBM_SETRANGE32, 0, kRange);
    Layout(WindowDpi(hwnd_));
    return TRUE;
}

void Form4::Layout(int dpi) {
    PlaceControls(hwnd_, kControls, kForm4Places, dpi);
    MakeFittingFonts(hwnd_, kControls, fonts_, dpi);
    SetControlFonts(hwnd_, kControls, fonts_);
    SetClientSize(hwnd_, kForm4Width, kForm4Height, dpi);
}

void Form4::OnCommand(HWND, int id, HWND, UINT code) {
    // "Cancel", or Esc.
    if ((id == form4::Command1 || id == IDCANCEL) && code == BN_CLICKED &&
        IsWindowEnabled(Control(form4::Command1))) {
        logic_.Cancel();
    }
}

void Form4::OnTimer(HWND, UINT id) {
    if (id == kUpdateTimer) {
        logic_.Update();
    }
}

// Alt+F4 asks the work to stop, as "Cancel" does.
void Form4::OnClose(HWND) {
    logic_.Cancel();
}

void Form4::ShowActivity(const std::string& text) {
    SetWindowTextA(Control(form4::Label1), text.c_str());
}

void Form4::ShowAmount(std::size_t done, std::size_t total) {
    const std::size_t position = total > 0 ? (done >= total ? kRange : done * kRange / total) : 0;
    SendMessageA(Control(form4::ProgressBar1), PBM_SETPOS, static_cast<WPARAM>(position), 0);
}

void Form4::EnableCancel(bool enabled) {
    EnableWindow(Control(form4::Command1), enabled ? TRUE : FALSE);
}

void Form4::Close() {
    closed_ = true;
    ShowWindow(hwnd_, SW_HIDE);
}

}  // namespace tavlo::win32
