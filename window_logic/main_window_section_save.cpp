#include "core/program_file_names.h"
#include "core/section_name.h"
#include "core/section_save.h"
#include "window_logic/main_window.h"

namespace tavlo {
namespace {

constexpr const char* kNoSectionName =
    "The section could not be saved because its text has no name. Please put the section's name "
    "between a \"<Name>\" and a \"</Name>\" tag, in that order.";

std::string BadSectionNameText(const std::string& name) {
    return "The section titled \"" + name +
           "\" could not be saved because its name cannot be used as a file name. Please remove "
           "any \\ / : * ? \" < > | characters, tabs and line breaks from the name, and do not "
           "use a reserved name such as CON, NUL, COM1 or LPT1.";
}

}  // namespace

// Save Section: the text box as the section file named after its <Name>.
void MainWindow::SaveSection() {
    FileSystem& files = *services_.files;
    const std::string text = sectionText_;
    const SectionNameCut cut = CutSectionName(text);
    if (cut.problem == SectionNameProblem::NoNameTags) {
        Ask(kNoSectionName, MessageButtons::Ok);
        return;
    }
    if (cut.problem == SectionNameProblem::NotPlainFileName) {
        Ask(BadSectionNameText(cut.name), MessageButtons::Ok);
        return;
    }

    // An existing file whose name differs only in letter case is the same
    // section and is replaced under its own name.
    std::string target;
    bool exists = false;
    try {
        target = AppFilePath(files, libraryFolder_, cut.name + std::string(kSectionExtension));
        exists = files.Exists(target);
    } catch (const FileError& failure) {
        Ask("There was an error saving the section titled \"" + cut.name + "\" to the file " +
                failure.path() + ": " + failure.reason() + ".",
            MessageButtons::Ok);
        return;
    }
    if (exists && Ask(cut.name + std::string(kSectionExtension) +
                          " already exists. Are you sure you want to overwrite?",
                      MessageButtons::YesNo) != MessageAnswer::Yes) {
        return;
    }
    try {
        WriteTextAndLineEnd(files, target, text);
    } catch (const FileError& failure) {
        Ask("There was an error saving the section titled \"" + cut.name + "\" to the file " +
                failure.path() + ": " + failure.reason() + ".",
            MessageButtons::Ok);
        return;
    }

    if (exists || extractMode_) {
        ReplaceLoadedTexts(sectionTable_, cut.name, text);
    } else {
        ReportScan(LoadLibrary(false), false);
    }
    ShowEntryStates();
    Ask("Section Saved!", MessageButtons::Ok);
}

}  // namespace tavlo
