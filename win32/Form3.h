#pragma once

// The report of the dll.xml check as a native Win32 window over
// CheckReportWindow: the problems, the file's text with the chosen problem's
// line, "Repair...", "Restore Backup..." and "Close". Modal.

#include "win32/windows_api.h"

#include <string>
#include <vector>

#include "win32/modal_form.h"
#include "win32/text_box.h"
#include "window_logic/check_report_view.h"

namespace tavlo {
class CheckReportWindow;
}

namespace tavlo::win32 {

namespace form3 {
enum : int {
    List1 = 201,
    Text1 = 301,
    Command1 = 101,
    Command2,
    Command3,
    Command4,
};
}  // namespace form3

inline constexpr const char* kForm3Class = "TavloForm3";

class Form3 final : public ModalForm, public CheckReportView {
public:
    // Makes the window, hidden.
    Form3(HINSTANCE instance, HWND owner, CheckReportWindow& logic);

    // CheckReportView
    void ShowCaption(const std::string& caption) override;
    void ShowProblems(const std::vector<std::string>& problems) override;
    void ShowProblemSelection(int index) override;
    void ShowFileText(const std::string& text) override;
    void ShowFileLine(int line) override;
    void ShowCommand(ReportCommand command, bool visible) override;
    void EnableCommand(ReportCommand command, bool enabled) override;
    void RunPreview(PreviewWindow& preview) override;
    void Close() override;

private:
    void AttachToLogic() override;
    void SetUpControls() override;
    void OnControl(int id, HWND control, UINT code) override;
    void OnCancel() override;

    CheckReportWindow& logic_;
    // The file's text goes in a slice at a time; a line chosen before it
    // has come is shown when it comes.
    SlicedFill fill_;
    bool fillingText_ = false;
    int pendingLine_ = 0;
};

}  // namespace tavlo::win32
