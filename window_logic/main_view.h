#pragma once

// What the main window shows, in the user's terms. The window logic drives a
// view through this interface; the view builds the controls, shows what it is
// told and reports the user's actions back to the logic (MainWindow). It never
// decides anything itself.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tavlo {

class CheckReportWindow;
class PreviewWindow;
class ProgressWindow;
class WhatChangedWindow;

// The main window's commands, one per button; their controls, captions and
// the members that run them are the rows of kMainCommands (main_commands.h).
enum class MainCommand {
    PreviewSave,
    SaveSection,
    MoveToBuildList,
    MoveToLibraryList,
    SaveConfiguration,
    MoveUp,
    MoveDown,
    Browse,
    LoadConfiguration,
    ExtractSections,
    Exit,
    OpenXmlFolder,
    OpenDllXml,
    RegistryCheck,
    CheckDllXml,
    DisableOrEnable,
    // The history of the launch file: keep it now, see what changed.
    Checkpoint,
    WhatChanged,
};

// The library list (List1, left) and the build list (List2, right).
enum class WindowList { Library, Build };

class MainView {
public:
    virtual ~MainView() = default;

    // The window's title.
    virtual void ShowCaption(const std::string& caption) = 0;
    // The dll.xml being worked on (Label1).
    virtual void ShowDllXmlPath(const std::string& path) = 0;
    // The text box (Text1). Lines end in CR LF.
    virtual void ShowSectionText(const std::string& text) = 0;
    // The caption under the library list (Label2).
    virtual void ShowModeCaption(const std::string& caption) = 0;
    // The "List Extracted" check box (Check1).
    virtual void ShowExtractMode(bool extractMode) = 0;

    // The entries of a list. None of these reports a selection back.
    virtual void AddListEntry(WindowList list, const std::string& name) = 0;
    virtual void RemoveListEntry(WindowList list, int index) = 0;
    virtual void ChangeListEntry(WindowList list, int index, const std::string& name) = 0;
    virtual void ClearList(WindowList list) = 0;
    // The selected entry of a list, -1 for none. Reports nothing back.
    virtual void ShowListSelection(WindowList list, int index) = 0;

    // The marker above the active list.
    virtual void ShowActiveList(WindowList list) = 0;
    virtual void EnableCommand(MainCommand command, bool enabled) = 0;
    // A button's caption, when it follows the state ("Disable" / "Enable").
    virtual void ShowCommandCaption(MainCommand command, const std::string& caption) = 0;

    // Closes the window, which ends the program.
    virtual void Close() = 0;
    // The window's system handle, handed to the shell as the owner; 0 if none.
    virtual std::intptr_t Handle() const = 0;

    // Shows a window modally and returns when it has closed.
    virtual void RunPreview(PreviewWindow& preview) = 0;
    virtual void RunCheckReport(CheckReportWindow& report) = 0;
    // Runs the progress's work and keeps the window painting until it ends;
    // shows the progress window when the work takes long enough to want one.
    virtual void RunProgress(ProgressWindow& progress) = 0;

    // "What Changed...": shows the window modally and returns when it has
    // closed.
    virtual void RunWhatChanged(WhatChangedWindow& window) = 0;
    // Asks for one line of text (the note of "Checkpoint") in a small modal
    // window titled title, prompt above an empty box, with OK and Cancel:
    // the text typed (possibly empty) on OK, none on Cancel or the close box.
    virtual std::optional<std::string> AskText(const std::string& title,
                                               const std::string& prompt) = 0;

    // The launch files to choose from (Combo1), as the list shows them, and
    // the entry chosen, -1 for none. Reports nothing back.
    virtual void ShowLaunchFiles(const std::vector<std::string>& entries, int chosen) = 0;

    // The search for launch files runs beside the window: it hands what it
    // found to the window's thread through this. Called on any thread; work
    // runs on the window's thread soon after, in the order posted. Work
    // posted while the window closes may never run.
    virtual void PostToWindow(std::function<void()> work) = 0;
};

}  // namespace tavlo
