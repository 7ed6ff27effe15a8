#pragma once

// The main window's logic (Form1): its state and every command. A view
// (MainView) shows the state and forwards the user's actions here; nothing is
// ever read back from a control.

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/dll_xml_check.h"
#include "core/environment_check.h"
#include "core/file_system.h"
#include "core/launch_file_finder.h"
#include "core/section_library.h"
#include "window_logic/launch_file_choice.h"
#include "window_logic/launch_file_search.h"
#include "window_logic/main_view.h"
#include "window_logic/message_box.h"
#include "window_logic/snapshots.h"

namespace tavlo {

class FileDialogBackend;
class RegistryAccess;
class Shell;

// What the window works with, handed in when it is made, so tests can pass
// scripted doubles and temporary folders.
struct WindowServices {
    MessageBox* messages = nullptr;
    FileSystem* files = nullptr;
    std::string appFolder;  // ANSI, no trailing separator
    // GetSpecialFolderPath(folder id, flags): ANSI path or empty text.
    std::function<std::string(std::int32_t, std::int32_t)> specialFolder;
    FileDialogBackend* dialogs = nullptr;
    Shell* shell = nullptr;
    RegistryAccess* registry = nullptr;
    // The time that names the snapshots of launch files (window_logic/snapshots.h).
    WallClock clock = SystemWallClock();
    // The launch files on this machine, for the drop-down list; empty: none
    // is looked for. Start() runs it on a thread of its own, which may
    // outlive the window: it must use nothing the window uses.
    std::function<std::vector<FoundLaunchFile>()> findLaunchFiles;
    // How long start-up waits for that search when it needs the files found.
    std::chrono::milliseconds launchFileSearchWait = kStartUpSearchWait;
    // What the system knows of the simulator whose folder holds a launch
    // file (platform/simulator_folder.h), for the check's report; unset,
    // the report tells the place by the folder's name alone.
    std::function<std::optional<SimulatorSurroundings>(const std::string&)> surroundingsOf;
};

class MainWindow {
public:
    MainWindow(MainView& view, WindowServices services);
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // Start-up: caption, dll.xml location and backup, the section library,
    // the template, the first section selected, and the check of dll.xml.
    void Start();
    // The window is up (after Start, once it shows): the launch files are
    // looked for beside it, unless start-up needed them and began already.
    // Under Wine a search beside the window being made slows the making.
    void WindowShown();

    // What the user did in a control.
    void LibrarySelected(int index);  // List1: a click or a key moved the selection
    void BuildSelected(int index);    // List2
    void LibraryDoubleClicked();
    void BuildDoubleClicked();
    void ExtractModeClicked(bool extractMode);  // Check1
    void SectionTextEdited(std::string text);   // Text1, CR LF line ends

    // The commands, one per button: each is a row of kMainCommands
    // (main_commands.h), which names its control and caption.
    void PreviewAndSave();
    void SaveSection();
    void MoveToBuildList();
    void MoveToLibraryList();
    void SaveConfiguration();
    void MoveUp();
    void MoveDown();
    void Browse();
    void LoadConfiguration();
    void ExtractSections();
    void Exit();
    void OpenXmlFolder();
    void OpenDllXml();
    void RegistryCheck();
    void CheckDllXml();
    void DisableOrEnable();  // the selected build entry's <Disabled>

    // The launch files' drop-down list (Combo1): the user chose entry index.
    void LaunchFileChosen(int index);
    // The launch file's history (main_window_what_changed.cpp): "Checkpoint"
    // keeps it as it is now, with a note the user may type; "What
    // Changed..." compares it with its snapshots and can restore one.
    void Checkpoint();
    void WhatChanged();

    // The window's state, as the view shows it.
    const std::string& caption() const { return caption_; }
    const std::string& dllXmlPath() const { return dllXmlPath_; }
    const std::string& sectionText() const { return sectionText_; }
    const std::string& modeCaption() const { return modeCaption_; }
    bool extractMode() const { return extractMode_; }
    const std::vector<std::string>& names(WindowList list) const { return List(list).names; }
    // What a list shows of each entry: its name, in the build list followed
    // by kTurnedOffMark when the entry is turned off.
    const std::vector<std::string>& shownNames(WindowList list) const { return List(list).shown; }
    // A button's caption as it stands now.
    std::string commandCaption(MainCommand command) const;
    int selection(WindowList list) const { return List(list).selected; }
    WindowList activeList() const { return activeList_; }
    bool enabled(MainCommand command) const;
    const SectionTable& sectionTable() const { return sectionTable_; }
    const std::string& baseTemplate() const { return baseTemplate_; }
    const std::vector<LaunchFileEntry>& launchFiles() const { return launchFiles_; }
    int launchFileChoice() const { return launchFileChoice_; }
    // The kind of the chosen launch file, DllXml or ExeXml, and the folder of
    // that kind's section library (its template, section, extract files).
    LaunchFileKind launchFileKind() const { return kind_; }
    const std::string& libraryFolder() const { return libraryFolder_; }
    // The folders whose leftovers of crashed writes are removed once the
    // window is up: the application folder, the exe.xml library's, and
    // dll.xml's when it was looked for under the application-data folder.
    // Set by Start().
    const std::vector<std::string>& temporaryFileFolders() const { return temporaryFileFolders_; }

    // Selects entry index of a list as the program does; its Click runs when
    // the entry was not selected yet. -1 clears the selection.
    void Select(WindowList list, int index);

private:
    struct ListState {
        std::vector<std::string> names;
        std::vector<std::string> shown;  // names as the list shows them
        int selected = -1;
    };
    ListState& List(WindowList list) { return list == WindowList::Library ? library_ : build_; }
    const ListState& List(WindowList list) const {
        return list == WindowList::Library ? library_ : build_;
    }

    // List operations that show themselves and run no Click.
    void AddEntry(WindowList list, const std::string& name);
    void RemoveEntry(WindowList list, int index);
    void ChangeEntry(WindowList list, int index, const std::string& name);
    void ClearEntries(WindowList list);
    // What the list shows for name.
    std::string Shown(WindowList list, const std::string& name) const;
    // Shows every build entry's state and the selected one's in Command16's
    // caption, telling the view only what changed.
    void ShowEntryStates();
    void ShowDisableCaption();

    void LibraryClick();
    void BuildClick();
    void ShowSectionText(const std::string& text);
    void SetDllXmlPath(const std::string& path);
    void SetModeCaption(bool extractMode);
    void SetActiveList(WindowList list);
    void ApplyEnableRules();
    void Enable(MainCommand command, bool on);

    void LocateDllXml();
    // The one routine that makes path the launch file worked on, after
    // "Browse" and a choice in Combo1: it is chosen in the list (added when
    // the list does not hold it), Label1 shows it, its one-time backup is
    // made and it is checked.
    void OpenLaunchFile(const std::string& path);
    // Chooses path's entry, adding one for it when there is none, and shows
    // the list.
    void ChooseLaunchFileEntry(const std::string& path);
    // The entry of path, or -1.
    int LaunchFileIndex(const std::string& path) const;
    // Starts the search for launch files beside the window (WindowShown, or
    // start-up when it needs the files found): the list fills when it ends
    // (ListLaunchFiles). Once a run.
    void StartLaunchFileSearch();
    // Puts the launch files found into the list the first time the search
    // has ended, waiting at most wait for it; shows nothing. False while the
    // search runs on.
    bool FindLaunchFilesOnce(std::chrono::milliseconds wait);
    // Fills the list with the launch files found, once the search has
    // ended, and chooses the file worked on: the work the search posts to
    // the window's thread.
    void ListLaunchFiles();
    // The kinds of launch file (main_window_kind.cpp). Each kind has a
    // section library and a template of its own: when the file worked on is
    // of another kind than the one before, the library, the template and the
    // build list become those of its kind (OpenLaunchFile runs this after
    // each choice), so an exe.xml block never goes into a dll.xml.
    void SwitchToKindOf(const std::string& path);
    // The kind of the file at path; a file that cannot be read is taken by
    // its name alone.
    LaunchFileKind KindOf(const std::string& path);
    // The kind and its library folder, without reading anything.
    void SetKind(LaunchFileKind kind);
    // The kind's template, read from its library folder; for an exe.xml the
    // folder and its template are made first from the built-in frame when
    // they are missing. Sets templateRead_.
    void ReadTemplate();
    // The message for a template that could not be read; none when it was.
    void ReportTemplate();
    // Clears the library list and loads the files of the mode into it and
    // into the section table. A failed scan leaves the names it could read
    // with their texts, and gives the failure.
    std::exception_ptr LoadLibrary(bool extractMode);
    // Reports a failed scan; true when there was none.
    bool ReportScan(const std::exception_ptr& failure, bool extractMode);
    std::string ScanFailureText(const std::exception_ptr& failure, bool extractMode) const;
    void SwitchMode(bool extractMode);
    // Runs the extraction and tells the user how it went.
    void RunExtraction(const std::string& sourcePath);
    void CheckAtStart();

    MessageAnswer Ask(const std::string& text, MessageButtons buttons);

    MainView& view_;
    WindowServices services_;
    // The histories of launch files, in the application folder: every
    // command that writes dll.xml keeps it there first.
    LaunchFileHistory history_{services_.appFolder, services_.clock};

    std::string caption_ = "Form1";
    std::string dllXmlPath_;
    std::string sectionText_;
    std::string modeCaption_;
    bool extractMode_ = false;
    ListState library_;
    ListState build_;
    WindowList activeList_ = WindowList::Library;
    bool previewEnabled_ = false;
    bool saveConfigurationEnabled_ = false;
    SectionTable sectionTable_;
    std::string baseTemplate_;
    bool templateRead_ = false;
    // Why the exe.xml library's template could not be made or read.
    std::string templateFailure_;
    LaunchFileKind kind_ = LaunchFileKind::DllXml;
    std::string libraryFolder_ = services_.appFolder;
    // The check KindOf read the file at kindCheckedPath_ for, kept until
    // start-up's check of that file takes it.
    std::string kindCheckedPath_;
    std::optional<CheckResult> kindCheck_;
    // The build list of the other kind, as it was when that kind was left:
    // it comes back when a file of that kind is chosen again.
    std::vector<std::string> otherKindBuild_;
    std::vector<std::string> temporaryFileFolders_;
    bool disableCaptionIsEnable_ = false;
    std::vector<LaunchFileEntry> launchFiles_;
    int launchFileChoice_ = -1;
    bool launchFilesListed_ = false;
    // The search for them while it may still hand something back; going
    // with the window, it lets the search's thread run out on its own.
    std::unique_ptr<LaunchFileSearch> launchFileSearch_;
};

}  // namespace tavlo
