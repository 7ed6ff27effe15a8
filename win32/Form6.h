#pragma once

// The question that takes one line of text (the note of a checkpoint) as a
// native Win32 window: the question over a box, "OK" and "Cancel". Modal.
// Enter answers as "OK" does; Esc and the close box as "Cancel".

#include "win32/windows_api.h"

#include <optional>
#include <string>

#include "win32/modal_form.h"

namespace tavlo::win32 {

namespace form6 {
enum : int {
    Label1 = 401,
    Text1 = 301,
    Command1 = 101,
    Command2,
};
}  // namespace form6

inline constexpr const char* kForm6Class = "TavloForm6";

class Form6 final : public ModalForm {
public:
    // Makes the window, hidden, titled title, with prompt over an empty box.
    Form6(HINSTANCE instance, HWND owner, std::string title, std::string prompt);

    // The text typed, once "OK" was pressed; none before, and after "Cancel".
    const std::optional<std::string>& answer() const { return answer_; }

private:
    void AttachToLogic() override;
    void SetUpControls() override;
    void OnControl(int id, HWND control, UINT code) override;
    void OnCancel() override;

    std::string title_;
    std::string prompt_;
    std::optional<std::string> answer_;
};

// Asks in a Form6 over owner and returns once it has closed: the text typed
// (possibly empty) on "OK", none on "Cancel", Esc or the close box.
std::optional<std::string> AskText(HINSTANCE instance, HWND owner, const std::string& title,
                                   const std::string& prompt);

}  // namespace tavlo::win32
