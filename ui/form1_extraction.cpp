#include "ui/Form1.h"

#include <QCheckBox>

#include "core/extraction.h"
#include "ui/list_box.h"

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

void Form1::Command10_Click() {
    FileSystem& files = *services_.files;
    const std::string dllXml = DllXmlPath();
    if (!files.Exists(dllXml)) {
        Ask(kNoDllXmlToExtract, MessageButtons::Ok);
        return;
    }
    std::string source = dllXml;
    const std::string backup = dllXml + ".orig";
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

    List1->Clear();
    List2->Clear();
    ExtractSections(source);

    // The mode switch below scans the folder once more and reports a scan that
    // fails, so a failure here is left to it rather than shown twice.
    try {
        AppendLibraryFiles(true);
        if (List1->ListCount() > 0) {
            List1->SetListIndex(0);
        }
    } catch (const std::exception&) {
    }

    if (Check1->isChecked()) {
        Check1_Click();
    } else {
        Check1->setChecked(true);  // raises Check1_Click
    }
}

void Form1::ExtractSections(const std::string& sourcePath) {
    std::string message;
    try {
        const ExtractionOutcome outcome =
            ExtractSectionFiles(*services_.files, services_.appFolder, sourcePath);
        message = outcome.stop ? ExtractionFailureText(*outcome.stop)
                               : ExtractionSummaryText(outcome.written, sourcePath);
    } catch (const std::exception& failure) {
        message = "There was an error extracting the sections of " + sourcePath + ": " +
                  failure.what() + ".";
    }
    Ask(message, MessageButtons::Ok);
}

}  // namespace tavlo
