#include "win32/Form1.h"

#include <windowsx.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>

#include "win32/Form2.h"
#include "win32/Form3.h"
#include "win32/Form4.h"
#include "win32/control_table.h"
#include "win32/form_window.h"
#include "win32/marker_picture.h"
#include "win32/message_loop.h"
#include "win32/text_box.h"
#include "window_logic/main_window.h"
#include "window_logic/progress_window.h"
#include "window_logic/window_layout.h"

namespace tavlo::win32 {
namespace {

constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD kExStyle = 0;
constexpr DWORD kButton = BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP;
constexpr DWORD kList =
    LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP | WS_GROUP | WS_BORDER;
constexpr std::chrono::milliseconds kWorkSlice{20};

// clang-format off
constexpr std::array<ControlDef, 25> kControls = {{
    {"Command1", form1::Command1, "BUTTON", "Preview/Save", kButton | WS_DISABLED, 0},
    {"List1", form1::List1, "LISTBOX", "", kList, 0},
    {"Text1", form1::Text1, "EDIT", "", kTextBoxStyle, WS_EX_CLIENTEDGE, ControlFont::Text},
    {"Command2", form1::Command2, "BUTTON", "Save Section", kButton, 0},
    {"List2", form1::List2, "LISTBOX", "", kList, 0},
    {"Command3", form1::Command3, "BUTTON", ">", kButton, 0, ControlFont::Arrow},
    {"Command4", form1::Command4, "BUTTON", "<", kButton, 0, ControlFont::Arrow},
    {"Command5", form1::Command5, "BUTTON", "Save Configuration", kButton | WS_DISABLED, 0},
    {"Command6", form1::Command6, "BUTTON", "Move Up", kButton, 0},
    {"Command7", form1::Command7, "BUTTON", "Move Down", kButton, 0},
    {"Command8", form1::Command8, "BUTTON", "Browse", kButton, 0},
    {"Command14", form1::Command14, "BUTTON", "Registry Check", kButton, 0},
    {"Command9", form1::Command9, "BUTTON", "Load Configuration", kButton, 0},
    {"Command10", form1::Command10, "BUTTON", "Extract Sections", kButton, 0},
    {"Check1", form1::Check1, "BUTTON", "List Extracted", BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, 0},
    {"Command15", form1::Command15, "BUTTON", "Check DLL.XML", kButton, 0},
    {"Command11", form1::Command11, "BUTTON", "Exit", kButton, 0},
    {"Command12", form1::Command12, "BUTTON", "Open XML Folder", kButton, 0},
    {"Command13", form1::Command13, "BUTTON", "Open DLL.XML", kButton, 0},
    {"Label1", form1::Label1, "STATIC", "Label1",
     SS_LEFTNOWORDWRAP | SS_CENTERIMAGE | SS_NOPREFIX | SS_PATHELLIPSIS | WS_BORDER, 0},
    {"Image1", form1::Image1, "STATIC", "", SS_OWNERDRAW | WS_BORDER, 0},
    {"Image2", form1::Image2, "STATIC", "", SS_OWNERDRAW | WS_BORDER, 0},
    {"Label2", form1::Label2, "STATIC", "Label2", SS_CENTER | SS_NOPREFIX, 0},
    {"Label3", form1::Label3, "STATIC", "Build DLL.XML from the list above.", SS_CENTER | SS_NOPREFIX, 0},
    // Below the buttons it holds, so it never paints over them.
    {"Frame1", form1::Frame1, "BUTTON", "Arrange", BS_GROUPBOX | WS_CLIPSIBLINGS, 0},
}};
// clang-format on

constexpr std::array<std::string_view, 2> kFrame1Buttons = {"Command6", "Command7"};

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
    .inner = {"Frame1", kFrame1Buttons},
    .icon = 1,
};

struct CommandId {
    MainCommand command;
    int id;
};
constexpr std::array<CommandId, 15> kCommandIds = {{
    {MainCommand::PreviewSave, form1::Command1},
    {MainCommand::SaveSection, form1::Command2},
    {MainCommand::MoveToBuildList, form1::Command3},
    {MainCommand::MoveToLibraryList, form1::Command4},
    {MainCommand::SaveConfiguration, form1::Command5},
    {MainCommand::MoveUp, form1::Command6},
    {MainCommand::MoveDown, form1::Command7},
    {MainCommand::Browse, form1::Command8},
    {MainCommand::LoadConfiguration, form1::Command9},
    {MainCommand::ExtractSections, form1::Command10},
    {MainCommand::Exit, form1::Command11},
    {MainCommand::OpenXmlFolder, form1::Command12},
    {MainCommand::OpenDllXml, form1::Command13},
    {MainCommand::RegistryCheck, form1::Command14},
    {MainCommand::CheckDllXml, form1::Command15},
}};

int IdOf(MainCommand command) {
    for (const CommandId& c : kCommandIds) {
        if (c.command == command) {
            return c.id;
        }
    }
    return 0;
}

}  // namespace

Form1::Form1(HINSTANCE instance) : FormWindow(instance, nullptr, kForm) {
    Create();
}

void Form1::Show(int showCommand) {
    ShowCentred(showCommand);
    UpdateWindow(hwnd());
}

LRESULT Form1::HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        HANDLE_MSG(hwnd, WM_CREATE, OnCreate);
        HANDLE_MSG(hwnd, WM_COMMAND, OnCommand);
        HANDLE_MSG(hwnd, WM_DRAWITEM, OnDrawItem);
        HANDLE_MSG(hwnd, WM_CLOSE, OnClose);
        HANDLE_MSG(hwnd, WM_DESTROY, OnDestroy);
        default:
            return FormWindow::HandleMessage(hwnd, message, wParam, lParam);
    }
}

BOOL Form1::OnCreate(HWND, LPCREATESTRUCTA) {
    if (!MakeControls()) {
        return FALSE;
    }
    ShowWindow(Control(form1::Image2), SW_HIDE);
    SetUpTextBox(Control(form1::Text1), true);
    Layout();
    return TRUE;
}

// Laid out anew, the window moves to the place the system suggests.
void Form1::OnDpiChanged(int dpi, const RECT& suggested) {
    Layout(dpi);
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
        case form1::Check1:
            if (code == BN_CLICKED) {
                logic_->ExtractModeClicked(SendMessageA(control, BM_GETCHECK, 0, 0) == BST_CHECKED);
            }
            return;
        default:
            if (code == BN_CLICKED && id >= form1::Command1 && id <= form1::Command15) {
                CommandClicked(id);
            }
            return;
    }
}

void Form1::CommandClicked(int id) {
    switch (id) {
        case form1::Command1:
            return logic_->PreviewAndSave();
        case form1::Command2:
            return logic_->SaveSection();
        case form1::Command3:
            return logic_->MoveToBuildList();
        case form1::Command4:
            return logic_->MoveToLibraryList();
        case form1::Command5:
            return logic_->SaveConfiguration();
        case form1::Command6:
            return logic_->MoveUp();
        case form1::Command7:
            return logic_->MoveDown();
        case form1::Command8:
            return logic_->Browse();
        case form1::Command9:
            return logic_->LoadConfiguration();
        case form1::Command10:
            return logic_->ExtractSections();
        case form1::Command11:
            return logic_->Exit();
        case form1::Command12:
            return logic_->OpenXmlFolder();
        case form1::Command13:
            return logic_->OpenDllXml();
        case form1::Command14:
            return logic_->RegistryCheck();
        case form1::Command15:
            return logic_->CheckDllXml();
        default:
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

void Form1::OnDestroy(HWND) {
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
    EnableControl(Control(IdOf(command)), enabled);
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

}  // namespace tavlo::win32
