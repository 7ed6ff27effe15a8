#include "win32/Form5.h"

#include <array>

#include "win32/control_table.h"
#include "win32/text_box.h"
#include "window_logic/what_changed_window.h"
#include "window_logic/what_changed_window_captions.h"
#include "window_logic/window_layout.h"

namespace tavlo::win32 {
namespace {

constexpr DWORD kList =
    LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP | WS_GROUP | WS_BORDER;
constexpr DWORD kLinesBox = kTextBoxStyle | ES_READONLY;

// A list box paints no text of its own: its text is the name a screen reader
// gives it. A text box is named by the label that stands before it.
// clang-format off
constexpr std::array<ControlDef, 10> kControls = {{
    {"List1", form5::List1, "LISTBOX", kWhatChangedSnapshotsName, kList, 0},
    {"Label1", form5::Label1, "STATIC", "", SS_LEFT | SS_EDITCONTROL | SS_NOPREFIX, 0},
    {"List2", form5::List2, "LISTBOX", kWhatChangedChangesName, kList, 0},
    {"Label2", form5::Label2, "STATIC", kWhatChangedSnapshotLinesName,
     SS_LEFTNOWORDWRAP | SS_NOPREFIX, 0},
    {"Text1", form5::Text1, "EDIT", "", kLinesBox, WS_EX_CLIENTEDGE, ControlFont::Text},
    {"Label3", form5::Label3, "STATIC", kWhatChangedCurrentLinesName,
     SS_LEFTNOWORDWRAP | SS_NOPREFIX, 0},
    {"Text2", form5::Text2, "EDIT", "", kLinesBox, WS_EX_CLIENTEDGE, ControlFont::Text},
    {"Command1", form5::Command1, "BUTTON", kWhatChangedRestoreCaption, kPushButtonStyle, 0},
    {"Command2", form5::Command2, "BUTTON", kWhatChangedCompareCaption, kPushButtonStyle, 0},
    {"Command3", form5::Command3, "BUTTON", kWhatChangedCloseCaption, kPushButtonStyle, 0},
}};
// clang-format on

constexpr FormDef kForm = {
    .className = kForm5Class,
    .caption = kWhatChangedCaption,
    .style = kModalFormStyle,
    .exStyle = kModalFormExStyle,
    .widthTwips = kForm5Width,
    .heightTwips = kForm5Height,
    .controls = kControls,
    .tabOrder = kForm5TabOrder,
    .places = kForm5Places,
};

int IdOf(WhatChangedCommand command) {
    switch (command) {
        case WhatChangedCommand::Restore:
            return form5::Command1;
        case WhatChangedCommand::CompareFiles:
            return form5::Command2;
        case WhatChangedCommand::Close:
            return form5::Command3;
    }
    return 0;
}

// Puts control right after previous in the order of the window's children.
void PlaceAfter(HWND control, HWND previous) {
    SetWindowPos(control, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

}  // namespace

Form5::Form5(HINSTANCE instance, HWND owner, WhatChangedWindow& logic)
    : ModalForm(instance, owner, kForm), logic_(logic) {
    Create();
}

void Form5::AttachToLogic() {
    logic_.Attach(*this);
}

// The controls of the tab order are made first; each box's label then goes
// right before its box, where a screen reader looks for the box's name.
void Form5::SetUpControls() {
    SetUpTextBox(Control(form5::Text1), false);
    SetUpTextBox(Control(form5::Text2), false);
    PlaceAfter(Control(form5::Label2), Control(form5::List2));
    PlaceAfter(Control(form5::Label3), Control(form5::Text1));
}

void Form5::OnControl(int id, HWND control, UINT code) {
    switch (id) {
        case form5::List1:
            if (code == LBN_SELCHANGE) {
                logic_.SnapshotSelected(
                    static_cast<int>(SendMessageA(control, LB_GETCURSEL, 0, 0)));
            }
            return;
        case form5::List2:
            if (code == LBN_SELCHANGE) {
                logic_.ChangeSelected(static_cast<int>(SendMessageA(control, LB_GETCURSEL, 0, 0)));
            }
            return;
        case form5::Command1:
            if (code == BN_CLICKED) {
                logic_.RestoreSnapshot();
            }
            return;
        case form5::Command2:
            if (code == BN_CLICKED) {
                logic_.CompareFiles();
            }
            return;
        case form5::Command3:
            if (code == BN_CLICKED) {
                logic_.Close();
            }
            return;
        case IDOK: {
            // Enter presses no button: on a list it goes on to what the
            // chosen entry shows, the changes of a snapshot, the lines of a
            // change.
            HWND focus = GetFocus();
            if (focus == Control(form5::List1)) {
                SetFocus(Control(form5::List2));
            } else if (focus == Control(form5::List2)) {
                SetFocus(Control(form5::Text1));
            }
            return;
        }
        default:
            return;
    }
}

// Esc and the close box close the window as "Close" does.
void Form5::OnCancel() {
    logic_.Close();
}

void Form5::ShowCaption(const std::string& caption) {
    SetWindowTextA(hwnd(), caption.c_str());
}

void Form5::ShowSnapshots(const std::vector<std::string>& snapshots) {
    ShowLines(Control(form5::List1), snapshots);
}

void Form5::ShowSnapshotSelection(int index) {
    SendMessageA(Control(form5::List1), LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void Form5::ShowSummary(const std::string& summary) {
    SetWindowTextA(Control(form5::Label1), summary.c_str());
}

void Form5::ShowChanges(const std::vector<std::string>& changes) {
    ShowLines(Control(form5::List2), changes);
}

void Form5::ShowChangeSelection(int index) {
    SendMessageA(Control(form5::List2), LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void Form5::ShowChangeLines(const std::string& snapshotLines, const std::string& currentLines) {
    SetWindowTextA(Control(form5::Text1), snapshotLines.c_str());
    SetWindowTextA(Control(form5::Text2), currentLines.c_str());
}

void Form5::ShowLinesCaptions(const std::string& olderCaption, const std::string& newerCaption) {
    SetWindowTextA(Control(form5::Label2), olderCaption.c_str());
    SetWindowTextA(Control(form5::Label3), newerCaption.c_str());
}

void Form5::EnableCommand(WhatChangedCommand command, bool enabled) {
    EnableControl(Control(IdOf(command)), enabled);
}

void Form5::Close() {
    MarkClosed();
}

}  // namespace tavlo::win32
