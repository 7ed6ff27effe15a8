#include "win32/Form1.h"

#include <windowsx.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <utility>

#include "win32/Form2.h"
#include "win32/Form3.h"
#include "win32/Form4.h"
#include "win32/Form5.h"
#include "win32/Form6.h"
#include "win32/control_table.h"
#include "win32/dpi.h"
#include "win32/form_window.h"
#include "win32/marker_picture.h"
#include "win32/message_loop.h"
#include "win32/text_box.h"
#include "window_logic/main_window.h"
#include "window_logic/main_window_captions.h"
#include "window_logic/progress_window.h"
#include "window_logic/what_changed_window.h"
#include "window_logic/window_layout.h"

namespace tavlo::win32 {
namespace {

constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD kExStyle = 0;
constexpr DWORD kList =
    LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP | WS_GROUP | WS_BORDER;
constexpr std::chrono::milliseconds kWorkSlice{20};
// The entries Combo1's list shows at once when it drops down.
constexpr int kLaunchFilesShown = 8;
// The message that carries work posted to the window (PostToWindow).
constexpr UINT kRunPostedWork = WM_APP + 1;

// The controls that are no command's button.
// clang-format off
constexpr std::array<ControlDef, 12> kOtherControls = {{
    {"List1", form1::List1, "LISTBOX", "", kList, 0},
    {"Text1", form1::Text1, "EDIT", "", kTextBoxStyle, WS_EX_CLIENTEDGE, ControlFont::Text},
    {"List2", form1::List2, "LISTBOX", "", kList, 0},
    {"Check1", form1::Check1, "BUTTON", kExtractModeBoxCaption, BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, 0},
    {"Label1", form1::Label1, "STATIC", "Label1",
     SS_LEFTNOWORDWRAP | SS_CENTERIMAGE | SS_NOPREFIX | SS_PATHELLIPSIS | WS_BORDER, 0},
    {"Image1", form1::Image1, "STATIC", "", SS_OWNERDRAW | WS_BORDER, 0},
    {"Image2", form1::Image2, "STATIC", "", SS_OWNERDRAW | WS_BORDER, 0},
    {"Label2", form1::Label2, "STATIC", "Label2", SS_CENTER | SS_NOPREFIX, 0},
    {"Label3", form1::Label3, "STATIC", kBuildListCaption, SS_CENTER | SS_NOPREFIX, 0},
    {"Label4", form1::Label4, "STATIC", kLaunchFileCaption, SS_LEFTNOWORDWRAP | SS_NOPREFIX, 0},
    {"Combo1", form1::Combo1, "COMBOBOX", "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP, 0},
    // Below the buttons it holds, so it never paints over them.
    {"Frame1", form1::Frame1, "BUTTON", kArrangeFrameCaption, BS_GROUPBOX | WS_CLIPSIBLINGS, 0},
}};
// clang-format on

// A button for each row of kMainCommands, then the other controls.
constexpr auto kControls = [] {
    std::array<ControlDef, kMainCommands.size() + kOtherControls.size()> controls{};
    std::size_t n = 0;
    for (const MainCommandRow& row : kMainCommands) {
        const ControlFont font =
            Holds(kForm1ArrowButtons, row.control) ? ControlFont::Arrow : ControlFont::Dialog;
        controls[n++] = {
            row.control, form1::CommandId(row.command), "BUTTON", row.caption, kPushButtonStyle, 0,
            font};
    }
    for (const ControlDef& control : kOtherControls) {
        controls[n++] = control;
    }
    return controls;
}();

constexpr FormDef kForm = {
    .className = kForm1Class,
    .caption = "Form1",
    .style = kStyle,
    .exStyle = kExStyle,
    .widthTwips = kForm1Width,
    .heightTwips = kForm1Height,
    .controls = kControls,
    .tabOrder = kForm1TabOrder,
    .places = kForm1Places,
    .inner = {"Frame1", kFrame1Controls},
    .icon = 1,
};

// The row of the button with the id, or nullptr.
const MainCommandRow* RowOfId(int id) {
    const int row = id - form1::FirstCommand;
    return row >= 0 && row < static_cast<int>(kMainCommands.size())
               ? &kMainCommands[static_cast<std::size_t>(row)]
               : nullptr;
}

}  // namespace

Form1::Form1(HINSTANCE instance) : FormWindow(instance, nullptr, kForm) {
    Create();
}

void Form1::Connect(MainWindow& logic) {
    logic_ = &logic;
    for (const MainCommandRow& row : kMainCommands) {
        EnableCommand(row.command, logic.enabled(row.command));
    }
}

void Form1::Show(int showCommand) {
    ShowCentred(showCommand);
    UpdateWindow(hwnd());
    // The window is up: the logic may now work beside it.
    if (logic_) {
        logic_->WindowShown();
    }
}

LRESULT Form1::HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        HANDLE_MSG(hwnd, WM_CREATE, OnCreate);
        HANDLE_MSG(hwnd, WM_COMMAND, OnCommand);
        HANDLE_MSG(hwnd, WM_DRAWITEM, OnDrawItem);
        HANDLE_MSG(hwnd, WM_CLOSE, OnClose);
        HANDLE_MSG(hwnd, WM_DESTROY, OnDestroy);
        case kRunPostedWork:
            RunPostedWork(lParam);
            return 0;
        default:
            return FormWindow::HandleMessage(hwnd, message, wParam, lParam);
    }
}

BOOL Form1::OnCreate(HWND window, LPCREATESTRUCTA) {
    if (!MakeControls()) {
        return FALSE;
    }
    ShowWindow(Control(form1::Image2), SW_HIDE);
    SetUpTextBox(Control(form1::Text1), true);
    // A screen reader names a combo box by the label just before it.
    HWND combo = Control(form1::Combo1);
    HWND above = GetWindow(combo, GW_HWNDPREV);
    SetWindowPos(Control(form1::Label4), above ? above : HWND_TOP, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Layout();
    FitLaunchFileList(WindowDpi(hwnd()));
    postTarget_ = window;
    return TRUE;
}

// A combo box's height is its own and its list's together. The box gets the
// height of its place through the height of its selection field (its font
// gives it another), and the list drops below it.
void Form1::FitLaunchFileList(int dpi) {
    HWND combo = Control(form1::Combo1);
    const ControlPlace* place = FindPlace(kForm1Places, "Combo1");
    if (!combo || !place) {
        return;
    }
    const int box = TwipsToPixels(place->height, dpi);
    const auto shownHeight = [combo] {
        RECT r{};
        GetWindowRect(combo, &r);
        return static_cast<int>(r.bottom - r.top);
    };
    const auto dropBelow = [&] {
        const int item = static_cast<int>(SendMessageA(combo, CB_GETITEMHEIGHT, 0, 0));
        SetWindowPos(combo, nullptr, 0, 0, TwipsToPixels(place->width, dpi),
                     box + kLaunchFilesShown * std::max(item, 1) + 2,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    };
    dropBelow();
    // How a field's height maps onto the box's is the system's (Wine adds
    // its padding to what it is given): a step or two finds it.
    int field = static_cast<int>(SendMessageA(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
    for (int step = 0; step < 3 && field > 0 && shownHeight() != box; ++step) {
        field += box - shownHeight();
        if (field <= 0) {
            break;
        }
        SendMessageA(combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), field);
        dropBelow();
    }
}

// Laid out anew, the window moves to the place the system suggests.
void Form1::OnDpiChanged(int dpi, const RECT& suggested) {
    Layout(dpi);
    FitLaunchFileList(dpi);
    SetWindowPos(hwnd(), nullptr, suggested.left, suggested.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Form1::OnCommand(HWND, int id, HWND control, UINT code) {
    if (!logic_) {
        return;
    }
    switch (id) {
        case form1::List1:
        case form1::List2: {
            const bool library = id == form1::List1;
            if (code == LBN_SELCHANGE) {
                const int index = static_cast<int>(SendMessageA(control, LB_GETCURSEL, 0, 0));
                library ? logic_->LibrarySelected(index) : logic_->BuildSelected(index);
            } else if (code == LBN_DBLCLK) {
                library ? logic_->LibraryDoubleClicked() : logic_->BuildDoubleClicked();
            }
            return;
        }
        case form1::Text1:
            if (code == EN_CHANGE && !settingText_) {
                logic_->SectionTextEdited(WindowText(control));
            }
            return;
        case form1::Combo1:
            // An arrow key in the closed box chooses at once; in the list
            // that dropped down it only moves the highlight, and the entry
            // is chosen when the list closes on it (a click, Enter).
            if ((code == CBN_SELCHANGE && !SendMessageA(control, CB_GETDROPPEDSTATE, 0, 0)) ||
                code == CBN_SELENDOK) {
                logic_->LaunchFileChosen(
                    static_cast<int>(SendMessageA(control, CB_GETCURSEL, 0, 0)));
            }
            return;
        case form1::Check1:
            if (code == BN_CLICKED) {
                logic_->ExtractModeClicked(SendMessageA(control, BM_GETCHECK, 0, 0) == BST_CHECKED);
            }
            return;
        default:
            if (const MainCommandRow* row = RowOfId(id); row && code == BN_CLICKED) {
                Run(*row, *logic_);
            }
            return;
    }
}

void Form1::OnDrawItem(HWND, const DRAWITEMSTRUCT* item) {
    if (item->CtlID != form1::Image1 && item->CtlID != form1::Image2) {
        return;
    }
    const RECT& r = item->rcItem;
    FillRect(item->hDC, &r, GetSysColorBrush(COLOR_BTNFACE));
    // At its own size, in the middle of the frame where that is larger.
    const int width = static_cast<int>(r.right - r.left);
    const int height = static_cast<int>(r.bottom - r.top);
    const int left = static_cast<int>(r.left) + std::max(0, (width - kMarkerSize) / 2);
    const int top = static_cast<int>(r.top) + std::max(0, (height - kMarkerSize) / 2);
    DrawMarker(item->hDC, left, top);
}

// The close box ends the program as "Exit" does.
void Form1::OnClose(HWND) {
    if (logic_) {
        logic_->Exit();
    } else {
        DestroyWindow(hwnd());
    }
}

void Form1::OnDestroy(HWND window) {
    postTarget_ = nullptr;
    // Work posted that has not run yet goes with the window, unrun.
    MSG pending{};
    while (PeekMessageA(&pending, window, kRunPostedWork, kRunPostedWork, PM_REMOVE)) {
        delete reinterpret_cast<std::function<void()>*>(pending.lParam);
    }
    if (onClosed) {
        onClosed();
    }
}

HWND Form1::ListControl(WindowList list) const {
    return Control(list == WindowList::Library ? form1::List1 : form1::List2);
}

// --- MainView ----------------------------------------------------------------

void Form1::ShowCaption(const std::string& caption) {
    SetWindowTextA(hwnd(), caption.c_str());
}

void Form1::ShowDllXmlPath(const std::string& path) {
    SetWindowTextA(Control(form1::Label1), path.c_str());
}

void Form1::ShowSectionText(const std::string& text) {
    SetTextQuietly(Control(form1::Text1), text, settingText_);
}

void Form1::ShowModeCaption(const std::string& caption) {
    SetWindowTextA(Control(form1::Label2), caption.c_str());
}

void Form1::ShowExtractMode(bool extractMode) {
    SendMessageA(Control(form1::Check1), BM_SETCHECK, extractMode ? BST_CHECKED : BST_UNCHECKED, 0);
}

void Form1::AddListEntry(WindowList list, const std::string& name) {
    SendMessageA(ListControl(list), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
}

void Form1::RemoveListEntry(WindowList list, int index) {
    SendMessageA(ListControl(list), LB_DELETESTRING, static_cast<WPARAM>(index), 0);
}

void Form1::ChangeListEntry(WindowList list, int index, const std::string& name) {
    HWND box = ListControl(list);
    const bool selected = SendMessageA(box, LB_GETCURSEL, 0, 0) == index;
    SendMessageA(box, LB_DELETESTRING, static_cast<WPARAM>(index), 0);
    SendMessageA(box, LB_INSERTSTRING, static_cast<WPARAM>(index),
                 reinterpret_cast<LPARAM>(name.c_str()));
    if (selected) {
        SendMessageA(box, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    }
}

void Form1::ClearList(WindowList list) {
    SendMessageA(ListControl(list), LB_RESETCONTENT, 0, 0);
}

void Form1::ShowListSelection(WindowList list, int index) {
    SendMessageA(ListControl(list), LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void Form1::ShowActiveList(WindowList list) {
    const bool library = list == WindowList::Library;
    ShowWindow(Control(form1::Image1), library ? SW_SHOW : SW_HIDE);
    ShowWindow(Control(form1::Image2), library ? SW_HIDE : SW_SHOW);
}

void Form1::EnableCommand(MainCommand command, bool enabled) {
    EnableControl(Control(form1::CommandId(command)), enabled);
}

void Form1::ShowCommandCaption(MainCommand command, const std::string& caption) {
    SetWindowTextA(Control(form1::CommandId(command)), caption.c_str());
}

void Form1::Close() {
    if (hwnd()) {
        DestroyWindow(hwnd());
    }
}

std::intptr_t Form1::Handle() const {
    return reinterpret_cast<std::intptr_t>(hwnd());
}

void Form1::RunPreview(PreviewWindow& preview) {
    Form2 form(instance(), hwnd(), preview);
    form.Open();
    form.RunModal();
}

void Form1::RunCheckReport(CheckReportWindow& report) {
    Form3 form(instance(), hwnd(), report);
    form.Open();
    form.RunModal();
}

// The work runs on its own thread; meanwhile the main window paints but takes
// no input, and after a moment the progress window shows how far it is.
void Form1::RunProgress(ProgressWindow& progress) {
    struct InputOff {
        HWND window;
        bool wasEnabled;
        ~InputOff() {
            if (wasEnabled) {
                EnableWindow(window, TRUE);
            }
        }
    } inputOff{hwnd(), hwnd() && IsWindowEnabled(hwnd())};
    std::unique_ptr<Form4> window;
    progress.Start();
    EnableWindow(hwnd(), FALSE);
    while (!progress.WaitFor(kWorkSlice)) {
        if (!window && progress.WantsWindow()) {
            window = std::make_unique<Form4>(instance(), hwnd(), progress);
            window->Open();
        }
        PumpWaitingMessages(window ? window->hwnd() : nullptr);
    }
    if (window) {
        // Back to the main window before the progress window goes.
        EnableWindow(hwnd(), TRUE);
        window.reset();
        SetActiveWindow(hwnd());
    }
}

void Form1::ShowLaunchFiles(const std::vector<std::string>& entries, int chosen) {
    HWND combo = Control(form1::Combo1);
    bool same = SendMessageA(combo, CB_GETCOUNT, 0, 0) == static_cast<LRESULT>(entries.size());
    for (std::size_t i = 0; same && i < entries.size(); ++i) {
        const LRESULT length = SendMessageA(combo, CB_GETLBTEXTLEN, i, 0);
        std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
        if (length > 0) {
            SendMessageA(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text.data()));
        }
        same = text == entries[i];
    }
    if (!same) {
        SendMessageA(combo, WM_SETREDRAW, FALSE, 0);
        SendMessageA(combo, CB_RESETCONTENT, 0, 0);
        for (const std::string& entry : entries) {
            SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
        }
        SendMessageA(combo, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(combo, nullptr, TRUE);
    }
    SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(chosen), 0);
}

void Form1::PostToWindow(std::function<void()> work) {
    auto held = std::make_unique<std::function<void()>>(std::move(work));
    HWND target = postTarget_;
    if (target &&
        PostMessageA(target, kRunPostedWork, 0, reinterpret_cast<LPARAM>(held.get())) != FALSE) {
        held.release();  // RunPostedWork frees it
    }
}

void Form1::RunPostedWork(LPARAM work) {
    const std::unique_ptr<std::function<void()>> held(
        reinterpret_cast<std::function<void()>*>(work));
    if (held && *held) {
        (*held)();
    }
}

void Form1::RunWhatChanged(WhatChangedWindow& window) {
    Form5 form(instance(), hwnd(), window);
    form.Open();
    form.RunModal();
}

std::optional<std::string> Form1::AskText(const std::string& title, const std::string& prompt) {
    return win32::AskText(instance(), hwnd(), title, prompt);
}

}  // namespace tavlo::win32
