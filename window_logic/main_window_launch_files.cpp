#include <exception>
#include <string>

#include "core/dll_xml_files.h"
#include "core/text_rules.h"
#include "window_logic/main_window.h"

namespace tavlo {

void MainWindow::FindLaunchFilesOnce() {
    if (launchFilesListed_) {
        return;
    }
    launchFilesListed_ = true;
    std::vector<FoundLaunchFile> found;
    if (services_.findLaunchFiles) {
        try {
            found = services_.findLaunchFiles();
        } catch (const std::exception&) {
            // A search that could not finish (no memory for it) offers
            // nothing; the file worked on and "Browse" stay.
            found.clear();
        }
    }
    for (LaunchFileEntry& entry : FoundLaunchFileEntries(found)) {
        if (LaunchFileIndex(entry.path) < 0) {
            launchFiles_.push_back(std::move(entry));
        }
    }
}

void MainWindow::ListLaunchFiles() {
    FindLaunchFilesOnce();
    ChooseLaunchFileEntry(dllXmlPath_);
}

int MainWindow::LaunchFileIndex(const std::string& path) const {
    // Windows finds a file under any letter case of its path.
    const bool anyCase = services_.files->Separator() == '\\';
    for (std::size_t i = 0; i < launchFiles_.size(); ++i) {
        const std::string& held = launchFiles_[i].path;
        if (held == path || (anyCase && EqualsNoCase(held, path))) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void MainWindow::ChooseLaunchFileEntry(const std::string& path) {
    int index = LaunchFileIndex(path);
    if (index < 0 && !path.empty()) {
        launchFiles_.push_back(ChosenLaunchFileEntry(path));
        index = static_cast<int>(launchFiles_.size()) - 1;
    }
    launchFileChoice_ = index;
    std::vector<std::string> shown;
    shown.reserve(launchFiles_.size());
    for (const LaunchFileEntry& entry : launchFiles_) {
        shown.push_back(entry.shown);
    }
    view_.ShowLaunchFiles(shown, launchFileChoice_);
}

void MainWindow::LaunchFileChosen(int index) {
    if (index < 0 || index >= static_cast<int>(launchFiles_.size()) || index == launchFileChoice_) {
        return;
    }
    const std::string path = launchFiles_[static_cast<std::size_t>(index)].path;
    OpenLaunchFile(path);
}

void MainWindow::OpenLaunchFile(const std::string& path) {
    ChooseLaunchFileEntry(path);
    SetDllXmlPath(path);
    SwitchToKindOf(path);
    try {
        MakeBackupOnce(*services_.files, path);
    } catch (const FileError& failure) {
        Ask("There was an error making the backup copy " + BackupPathOf(path) + " of " + path +
                " (" + failure.path() + ": " + failure.reason() + ").",
            MessageButtons::Ok);
    }
    CheckAtStart();
}

}  // namespace tavlo
