#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "core/dll_xml_repair.h"
#include "core/launch_file_kind.h"
#include "core/program_file_names.h"
#include "window_logic/main_window.h"

namespace tavlo {

LaunchFileKind MainWindow::KindOf(const std::string& path) {
    // A name that tells the kind spares reading the file.
    if (LaunchFileKindOfPath(path) != LaunchFileKind::Auto) {
        return KindOfLaunchFile(path, {});
    }
    FileSystem& files = *services_.files;
    kindCheck_.reset();
    std::string bytes;
    try {
        if (path.empty() || !files.Exists(path)) {
            return KindOfLaunchFile(path, {});
        }
        bytes = files.ReadAll(path);
    } catch (const std::exception&) {
        // Unreadable (or too large to hold): its name alone tells.
        return KindOfLaunchFile(path, {});
    }
    // The check that tells the kind is the one start-up's check makes:
    // kept for it, the file is read and checked once.
    CheckResult check = tavlo::CheckDllXml(bytes, LaunchFileKind::Auto);
    const LaunchFileKind kind = KindFromCheck(check);
    kindCheckedPath_ = path;
    kindCheck_ = std::move(check);
    return kind;
}

void MainWindow::SetKind(LaunchFileKind kind) {
    kind_ = kind == LaunchFileKind::ExeXml ? LaunchFileKind::ExeXml : LaunchFileKind::DllXml;
    libraryFolder_ = LibraryFolderOf(kind_, services_.appFolder, services_.files->Separator());
}

void MainWindow::ReadTemplate() {
    FileSystem& files = *services_.files;
    templateFailure_.clear();
    templateRead_ = false;
    baseTemplate_.clear();
    const std::string name(kTemplateFileName);
    try {
        if (kind_ == LaunchFileKind::ExeXml) {
            // The exe.xml library starts with the frame the program ships; a
            // template already there is the user's and stays as it is.
            files.CreateFolders(libraryFolder_);
            const std::string path = AppFilePath(files, libraryFolder_, name);
            if (!files.Exists(path)) {
                files.WriteAll(path, StandardTemplate(kind_));
            }
        }
        baseTemplate_ = files.ReadAll(AppFilePath(files, libraryFolder_, name));
        templateRead_ = true;
    } catch (const FileError& failure) {
        templateFailure_ = failure.path() + ": " + failure.reason();
    } catch (const std::exception& failure) {
        templateFailure_ = failure.what();
    }
}

void MainWindow::ReportTemplate() {
    if (templateRead_) {
        return;
    }
    if (kind_ != LaunchFileKind::ExeXml) {
        Ask("Error loading Tavlo. Please make sure " + std::string(kTemplateFileName) +
                " exists in the main Tavlo folder.",
            MessageButtons::Ok);
        return;
    }
    Ask("There was an error loading the template of the EXE.XML sections in the folder " +
            libraryFolder_ + " (" + templateFailure_ + "). Please make sure " +
            std::string(kTemplateFileName) + " exists there and can be read.",
        MessageButtons::Ok);
}

void MainWindow::SwitchToKindOf(const std::string& path) {
    const LaunchFileKind kind = KindOf(path);
    kindCheck_.reset();  // only start-up's check takes it
    if (kind == kind_) {
        return;
    }
    SetKind(kind);
    // Nothing of the other kind's library stays: its names and the text
    // shown go, its build list waits until that kind is chosen again, and
    // this kind's build list comes back as it was left.
    std::vector<std::string> build = std::move(otherKindBuild_);
    otherKindBuild_ = build_.names;
    ClearEntries(WindowList::Library);
    ClearEntries(WindowList::Build);
    ShowSectionText(std::string());
    SetActiveList(WindowList::Library);
    ReadTemplate();
    const std::exception_ptr scan = LoadLibrary(extractMode_);
    for (const std::string& name : build) {
        AddEntry(WindowList::Build, name);
    }
    if (templateRead_ && !library_.names.empty()) {
        Select(WindowList::Library, 0);
    }
    ApplyEnableRules();
    ReportScan(scan, extractMode_);
    ReportTemplate();
}

}  // namespace tavlo
