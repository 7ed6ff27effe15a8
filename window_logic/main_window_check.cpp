#include <optional>
#include <string>
#include <utility>

#include "core/dll_xml_check.h"
#include "core/dll_xml_repair.h"
#include "core/program_file_names.h"
#include "core/text_rules.h"
#include "window_logic/backup_restore.h"
#include "window_logic/check_report_window.h"
#include "window_logic/dll_xml_report.h"
#include "window_logic/main_window.h"

namespace tavlo {

// After the start-up messages: a dll.xml the simulator cannot read as it is
// gets one message. A clean file, or none, gets nothing.
void MainWindow::CheckAtStart() {
    std::optional<CheckResult> kept;
    // The check the file's kind was told by, when it was of this file.
    if (kindCheck_ && kindCheckedPath_ == dllXmlPath_) {
        kept = std::move(kindCheck_);
    }
    kindCheck_.reset();
    if (!kept) {
        FileSystem& files = *services_.files;
        std::string bytes;
        try {
            if (!files.Exists(dllXmlPath_)) {
                return;
            }
            bytes = files.ReadAll(dllXmlPath_);
        } catch (const FileError&) {
            return;
        }
        kept = tavlo::CheckDllXml(bytes, LaunchFileKindOfPath(dllXmlPath_));
    }
    const CheckResult& result = *kept;
    if (!result.HasErrors()) {
        return;
    }
    Ask("Your DLL.XML file has " + ErrorCountText(result.errors) +
            ", so the simulator may load none or only some of its add-ons. The first is on " +
            FirstErrorText(result) +
            ". \"Check DLL.XML\" shows every problem and can repair "
            "the file.",
        MessageButtons::Ok);
}

// Check DLL.XML: the report of every problem, with repair and restore. With
// nothing to report, the message offers the restore of the backup, so a
// repair that was saved can be undone.
void MainWindow::CheckDllXml() {
    FileSystem& files = *services_.files;
    std::string bytes;
    try {
        if (!files.Exists(dllXmlPath_)) {
            ReportOfferingRestore(*services_.messages, files, dllXmlPath_, nullptr,
                                  "There is no DLL.XML file at " + dllXmlPath_ + " to check.",
                                  &history_);
            return;
        }
        bytes = files.ReadAll(dllXmlPath_);
    } catch (const FileError& failure) {
        Ask("There was an error reading the DLL.XML file " + failure.path() + ": " +
                failure.reason() + ".",
            MessageButtons::Ok);
        return;
    }
    // An exe.xml is mended into the exe.xml frame when its library's
    // template cannot hold the blocks.
    std::string repairTemplate = templateRead_ ? baseTemplate_ : std::string();
    if (kind_ == LaunchFileKind::ExeXml &&
        Find(repairTemplate, kSectionsPlaceholder) == std::string::npos) {
        repairTemplate = std::string(kStandardExeXml);
    }
    std::optional<SimulatorSurroundings> surroundings;
    if (services_.surroundingsOf) {
        surroundings = services_.surroundingsOf(dllXmlPath_);
    }
    CheckReportWindow report(*services_.messages, files, dllXmlPath_, bytes,
                             std::move(repairTemplate), &history_, std::move(surroundings));
    if (report.problemLines().empty()) {
        ReportOfferingRestore(*services_.messages, files, dllXmlPath_, &bytes,
                              "No problems were found in " + dllXmlPath_ + ".", &history_);
        return;
    }
    view_.RunCheckReport(report);
}

}  // namespace tavlo
