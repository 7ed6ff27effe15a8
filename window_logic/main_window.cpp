#include "window_logic/main_window.h"

#include <algorithm>
#include <utility>

#include "core/dll_xml_files.h"
#include "core/launch_file_kind.h"
#include "core/program_file_names.h"
#include "core/text_rules.h"
#include "core/version.h"
#include "platform/shell_folder.h"
#include "window_logic/main_window_captions.h"

namespace tavlo {
namespace {

constexpr const char* kNoDllXmlMessage =
    "There was no DLL.XML file located where we expected one to be. The proper path for one "
    "will be listed in the main screen. You can save a new one to the above location using "
    "this tool.";
constexpr const char* kLocateErrorMessage =
    "There was an error locating DLL.XML. Please browse to the DLL.XML file on your system.";

}  // namespace

MainWindow::MainWindow(MainView& view, WindowServices services)
    : view_(view), services_(std::move(services)), modeCaption_(kSectionModeCaption) {}

void MainWindow::Start() {
    caption_ = "Tavlo Version " + NumberToText(kVersionMajor) + "." + NumberToText(kVersionMinor) +
               "." + NumberToText(kVersionRevision);
    view_.ShowCaption(caption_);
    SetModeCaption(false);
    view_.ShowExtractMode(false);
    SetActiveList(WindowList::Library);
    ApplyEnableRules();
    // What writers that crashed left here is removed after the window is up
    // (TemporaryFileCleanup): the files read here are never such leftovers.
    temporaryFileFolders_ = {services_.appFolder};
    // The exe.xml library's folder once it has been made (with its template).
    const std::string exeLibrary =
        LibraryFolderOf(LaunchFileKind::ExeXml, services_.appFolder, services_.files->Separator());
    if (services_.files->Exists(
            JoinPath(*services_.files, exeLibrary, std::string(kTemplateFileName)))) {
        temporaryFileFolders_.push_back(exeLibrary);
    }

    LocateDllXml();
    // The library and the template are those of the located file's kind.
    SetKind(KindOf(dllXmlPath_));
    // The template is read whatever the scan does: without it nothing can be
    // built, with it the sections that were read can.
    ReadTemplate();
    const std::exception_ptr scan = LoadLibrary(false);
    if (templateRead_ && !library_.names.empty()) {
        Select(WindowList::Library, 0);
    }
    ReportScan(scan, false);
    ReportTemplate();
    CheckAtStart();
}

void MainWindow::WindowShown() {
    StartLaunchFileSearch();
}

void MainWindow::LocateDllXml() {
    ClearEntries(WindowList::Library);
    FileSystem& files = *services_.files;
    try {
        const std::string folder = services_.specialFolder
                                       ? services_.specialFolder(kCsidlAppData, kShgfpTypeCurrent)
                                       : std::string();
        const std::string path = DllXmlUnder(files, folder);
        SetDllXmlPath(path);
        if (!folder.empty()) {
            temporaryFileFolders_.push_back(FolderOf(files, path));
        }
        if (!files.Exists(path)) {
            // Without the seed's own file the first launch file found is
            // worked on; only without any is the user told. A search that
            // takes longer counts as none here: the list fills when it ends.
            StartLaunchFileSearch();
            if (FindLaunchFilesOnce(services_.launchFileSearchWait) && !launchFiles_.empty()) {
                const std::string first = launchFiles_.front().path;
                ChooseLaunchFileEntry(first);
                SetDllXmlPath(first);
                temporaryFileFolders_.push_back(FolderOf(files, first));
                MakeBackupOnce(files, first);
                return;
            }
            Ask(kNoDllXmlMessage, MessageButtons::Ok);
            return;
        }
        MakeBackupOnce(files, path);
    } catch (const std::exception&) {
        Ask(kLocateErrorMessage, MessageButtons::Ok);
    }
}

MessageAnswer MainWindow::Ask(const std::string& text, MessageButtons buttons) {
    return services_.messages->Show(text, buttons);
}

void MainWindow::SetDllXmlPath(const std::string& path) {
    dllXmlPath_ = path;
    view_.ShowDllXmlPath(path);
}

void MainWindow::ShowSectionText(const std::string& text) {
    sectionText_ = text;
    view_.ShowSectionText(text);
}

void MainWindow::SectionTextEdited(std::string text) {
    sectionText_ = std::move(text);
}

void MainWindow::SetModeCaption(bool extractMode) {
    modeCaption_ = extractMode ? kExtractModeCaption : kSectionModeCaption;
    view_.ShowModeCaption(modeCaption_);
}

void MainWindow::SetActiveList(WindowList list) {
    activeList_ = list;
    view_.ShowActiveList(list);
}

bool MainWindow::enabled(MainCommand command) const {
    switch (command) {
        case MainCommand::PreviewSave:
            return previewEnabled_;
        case MainCommand::SaveConfiguration:
            return saveConfigurationEnabled_;
        default:
            return true;
    }
}

void MainWindow::Enable(MainCommand command, bool on) {
    view_.EnableCommand(command, on);
}

void MainWindow::ApplyEnableRules() {
    const bool hasEntries = !build_.names.empty();
    previewEnabled_ = hasEntries;
    saveConfigurationEnabled_ = !extractMode_ && hasEntries;
    Enable(MainCommand::PreviewSave, previewEnabled_);
    Enable(MainCommand::SaveConfiguration, saveConfigurationEnabled_);
}

// --- the lists ---------------------------------------------------------------

void MainWindow::AddEntry(WindowList list, const std::string& name) {
    ListState& state = List(list);
    state.names.push_back(name);
    state.shown.push_back(Shown(list, name));
    view_.AddListEntry(list, state.shown.back());
}

void MainWindow::RemoveEntry(WindowList list, int index) {
    ListState& state = List(list);
    state.names.erase(state.names.begin() + index);
    state.shown.erase(state.shown.begin() + index);
    // Removing the selected entry leaves nothing selected; the list does not
    // pick a neighbour by itself. A selection below it moves up with it.
    if (state.selected == index) {
        state.selected = -1;
    } else if (state.selected > index) {
        --state.selected;
    }
    view_.RemoveListEntry(list, index);
    view_.ShowListSelection(list, state.selected);
    ShowDisableCaption();
}

void MainWindow::ChangeEntry(WindowList list, int index, const std::string& name) {
    ListState& state = List(list);
    state.names[static_cast<std::size_t>(index)] = name;
    state.shown[static_cast<std::size_t>(index)] = Shown(list, name);
    view_.ChangeListEntry(list, index, state.shown[static_cast<std::size_t>(index)]);
}

void MainWindow::ClearEntries(WindowList list) {
    List(list).names.clear();
    List(list).shown.clear();
    List(list).selected = -1;
    view_.ClearList(list);
    ShowDisableCaption();
}

void MainWindow::Select(WindowList list, int index) {
    ListState& state = List(list);
    if (index < 0 || index >= static_cast<int>(state.names.size())) {
        state.selected = -1;
        view_.ShowListSelection(list, -1);
        ShowDisableCaption();
        return;
    }
    if (state.selected == index) {
        return;
    }
    state.selected = index;
    view_.ShowListSelection(list, index);
    list == WindowList::Library ? LibraryClick() : BuildClick();
}

void MainWindow::LibrarySelected(int index) {
    if (index < 0 || index >= static_cast<int>(library_.names.size()) ||
        library_.selected == index) {
        return;
    }
    library_.selected = index;
    LibraryClick();
}

void MainWindow::BuildSelected(int index) {
    if (index < 0 || index >= static_cast<int>(build_.names.size()) || build_.selected == index) {
        return;
    }
    build_.selected = index;
    BuildClick();
}

void MainWindow::LibraryClick() {
    ShowSectionText(FindSectionText(sectionTable_,
                                    library_.names[static_cast<std::size_t>(library_.selected)]));
    SetActiveList(WindowList::Library);
}

void MainWindow::BuildClick() {
    ShowSectionText(
        FindSectionText(sectionTable_, build_.names[static_cast<std::size_t>(build_.selected)]));
    SetActiveList(WindowList::Build);
    ApplyEnableRules();
    ShowDisableCaption();
}

// --- the library ---------------------------------------------------------------

std::exception_ptr MainWindow::LoadLibrary(bool extractMode) {
    ClearEntries(WindowList::Library);
    std::vector<std::string> names;
    std::exception_ptr failure;
    try {
        LoadSectionFiles(sectionTable_, *services_.files, libraryFolder_, extractMode,
                         [&names](const std::string& name) { names.push_back(name); });
    } catch (...) {
        failure = std::current_exception();
        // The scan stopped at a file it could not read or at the 102nd file.
        // Every name before it has its text in the table: those stay listed
        // and usable, and nothing else.
        const std::size_t usable =
            std::min(names.size(), static_cast<std::size_t>(SectionTable::kSlots));
        names.resize(usable);
        sectionTable_.count = static_cast<std::int16_t>(usable);
    }
    for (const std::string& name : names) {
        AddEntry(WindowList::Library, name);
    }
    ShowEntryStates();  // the build entries' texts are the new ones
    return failure;
}

std::string MainWindow::ScanFailureText(const std::exception_ptr& failure, bool extractMode) const {
    const std::string kind = extractMode ? "EXTRACT" : "SECTION";
    try {
        std::rethrow_exception(failure);
    } catch (const FileError& fileError) {
        return "There was an error reading the " + kind + " file " + fileError.path() + ": " +
               fileError.reason() +
               ". The list shows the files read before it; please repair or remove that file "
               "and start Tavlo again to see the others.";
    } catch (const SectionTableFull&) {
        return "There are more than " + NumberToText(SectionTable::kSlots) + " " + kind +
               " files in your Tavlo folder " + libraryFolder_ + ". Only the first " +
               NumberToText(SectionTable::kSlots) +
               " are listed and can be used; please move the others out of that folder.";
    } catch (const std::exception& other) {
        return "There was an error loading the " + kind + " files: " + other.what();
    }
}

bool MainWindow::ReportScan(const std::exception_ptr& failure, bool extractMode) {
    if (!failure) {
        return true;
    }
    Ask(ScanFailureText(failure, extractMode), MessageButtons::Ok);
    return false;
}

void MainWindow::ExtractModeClicked(bool extractMode) {
    SwitchMode(extractMode);
}

void MainWindow::SwitchMode(bool extractMode) {
    extractMode_ = extractMode;
    view_.ShowExtractMode(extractMode);
    ClearEntries(WindowList::Library);
    ClearEntries(WindowList::Build);
    const std::exception_ptr scan = LoadLibrary(extractMode);
    SetModeCaption(extractMode);
    if (!library_.names.empty()) {
        Select(WindowList::Library, 0);
    }
    ApplyEnableRules();
    ReportScan(scan, extractMode);
}

}  // namespace tavlo
