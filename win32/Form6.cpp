#include "win32/Form6.h"

#include <array>
#include <utility>

#include "win32/control_table.h"
#include "window_logic/text_question_captions.h"
#include "window_logic/window_layout.h"

namespace tavlo::win32 {
namespace {

// clang-format off
constexpr std::array<ControlDef, 4> kControls = {{
    {"Label1", form6::Label1, "STATIC", "", SS_LEFT | SS_NOPREFIX, 0},
    {"Text1", form6::Text1, "EDIT", "", ES_AUTOHSCROLL | WS_TABSTOP | WS_GROUP, WS_EX_CLIENTEDGE},
    {"Command1", form6::Command1, "BUTTON", kTextQuestionOkCaption,
     BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 0},
    {"Command2", form6::Command2, "BUTTON", kTextQuestionCancelCaption, kPushButtonStyle, 0},
}};
// clang-format on

constexpr FormDef kForm = {
    .className = kForm6Class,
    .caption = "",
    .style = kModalFormStyle,
    .exStyle = kModalFormExStyle,
    .widthTwips = kForm6Width,
    .heightTwips = kForm6Height,
    .controls = kControls,
    .tabOrder = kForm6TabOrder,
    .places = kForm6Places,
};

}  // namespace

Form6::Form6(HINSTANCE instance, HWND owner, std::string title, std::string prompt)
    : ModalForm(instance, owner, kForm), title_(std::move(title)), prompt_(std::move(prompt)) {
    Create();
}

void Form6::AttachToLogic() {
    SetWindowTextA(hwnd(), title_.c_str());
    SetWindowTextA(Control(form6::Label1), prompt_.c_str());
}

// The controls of the tab order are made first (the box, which so takes the
// focus when the window shows); the label then goes before the box, where a
// screen reader looks for the box's name.
void Form6::SetUpControls() {
    SetWindowPos(Control(form6::Label1), HWND_TOP, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void Form6::OnControl(int id, HWND, UINT code) {
    if (code != BN_CLICKED) {
        return;
    }
    // Enter (IDOK) answers as the button with the focus would, "OK" where
    // no button has it.
    const bool cancel =
        id == form6::Command2 || (id == IDOK && GetFocus() == Control(form6::Command2));
    if (cancel) {
        OnCancel();
    } else if (id == form6::Command1 || id == IDOK) {
        answer_ = WindowText(Control(form6::Text1));
        MarkClosed();
    }
}

void Form6::OnCancel() {
    answer_.reset();
    MarkClosed();
}

std::optional<std::string> AskText(HINSTANCE instance, HWND owner, const std::string& title,
                                   const std::string& prompt) {
    Form6 form(instance, owner, title, prompt);
    form.Open();
    form.RunModal();
    return form.answer();
}

}  // namespace tavlo::win32
