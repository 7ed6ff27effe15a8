#include "core/dll_xml_files.h"
#include "core/extraction.h"
#include "window_logic/extraction_messages.h"
#include "window_logic/main_window.h"
#include "window_logic/progress_window.h"

namespace tavlo {
namespace {

constexpr const char* kNoDllXmlToExtract =
    "No DLL.XML file exists in the specified location. So we can't extract any data.";
constexpr const char* kExtractFromBackupQuestion =
    "By default we will create the EXTRACT entries from the original backup copy of your DLL.XML "
    "file. Would you like to proceed to extract from the backup? Select \"No\" to extract "
    "entries from your current DLL.XML file. Select \"Cancel\" to cancel.";
constexpr const char* kExtractQuestion =
    "We will now try to extract all the current sections from your DLL.XML file. Any similar "
    "EXTRACT files will be overwritten. Are you sure you want to continue?";

}  // namespace

// Extract Sections: one extract file per block of dll.xml (or of its backup),
// then the window shows the extract files.
void MainWindow::ExtractSections() {
    FileSystem& files = *services_.files;
    if (!files.Exists(dllXmlPath_)) {
        Ask(kNoDllXmlToExtract, MessageButtons::Ok);
        return;
    }
    std::string source = dllXmlPath_;
    const std::string backup = BackupPathOf(dllXmlPath_);
    if (files.Exists(backup)) {
        const MessageAnswer answer = Ask(kExtractFromBackupQuestion, MessageButtons::YesNoCancel);
        if (answer == MessageAnswer::Cancel) {
            return;
        }
        if (answer == MessageAnswer::Yes) {
            source = backup;
        }
    } else if (Ask(kExtractQuestion, MessageButtons::YesNo) != MessageAnswer::Yes) {
        return;
    }

    ClearEntries(WindowList::Library);
    ClearEntries(WindowList::Build);
    RunExtraction(source);
    // The window switches to the extract files: one scan, reported there.
    SwitchMode(true);
}

// A large dll.xml takes a while: the work runs under a progress window, and
// Cancel stops it at the next file.
void MainWindow::RunExtraction(const std::string& sourcePath) {
    std::string message;
    try {
        ExtractionOutcome outcome;
        ProgressWindow progress(
            "Extracting the sections of " + sourcePath + "...", [&](ProgressReport& report) {
                outcome = ExtractSectionFiles(*services_.files, libraryFolder_, sourcePath,
                                              [&report](std::size_t done, std::size_t total) {
                                                  report.Step(done, total);
                                                  return !report.Cancelled();
                                              });
            });
        view_.RunProgress(progress);
        if (progress.failure()) {
            std::rethrow_exception(progress.failure());
        }
        message = outcome.stop        ? ExtractionFailureText(*outcome.stop)
                  : outcome.cancelled ? ExtractionCancelledText(outcome.written, sourcePath)
                                      : ExtractionSummaryText(outcome.written, sourcePath);
    } catch (const std::exception& failure) {
        message = "There was an error extracting the sections of " + sourcePath + ": " +
                  failure.what() + ".";
    }
    Ask(message, MessageButtons::Ok);
}

}  // namespace tavlo
