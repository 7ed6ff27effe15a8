#include "win32/Form3.h"

#include <windowsx.h>

#include <array>

#include "win32/Form2.h"
#include "win32/control_table.h"
#include "win32/dpi.h"
#include "win32/message_loop.h"
#include "win32/text_box.h"
#include "win32/window_class.h"
#include "window_logic/check_report_window.h"
#include "window_logic/window_layout.h"

namespace tavlo::win32 {
namespace {

constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kExStyle = WS_EX_DLGMODALFRAME;
constexpr DWORD kButton = BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP;

// clang-format off
constexpr std::array<ControlSpec, 5> kControls = {{
    {"List1", form3::List1, "LISTBOX", "",
     LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP | WS_GROUP |
         WS_BORDER, 0},
    {"Text1", form3::Text1, "EDIT", "", kTextBoxStyle | ES_READONLY, WS_EX_CLIENTEDGE,
     ControlFont::Text},
    {"Command1", form3::Command1, "BUTTON", "Repair...", kButton, 0},
    {"Command2", form3::Command2, "BUTTON", "Restore Backup...", kButton, 0},
    {"Command3", form3::Command3, "BUTTON", "Close", kButton, 0},
}};
// clang-format on

int IdOf(ReportCommand command) {
    switch (command) {
        case ReportCommand::Repair:
            return form3::Command1;
        case ReportCommand::RestoreBackup:
            return form3::Command2;
        case ReportCommand::Close:
            return form3::Command3;
    }
    return 0;
}

}  // namespace

Form3::Form3(HINSTANCE instance, HWND owner, CheckReportWindow& logic)
    : instance_(instance), owner_(owner), logic_(logic) {
    RegisterWindowClass(instance_, kForm3Class, &Form3::WindowProc, nullptr);
    const int dpi = WindowDpi(owner_);
    const SIZE size = WindowSizeForClient(kForm3Width, kForm3Height, kStyle, kExStyle, dpi);
    CreateWindowExA(kExStyle, kForm3Class, "Check DLL.XML", kStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                    size.cx, size.cy, owner_, nullptr, instance_, this);
}

Form3::~Form3() {
    if (hwnd_) {
        DestroyWindow(hwnd_);
    }
}

HWND Form3::control(std::string_view name) const {
    const ControlSpec* spec = FindSpec(kControls, name);
    return spec ? GetDlgItem(hwnd_, spec->id) : nullptr;
}

void Form3::Open() {
    logic_.Attach(*this);
    CenterOnScreen(hwnd_);
    ShowWindow(hwnd_, SW_SHOW);
}

void Form3::RunModal() {
    win32::RunModal(owner_, hwnd_, closed_);
}

LRESULT CALLBACK Form3::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Form3* self = WindowObject<Form3>(hwnd, message, lParam);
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

BOOL Form3::OnCreate(HWND hwnd, LPCREATESTRUCTA) {
    hwnd_ = hwnd;
    if (!CreateControls(hwnd_, instance_, kControls, kForm3TabOrder)) {
        return FALSE;
    }
    SetUpTextBox(Control(form3::Text1), false);
    Layout(WindowDpi(hwnd_));
    return TRUE;
}

void Form3::Layout(int dpi) {
    PlaceControls(hwnd_, kControls, kForm3Places, dpi);
    MakeFittingFonts(hwnd_, kControls, fonts_, dpi);
    SetControlFonts(hwnd_, kControls, fonts_);
    SetClientSize(hwnd_, kForm3Width, kForm3Height, dpi);
}

void Form3::OnCommand(HWND, int id, HWND control, UINT code) {
    switch (id) {
        case form3::List1:
            if (code == LBN_SELCHANGE) {
                logic_.ProblemSelected(static_cast<int>(SendMessageA(control, LB_GETCURSEL, 0, 0)));
            }
            return;
        case form3::Command1:
            if (code == BN_CLICKED) {
                logic_.Repair();
            }
            return;
        case form3::Command2:
            if (code == BN_CLICKED) {
                logic_.RestoreBackup();
            }
            return;
        case form3::Command3:
        case IDCANCEL:  // Esc
            if (code == BN_CLICKED) {
                logic_.Close();
            }
            return;
        default:
            return;
    }
}

void Form3::OnActivate(HWND, UINT state, HWND, BOOL minimized) {
    if (!minimized || state == WA_INACTIVE) {
        KeepFocusOnActivate(hwnd_, state, lastFocus_);
    }
}

void Form3::OnClose(HWND) {
    logic_.Close();
}

void Form3::ShowCaption(const std::string& caption) {
    SetWindowTextA(hwnd_, caption.c_str());
}

void Form3::ShowProblems(const std::vector<std::string>& problems) {
    HWND list = Control(form3::List1);
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    for (const std::string& problem : problems) {
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(problem.c_str()));
    }
    FitHorizontalExtent(list);
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
}

void Form3::ShowProblemSelection(int index) {
    SendMessageA(Control(form3::List1), LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void Form3::ShowFileText(const std::string& text) {
    SetWindowTextA(Control(form3::Text1), text.c_str());
}

void Form3::ShowFileLine(int line) {
    HWND box = Control(form3::Text1);
    if (line <= 0) {
        SendMessageA(box, EM_SETSEL, static_cast<WPARAM>(-1), 0);
        return;
    }
    const LRESULT start = SendMessageA(box, EM_LINEINDEX, static_cast<WPARAM>(line - 1), 0);
    if (start < 0) {
        return;
    }
    const LRESULT length = SendMessageA(box, EM_LINELENGTH, static_cast<WPARAM>(start), 0);
    SendMessageA(box, EM_SETSEL, static_cast<WPARAM>(start), start + length);
    SendMessageA(box, EM_SCROLLCARET, 0, 0);
}

void Form3::ShowCommand(ReportCommand command, bool visible) {
    ShowWindow(Control(IdOf(command)), visible ? SW_SHOW : SW_HIDE);
}

void Form3::EnableCommand(ReportCommand command, bool enabled) {
    HWND button = Control(IdOf(command));
    const bool hadFocus = GetFocus() == button;
    EnableWindow(button, enabled ? TRUE : FALSE);
    if (!enabled && hadFocus) {
        if (HWND next = GetNextDlgTabItem(hwnd_, button, FALSE)) {
            SetFocus(next);
        }
    }
}

void Form3::RunPreview(PreviewWindow& preview) {
    Form2 form(instance_, hwnd_, preview);
    form.Open();
    form.RunModal();
}

void Form3::Close() {
    closed_ = true;
}

}  // namespace tavlo::win32
