#include <string>
#include <vector>

#include "core/configuration_file.h"
#include "core/program_file_names.h"
#include "platform/cFileDialog.h"
#include "window_logic/main_window.h"
#include "window_logic/progress_window.h"

namespace tavlo {
namespace {

// "DLL.XML Configuration File (*.xcf)|*.xcf"
std::string ConfigurationFilter() {
    const std::string pattern = "*" + std::string(kConfigurationExtension);
    return "DLL.XML Configuration File (" + pattern + ")|" + pattern;
}

}  // namespace

// Save Configuration: the build list, one name per line, to a chosen .xcf file.
void MainWindow::SaveConfiguration() {
    cFileDialog dialog(*services_.dialogs);
    dialog.Filter(ConfigurationFilter());
    dialog.ShowSave();
    if (dialog.Cancel()) {
        return;
    }
    const std::string target = ConfigurationTarget(dialog.FileName());
    try {
        WriteConfiguration(*services_.files, target, build_.names);
    } catch (const FileError& failure) {
        Ask("There was an error saving the configuration to the file " + failure.path() + ": " +
                failure.reason() + ".",
            MessageButtons::Ok);
    }
}

// Load Configuration: the build list becomes the names of a chosen file that
// have a section file. A file that cannot be read leaves the list as it was.
void MainWindow::LoadConfiguration() {
    cFileDialog dialog(*services_.dialogs);
    dialog.Filter(ConfigurationFilter());
    dialog.ShowOpen();
    if (dialog.Cancel()) {
        return;
    }
    // In a folder of many thousand files the names take a moment to match.
    std::vector<std::string> names;
    ProgressWindow progress(
        "Loading the configuration " + dialog.FileName() + "...", [&](ProgressReport&) {
            names = ReadConfiguration(*services_.files, dialog.FileName(), libraryFolder_);
        });
    try {
        view_.RunProgress(progress);
        if (progress.failure()) {
            std::rethrow_exception(progress.failure());
        }
    } catch (const FileError& failure) {
        Ask("There was an error reading the configuration file " + failure.path() + ": " +
                failure.reason() + ". The build list was not changed.",
            MessageButtons::Ok);
        return;
    }
    if (progress.cancelled()) {
        Ask("You stopped loading the configuration. The build list was not changed.",
            MessageButtons::Ok);
        return;
    }
    ClearEntries(WindowList::Build);
    for (const std::string& name : names) {
        AddEntry(WindowList::Build, name);
    }
}

}  // namespace tavlo
