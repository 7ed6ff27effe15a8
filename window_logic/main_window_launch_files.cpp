#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/dll_xml_files.h"
#include "core/text_rules.h"
#include "window_logic/main_window.h"

namespace tavlo {

void MainWindow::StartLaunchFileSearch() {
    if (!services_.findLaunchFiles || launchFileSearch_) {
        return;
    }
    MainView* view = &view_;
    launchFileSearch_ = std::make_unique<LaunchFileSearch>(
        services_.findLaunchFiles,
        [view](std::function<void()> work) { view->PostToWindow(std::move(work)); },
        [this] { ListLaunchFiles(); });
}

bool MainWindow::FindLaunchFilesOnce(std::chrono::milliseconds wait) {
    if (launchFilesListed_) {
        return true;
    }
    // Without a search there is nothing to wait for, and nothing found.
    std::vector<FoundLaunchFile> found;
    if (launchFileSearch_) {
        if (!launchFileSearch_->WaitFor(wait)) {
            return false;
        }
        found = launchFileSearch_->Result().value_or(std::vector<FoundLaunchFile>());
    }
    launchFilesListed_ = true;
    // The files found come first; those chosen with "Browse" while the
    // search ran follow them, as they do when chosen later.
    std::vector<LaunchFileEntry> chosenByHand = std::exchange(launchFiles_, {});
    std::vector<LaunchFileEntry> entries = FoundLaunchFileEntries(found);
    for (std::vector<LaunchFileEntry>* part : {&entries, &chosenByHand}) {
        for (LaunchFileEntry& entry : *part) {
            if (LaunchFileIndex(entry.path) < 0) {
                launchFiles_.push_back(std::move(entry));
            }
        }
    }
    return true;
}

void MainWindow::ListLaunchFiles() {
    if (FindLaunchFilesOnce(std::chrono::milliseconds(0))) {
        ChooseLaunchFileEntry(dllXmlPath_);
    }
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
