#include "win32/Form3.h"

#include <array>

#include "win32/Form2.h"
#include "win32/control_table.h"
#include "win32/text_box.h"
#include "window_logic/check_report_window.h"
#include "window_logic/check_report_window_captions.h"
#include "window_logic/window_layout.h"

namespace tavlo::win32 {
namespace {

// clang-format off
constexpr std::array<ControlDef, 6> kControls = {{
    {"List1", form3::List1, "LISTBOX", "",
     LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP | WS_GROUP |
         WS_BORDER, 0},
    {"Text1", form3::Text1, "EDIT", "", kTextBoxStyle | ES_READONLY, WS_EX_CLIENTEDGE,
     ControlFont::Text},
    {"Command1", form3::Command1, "BUTTON", ReportCommandCaption(ReportCommand::Repair),
     kPushButtonStyle, 0},
    {"Command2", form3::Command2, "BUTTON", ReportCommandCaption(ReportCommand::RestoreBackup),
     kPushButtonStyle, 0},
    {"Command4", form3::Command4, "BUTTON", ReportCommandCaption(ReportCommand::ForgetTrust),
     kPushButtonStyle, 0},
    {"Command3", form3::Command3, "BUTTON", ReportCommandCaption(ReportCommand::Close),
     kPushButtonStyle, 0},
}};
// clang-format on

constexpr FormDef kForm = {
    .className = kForm3Class,
    .caption = kCheckReportCaption,
    .style = kModalFormStyle,
    .exStyle = kModalFormExStyle,
    .widthTwips = kForm3Width,
    .heightTwips = kForm3Height,
    .controls = kControls,
    .tabOrder = kForm3TabOrder,
    .places = kForm3Places,
};

int IdOf(ReportCommand command) {
    switch (command) {
        case ReportCommand::Repair:
            return form3::Command1;
        case ReportCommand::RestoreBackup:
            return form3::Command2;
        case ReportCommand::Close:
            return form3::Command3;
        case ReportCommand::ForgetTrust:
            return form3::Command4;
    }
    return 0;
}

}  // namespace

Form3::Form3(HINSTANCE instance, HWND owner, CheckReportWindow& logic)
    : ModalForm(instance, owner, kForm), logic_(logic) {
    Create();
}

void Form3::AttachToLogic() {
    logic_.Attach(*this);
}

void Form3::SetUpControls() {
    SetUpTextBox(Control(form3::Text1), false);
}

void Form3::OnControl(int id, HWND control, UINT code) {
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
            if (code == BN_CLICKED) {
                logic_.Close();
            }
            return;
        case form3::Command4:
            if (code == BN_CLICKED) {
                logic_.ForgetTrustChoice();
            }
            return;
        default:
            return;
    }
}

// Esc and the close box close the report as "Close" does.
void Form3::OnCancel() {
    logic_.Close();
}

void Form3::ShowCaption(const std::string& caption) {
    SetWindowTextA(hwnd(), caption.c_str());
}

void Form3::ShowProblems(const std::vector<std::string>& problems) {
    ShowLines(Control(form3::List1), problems);
}

void Form3::ShowProblemSelection(int index) {
    SendMessageA(Control(form3::List1), LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void Form3::ShowFileText(const std::string& text) {
    pendingLine_ = 0;
    fill_.Start(Control(form3::Text1), text, fillingText_, [this] {
        if (pendingLine_ > 0 && fill_.HasLine(static_cast<std::size_t>(pendingLine_))) {
            ShowFileLine(pendingLine_);
        }
    });
}

void Form3::ShowFileLine(int line) {
    pendingLine_ = 0;
    if (line > 0 && !fill_.HasLine(static_cast<std::size_t>(line))) {
        pendingLine_ = line;
        return;
    }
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
    EnableControl(Control(IdOf(command)), enabled);
}

void Form3::RunPreview(PreviewWindow& preview) {
    Form2 form(instance(), hwnd(), preview);
    form.Open();
    form.RunModal();
}

void Form3::Close() {
    MarkClosed();
}

}  // namespace tavlo::win32
