#pragma once

// Recording views for the window logic: each keeps what its window shows, as
// a user would see it, and a log of what the window was told, in the user's
// terms ("library + Alpha", "marker over build list", "Preview/Save off").
// The modal windows run through hooks, so a test plays the user there.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "window_logic/check_report_view.h"
#include "window_logic/main_view.h"
#include "window_logic/main_window.h"
#include "window_logic/preview_view.h"
#include "window_logic/progress_view.h"

namespace tavlo {
class CheckReportWindow;
class PreviewWindow;
class ProgressWindow;
}  // namespace tavlo

namespace tavlo::test {

// The preview window (Form2) as a user sees it.
class RecordingPreviewView : public PreviewView {
public:
    void ShowText(const std::string& shown) override;
    void ShowChanges(const std::vector<std::string>& shown) override;
    void Close() override;

    std::string text;
    std::vector<std::string> changes;
    bool closed = false;
    std::vector<std::string> log;
};

// A preview the main window (or the check report) opened, as it went.
struct PreviewRun {
    std::string dllXmlPath;  // where its Save would write
    std::string text;        // what it showed when it opened
    std::vector<std::string> changes;
    bool closed = false;  // the window closed itself (Save or Cancel)
    bool saved = false;
};

// What the user does in an open preview: edit it (preview.TextEdited),
// press Save or Cancel. The view is already attached.
using PreviewUser = std::function<void(PreviewWindow& preview, RecordingPreviewView& view)>;

// The report of the dll.xml check (Form3) as a user sees it.
class RecordingCheckReportView : public CheckReportView {
public:
    void ShowCaption(const std::string& shown) override;
    void ShowProblems(const std::vector<std::string>& shown) override;
    void ShowProblemSelection(int index) override;
    void ShowFileText(const std::string& shown) override;
    void ShowFileLine(int line) override;
    void ShowCommand(ReportCommand command, bool visible) override;
    void EnableCommand(ReportCommand command, bool enabled) override;
    void RunPreview(PreviewWindow& preview) override;
    void Close() override;

    std::string caption;
    std::vector<std::string> problems;
    int selected = -1;
    std::string fileText;
    int fileLine = 0;
    std::map<ReportCommand, bool> visible;  // a command not named here is shown
    std::map<ReportCommand, bool> enabled;  // and enabled
    bool closed = false;
    std::vector<PreviewRun> previews;
    PreviewUser onPreview;
    std::vector<std::string> log;
};

// The progress window (Form4) as a user sees it.
class RecordingProgressView : public ProgressView {
public:
    void ShowActivity(const std::string& shown) override;
    void ShowAmount(std::size_t done, std::size_t total, const std::string& words) override;
    void EnableCancel(bool on) override;
    void Close() override;

    std::string activity;
    std::size_t done = 0;
    std::size_t total = 0;
    std::string amount;
    bool cancelEnabled = true;
    bool closed = false;
};

// The main window (Form1) as a user sees it.
class RecordingMainView : public MainView {
public:
    // What one list shows.
    struct ListShown {
        std::vector<std::string> entries;
        int selected = -1;  // as the view was told; none: -1
    };

    void ShowCaption(const std::string& shown) override;
    void ShowDllXmlPath(const std::string& shown) override;
    void ShowSectionText(const std::string& shown) override;
    void ShowModeCaption(const std::string& shown) override;
    void ShowExtractMode(bool checked) override;
    void AddListEntry(WindowList list, const std::string& name) override;
    void RemoveListEntry(WindowList list, int index) override;
    void ChangeListEntry(WindowList list, int index, const std::string& name) override;
    void ClearList(WindowList list) override;
    void ShowListSelection(WindowList list, int index) override;
    void ShowActiveList(WindowList list) override;
    void EnableCommand(MainCommand command, bool on) override;
    void ShowCommandCaption(MainCommand command, const std::string& shown) override;
    void Close() override;
    std::intptr_t Handle() const override { return kHandle; }
    void RunPreview(PreviewWindow& preview) override;
    void RunCheckReport(CheckReportWindow& report) override;
    void RunProgress(ProgressWindow& progress) override;
    void RunWhatChanged(WhatChangedWindow& window) override;
    std::optional<std::string> AskText(const std::string& title,
                                       const std::string& prompt) override;
    void ShowLaunchFiles(const std::vector<std::string>& entries, int chosen) override;
    // Keeps the work for the test's thread, which plays the window's.
    void PostToWindow(std::function<void()> work) override;

    // Waits at most wait until work has been posted; true when some is.
    // The longest wait is some seconds, so that a test fails rather than
    // hangs.
    bool WaitForPostedWork(std::chrono::milliseconds wait = std::chrono::seconds(20));
    // As the window's thread: waits for posted work as long as
    // WaitForPostedWork and runs all there is, in order; false when none came.
    bool RunPostedWork();
    // False: WindowHarness::Start runs the work the search for launch files
    // posts right after start-up. True: the test runs it.
    bool holdPostedWork = false;

    // What the user does in the controls: the control shows it at once, as
    // a real one does, and the window hears of it.
    // A click (or an arrow key) on entry index of a list.
    void Click(MainWindow& window, WindowList list, int index);
    // A double-click on entry index: its first press selects it.
    void DoubleClick(MainWindow& window, WindowList list, int index);
    // A click on "List Extracted".
    void ClickExtractMode(MainWindow& window);
    // Typing into the text box; typed is the box's whole text, CR LF line ends.
    void Type(MainWindow& window, const std::string& typed);
    // Choosing entry index of the launch files' drop-down list.
    void ChooseLaunchFile(MainWindow& window, int index);

    // Forgets what was shown and logged; the hooks stay.
    void Forget();

    const ListShown& shown(WindowList list) const {
        return list == WindowList::Library ? library : build;
    }
    // A command's button is enabled unless the window turned it off.
    bool isEnabled(MainCommand command) const;
    // A button's caption: its row's unless the window changed it.
    std::string captionOf(MainCommand command) const;
    // The log since the last ClearLog.
    void ClearLog() { log.clear(); }

    static constexpr std::intptr_t kHandle = 0x1234;

    std::string caption;
    std::string dllXmlPath;
    std::string sectionText;
    std::string modeCaption;
    bool extractMode = false;
    ListShown library;
    ListShown build;
    std::optional<WindowList> marker;  // the list the marker stands over
    std::map<MainCommand, bool> enabled;
    std::map<MainCommand, std::string> captions;
    bool closed = false;
    std::vector<std::string> log;

    // Every preview that opened, in order.
    std::vector<PreviewRun> previews;
    PreviewUser onPreview;
    // The check report: the view is attached before the hook runs.
    std::function<void(CheckReportWindow&, RecordingCheckReportView&)> onCheckReport;
    int checkReports = 0;
    // Empty: the work runs on the calling thread (ProgressWindow::RunHere).
    std::function<void(ProgressWindow&)> onProgress;
    int progressRuns = 0;
    // "What Changed...": the hook plays the user in the window; without one
    // the window closes at once.
    std::function<void(WhatChangedWindow&)> onWhatChanged;
    int whatChangedRuns = 0;
    // The note typed for AskText; none plays Cancel. Each question is logged.
    std::optional<std::string> textAnswer;
    // The launch files' drop-down list (Combo1).
    ListShown launchFiles;

private:
    ListShown& List(WindowList list) { return list == WindowList::Library ? library : build; }

    std::mutex postedMutex_;
    std::condition_variable postedSignal_;
    std::deque<std::function<void()>> posted_;
};

// What the user sees equals what the window holds: caption, path, text,
// mode caption, check box, both lists and their selections, the marker and
// every command's enabled state.
::testing::AssertionResult ShowsTheWindow(const RecordingMainView& view, const MainWindow& window);

// "Library" or "Build", in test failures.
void PrintTo(WindowList list, std::ostream* os);

// The button's caption, in logs and test failures.
const char* CommandCaption(MainCommand command);

}  // namespace tavlo::test
