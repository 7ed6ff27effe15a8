#pragma once

// The check report's (Form3) fixed words: both views make their controls
// with them, and the logic names the checked file after the title.

#include "window_logic/check_report_view.h"

namespace tavlo {

inline constexpr const char* kCheckReportCaption = "Check DLL.XML";  // the title bar

// The caption of a command's button.
constexpr const char* ReportCommandCaption(ReportCommand command) {
    switch (command) {
        case ReportCommand::Repair:
            return "Repair...";  // Command1
        case ReportCommand::RestoreBackup:
            return "Restore Backup...";  // Command2
        case ReportCommand::Close:
            return "Close";  // Command3
        case ReportCommand::ForgetTrust:
            return "Forget Trust Choice...";  // Command4
    }
    return "";
}

// What a screen reader calls the list of problems and the file's text.
inline constexpr const char* kReportProblemsName = "Problems";  // List1
inline constexpr const char* kReportTextName = "DLL.XML text";  // Text1

}  // namespace tavlo
