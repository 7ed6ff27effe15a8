#pragma once

// What a command of the main window did, as far as a user could tell: what
// it said or asked, the file dialogs it opened, what it handed the shell,
// and the window's state after it, one line each. Two windows in the same
// state that ran the same command leave the same lines; the views' tests
// compare a button's click with its row's member that way.

#include <cstddef>
#include <string>
#include <vector>

#include "tests/support/recording_shell.h"
#include "tests/support/scripted_file_dialogs.h"
#include "tests/support/scripted_message_box.h"
#include "window_logic/main_commands.h"
#include "window_logic/main_window.h"

namespace tavlo::test {

class CommandTrace {
public:
    // Starts the trace at what the doubles have recorded so far.
    CommandTrace(const ScriptedMessageBox& messages, const ScriptedFileDialogs& dialogs,
                 const RecordingShell& shell);

    // What the doubles recorded since, then the window's state. The shell's
    // owner is left out: it is the window's handle, different for each.
    std::vector<std::string> Lines(const MainWindow& window) const;

    // The windows a command opened over the main window, and whether it
    // closed the main window.
    struct Windows {
        int previews = 0;
        int checkReports = 0;
        int whatChanged = 0;    // "What Changed..." windows
        int textQuestions = 0;  // questions that ask for a line of text
        bool closed = false;
    };
    // Lines(window), then a line for each of those.
    std::vector<std::string> Lines(const MainWindow& window, const Windows& windows) const;

private:
    const ScriptedMessageBox& messages_;
    const ScriptedFileDialogs& dialogs_;
    const RecordingShell& shell_;
    std::size_t messagesBefore_;
    std::size_t dialogsBefore_;
    std::size_t shellBefore_;
};

// The sections of the library in PrepareEveryCommand.
inline constexpr const char* kEveryCommandSections[] = {"Alpha", "Beta", "Gamma", "Delta"};

// Puts a started window whose library lists kEveryCommandSections into a
// state where every button does something of its own: Beta, Gamma and Delta
// moved to the build list, Gamma selected there (so both moves change the
// order, and "<" has an entry), Alpha left in the library (so ">" has one).
void PrepareEveryCommand(MainWindow& window);

// Scripts the doubles so that no command in that state waits for an answer
// it was not given: the next question is answered Cancel and the next file
// dialog cancelled, so nothing is written.
void ScriptEveryCommand(ScriptedMessageBox& messages, ScriptedFileDialogs& dialogs);

// Doubles of their own for one command's run, scripted by ScriptEveryCommand.
struct EveryCommandDoubles {
    EveryCommandDoubles() { ScriptEveryCommand(messages, dialogs); }
    // Puts them in place of the services' own.
    void Into(WindowServices& services);

    ScriptedMessageBox messages;
    ScriptedFileDialogs dialogs;
    RecordingShell shell;
};

// What the row's own member does, called on a window over a recording view:
// the window is started over services (with EveryCommandDoubles in place of
// its doubles, so the caller's are left as they were) and put in
// PrepareEveryCommand's state. A view's click on the row's button, in the
// same state over the same files, must leave these same lines.
std::vector<std::string> MemberTrace(const MainCommandRow& row, WindowServices services);

// Fails unless no two of the traces are the same, so a button that ran
// another row's command would show. names[i] names traces[i].
void ExpectAllDifferent(const std::vector<std::vector<std::string>>& traces,
                        const std::vector<std::string>& names);

}  // namespace tavlo::test
