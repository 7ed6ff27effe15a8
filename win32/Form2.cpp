#include "win32/Form2.h"

#include <windowsx.h>

#include <array>

#include "win32/control_table.h"
#include "win32/dpi.h"
#include "win32/message_loop.h"
#include "win32/text_box.h"
#include "win32/window_class.h"
#include "window_logic/preview_window.h"
#include "window_logic/window_layout.h"

namespace tavlo::win32 {
namespace {

constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kExStyle = WS_EX_DLGMODALFRAME;
constexpr DWORD kButton = BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP;

// clang-format off
constexpr std::array<ControlSpec, 4> kControls = {{
    {"Text1", form2::Text1, "EDIT", "", kTextBoxStyle, WS_EX_CLIENTEDGE, ControlFont::Text},
    {"List1", form2::List1, "LISTBOX", "",
     LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP | WS_GROUP | WS_BORDER, 0},
    {"Command1", form2::Command1, "BUTTON", "Save", kButton, 0},
    {"Command2", form2::Command2, "BUTTON", "Cancel", kButton, 0},
}};
// clang-format on

}  // namespace

Form2::Form2(HINSTANCE instance, HWND owner, PreviewWindow& logic)
    : instance_(instance), owner_(owner), logic_(logic) {
    RegisterWindowClass(instance_, kForm2Class, &Form2::WindowProc, nullptr);
    const int dpi = WindowDpi(owner_);
    const SIZE size = WindowSizeForClient(kForm2Width, kForm2Height, kStyle, kExStyle, dpi);
    CreateWindowExA(kExStyle, kForm2Class, "Preview/Save DLL.XML", kStyle, CW_USEDEFAULT,
                    CW_USEDEFAULT, size.cx, size.cy, owner_, nullptr, instance_, this);
}

Form2::~Form2() {
    if (hwnd_) {
        DestroyWindow(hwnd_);
    }
}

HWND Form2::control(std::string_view name) const {
    const ControlSpec* spec = FindSpec(kControls, name);
    return spec ? GetDlgItem(hwnd_, spec->id) : nullptr;
}

void Form2::Open() {
    logic_.Attach(*this);
    CenterOnScreen(hwnd_);
    ShowWindow(hwnd_, SW_SHOW);
}

void Form2::RunModal() {
    win32::RunModal(owner_, hwnd_, closed_);
}

LRESULT CALLBACK Form2::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Form2* self = WindowObject<Form2>(hwnd, message, lParam);
    if (!self) {
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    return Guarded([&]() -> LRESULT {
        switch (message) {
            HANDLE_MSG(hwnd, WM_CREATE, self->OnCreate);
            HANDLE_MSG(hwnd, WM_COMMAND, self->OnCommand);
            HANDLE_MSG(hwnd, WM_ACTIVATE, self->OnActivate);
            HANDLE_MSG(hwnd, WM_CLOSE, self->OnClose);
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

BOOL Form2::OnCreate(HWND hwnd, LPCREATESTRUCTA) {
    hwnd_ = hwnd;
    if (!CreateControls(hwnd_, instance_, kControls, kForm2RepairTabOrder)) {
        return FALSE;
    }
    ShowWindow(Control(form2::List1), SW_HIDE);
    SetUpTextBox(Control(form2::Text1), true);
    Layout(WindowDpi(hwnd_));
    return TRUE;
}

void Form2::Layout(int dpi) {
    if (repair_) {
        PlaceControls(hwnd_, kControls, kForm2RepairPlaces, dpi);
    } else {
        PlaceControls(hwnd_, kControls, kForm2Places, dpi);
    }
    MakeFittingFonts(hwnd_, kControls, fonts_, dpi);
    SetControlFonts(hwnd_, kControls, fonts_);
    SetClientSize(hwnd_, kForm2Width, kForm2Height, dpi);
}

void Form2::OnCommand(HWND, int id, HWND control, UINT code) {
    switch (id) {
        case form2::Text1:
            if (code == EN_CHANGE && !settingText_) {
                logic_.TextEdited(WindowText(control));
            }
            return;
        case form2::Command1:
            if (code == BN_CLICKED) {
                logic_.Save();
            }
            return;
        case form2::Command2:
        case IDCANCEL:  // Esc
            if (code == BN_CLICKED) {
                logic_.Cancel();
            }
            return;
        default:
            return;
    }
}

void Form2::OnActivate(HWND, UINT state, HWND, BOOL minimized) {
    if (!minimized || state == WA_INACTIVE) {
        KeepFocusOnActivate(hwnd_, state, lastFocus_);
    }
}

// The close box drops the text as "Cancel" does.
void Form2::OnClose(HWND) {
    logic_.Cancel();
}

void Form2::ShowText(const std::string& text) {
    SetTextQuietly(Control(form2::Text1), text, settingText_);
}

void Form2::ShowChanges(const std::vector<std::string>& changes) {
    HWND list = Control(form2::List1);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    for (const std::string& change : changes) {
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(change.c_str()));
    }
    FitHorizontalExtent(list);
    repair_ = !changes.empty();
    ShowWindow(list, repair_ ? SW_SHOW : SW_HIDE);
    Layout(WindowDpi(hwnd_));
}

void Form2::Close() {
    closed_ = true;
}

}  // namespace tavlo::win32
