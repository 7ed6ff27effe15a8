#pragma once

// What the report of the dll.xml check (Form3) shows. Its logic is
// CheckReportWindow.

#include <string>
#include <vector>

namespace tavlo {

class PreviewWindow;

enum class ReportCommand {
    Repair,         // Command1 "Repair..."
    RestoreBackup,  // Command2 "Restore Backup..."
    Close,          // Command3 "Close"
    ForgetTrust,    // Command4 "Forget Trust Choice..."
};

class CheckReportView {
public:
    virtual ~CheckReportView() = default;

    virtual void ShowCaption(const std::string& caption) = 0;
    // One entry per problem, "line N: sentence" with its severity (List1).
    virtual void ShowProblems(const std::vector<std::string>& problems) = 0;
    virtual void ShowProblemSelection(int index) = 0;
    // The file's text (Text1), read-only, with the given line (from 1)
    // scrolled into view and selected; 0 selects nothing.
    virtual void ShowFileText(const std::string& text) = 0;
    virtual void ShowFileLine(int line) = 0;
    virtual void ShowCommand(ReportCommand command, bool visible) = 0;
    virtual void EnableCommand(ReportCommand command, bool enabled) = 0;
    // Shows the preview modally over the report and returns when it closed.
    virtual void RunPreview(PreviewWindow& preview) = 0;
    virtual void Close() = 0;
};

}  // namespace tavlo
