#include "tests/window_logic/recording_main_view.h"

#include <chrono>
#include <ostream>
#include <sstream>
#include <utility>

#include "window_logic/check_report_window.h"
#include "window_logic/check_report_window_captions.h"
#include "window_logic/main_commands.h"
#include "window_logic/main_window_captions.h"
#include "window_logic/preview_window.h"
#include "window_logic/progress_window.h"
#include "window_logic/what_changed_window.h"

namespace tavlo::test {
namespace {

const char* ListName(WindowList list) {
    return list == WindowList::Library ? "library" : "build";
}

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

std::string Entries(const std::vector<std::string>& entries) {
    std::ostringstream out;
    out << "{";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        out << (i ? ", " : "") << Quoted(entries[i]);
    }
    out << "}";
    return out.str();
}

PreviewRun RunOnePreview(PreviewWindow& preview, const PreviewUser& user) {
    RecordingPreviewView view;
    preview.Attach(view);
    PreviewRun run{preview.dllXmlPath(), view.text, view.changes};
    if (user) {
        user(preview, view);
    } else {
        preview.Cancel();  // the user closes it with the close box
    }
    run.closed = view.closed;
    run.saved = preview.saved();
    return run;
}

}  // namespace

const char* CommandCaption(MainCommand command) {
    return RowOf(command).caption;
}

void PrintTo(WindowList list, std::ostream* os) {
    *os << (list == WindowList::Library ? "Library" : "Build");
}

// --- the preview -------------------------------------------------------------

void RecordingPreviewView::ShowText(const std::string& shown) {
    text = shown;
    log.push_back("text " + Quoted(shown));
}

void RecordingPreviewView::ShowChanges(const std::vector<std::string>& shown) {
    changes = shown;
    log.push_back("changes " + Entries(shown));
}

void RecordingPreviewView::Close() {
    closed = true;
    log.push_back("closed");
}

// --- the check report --------------------------------------------------------

void RecordingCheckReportView::ShowCaption(const std::string& shown) {
    caption = shown;
    log.push_back("caption " + Quoted(shown));
}

void RecordingCheckReportView::ShowProblems(const std::vector<std::string>& shown) {
    problems = shown;
    log.push_back("problems " + Entries(shown));
}

void RecordingCheckReportView::ShowProblemSelection(int index) {
    selected = index;
    log.push_back("problem selects " + std::to_string(index));
}

void RecordingCheckReportView::ShowFileText(const std::string& shown) {
    fileText = shown;
    log.push_back("file text");
}

void RecordingCheckReportView::ShowFileLine(int line) {
    fileLine = line;
    log.push_back("file line " + std::to_string(line));
}

void RecordingCheckReportView::ShowCommand(ReportCommand command, bool shown) {
    visible[command] = shown;
    log.push_back(std::string(ReportCommandCaption(command)) + (shown ? " shown" : " hidden"));
}

void RecordingCheckReportView::EnableCommand(ReportCommand command, bool on) {
    enabled[command] = on;
    log.push_back(std::string(ReportCommandCaption(command)) + (on ? " on" : " off"));
}

void RecordingCheckReportView::RunPreview(PreviewWindow& preview) {
    log.push_back("preview opens");
    previews.push_back(RunOnePreview(preview, onPreview));
}

void RecordingCheckReportView::Close() {
    closed = true;
    log.push_back("closed");
}

// --- the progress ------------------------------------------------------------

void RecordingProgressView::ShowActivity(const std::string& shown) {
    activity = shown;
}

void RecordingProgressView::ShowAmount(std::size_t doneSteps, std::size_t totalSteps,
                                       const std::string& words) {
    done = doneSteps;
    total = totalSteps;
    amount = words;
}

void RecordingProgressView::EnableCancel(bool on) {
    cancelEnabled = on;
}

void RecordingProgressView::Close() {
    closed = true;
}

// --- the main window ---------------------------------------------------------

void RecordingMainView::ShowCaption(const std::string& shown) {
    caption = shown;
    log.push_back("caption " + Quoted(shown));
}

void RecordingMainView::ShowDllXmlPath(const std::string& shown) {
    dllXmlPath = shown;
    log.push_back("path " + Quoted(shown));
}

void RecordingMainView::ShowSectionText(const std::string& shown) {
    sectionText = shown;
    log.push_back("text " + Quoted(shown));
}

void RecordingMainView::ShowModeCaption(const std::string& shown) {
    modeCaption = shown;
    log.push_back("mode caption " + Quoted(shown));
}

void RecordingMainView::ShowExtractMode(bool checked) {
    extractMode = checked;
    log.push_back(std::string(kExtractModeBoxCaption) + (checked ? " checked" : " unchecked"));
}

// A list keeps its selection on the entry it was on, as a list box does:
// entries come and go around it, and removing the selected entry leaves none.
void RecordingMainView::AddListEntry(WindowList list, const std::string& name) {
    List(list).entries.push_back(name);
    log.push_back(std::string(ListName(list)) + " + " + Quoted(name));
}

void RecordingMainView::RemoveListEntry(WindowList list, int index) {
    ListShown& shownList = List(list);
    if (index < 0 || index >= static_cast<int>(shownList.entries.size())) {
        ADD_FAILURE() << "no entry " << index << " in the " << ListName(list) << " list to remove";
        return;
    }
    log.push_back(std::string(ListName(list)) + " - " +
                  Quoted(shownList.entries[static_cast<std::size_t>(index)]));
    shownList.entries.erase(shownList.entries.begin() + index);
    if (shownList.selected == index) {
        shownList.selected = -1;
    } else if (shownList.selected > index) {
        --shownList.selected;
    }
}

void RecordingMainView::ChangeListEntry(WindowList list, int index, const std::string& name) {
    ListShown& shownList = List(list);
    if (index < 0 || index >= static_cast<int>(shownList.entries.size())) {
        ADD_FAILURE() << "no entry " << index << " in the " << ListName(list) << " list to change";
        return;
    }
    shownList.entries[static_cast<std::size_t>(index)] = name;
    log.push_back(std::string(ListName(list)) + " " + std::to_string(index) + " = " + Quoted(name));
}

void RecordingMainView::ClearList(WindowList list) {
    List(list).entries.clear();
    List(list).selected = -1;
    log.push_back(std::string(ListName(list)) + " cleared");
}

void RecordingMainView::ShowListSelection(WindowList list, int index) {
    ListShown& shownList = List(list);
    if (index >= static_cast<int>(shownList.entries.size())) {
        ADD_FAILURE() << "no entry " << index << " in the " << ListName(list) << " list to select";
    }
    shownList.selected = index < 0 ? -1 : index;
    log.push_back(std::string(ListName(list)) + " selects " +
                  (index < 0 ? std::string("none")
                             : Quoted(shownList.entries[static_cast<std::size_t>(index)])));
}

void RecordingMainView::ShowActiveList(WindowList list) {
    marker = list;
    log.push_back(std::string("marker over ") + ListName(list) + " list");
}

void RecordingMainView::EnableCommand(MainCommand command, bool on) {
    enabled[command] = on;
    log.push_back(std::string(CommandCaption(command)) + (on ? " on" : " off"));
}

void RecordingMainView::ShowCommandCaption(MainCommand command, const std::string& shown) {
    captions[command] = shown;
    log.push_back(std::string(CommandCaption(command)) + " reads " + Quoted(shown));
}

std::string RecordingMainView::captionOf(MainCommand command) const {
    const auto it = captions.find(command);
    return it == captions.end() ? std::string(CommandCaption(command)) : it->second;
}

void RecordingMainView::Close() {
    closed = true;
    log.push_back("closed");
}

void RecordingMainView::RunPreview(PreviewWindow& preview) {
    log.push_back("preview opens");
    previews.push_back(RunOnePreview(preview, onPreview));
}

void RecordingMainView::RunCheckReport(CheckReportWindow& report) {
    ++checkReports;
    log.push_back("check report opens");
    RecordingCheckReportView view;
    view.onPreview = onPreview;
    report.Attach(view);
    if (onCheckReport) {
        onCheckReport(report, view);
    } else {
        report.Close();
    }
    previews.insert(previews.end(), view.previews.begin(), view.previews.end());
}

void RecordingMainView::RunProgress(ProgressWindow& progress) {
    ++progressRuns;
    log.push_back("progress runs: " + progress.activity());
    if (onProgress) {
        onProgress(progress);
    } else {
        progress.RunHere();
    }
}

void RecordingMainView::RunWhatChanged(WhatChangedWindow& window) {
    ++whatChangedRuns;
    log.push_back("what changed opens");
    if (onWhatChanged) {
        onWhatChanged(window);
    } else {
        window.Close();
    }
}

std::optional<std::string> RecordingMainView::AskText(const std::string& title,
                                                      const std::string& prompt) {
    log.push_back("asks \"" + title + "\": " + prompt);
    return textAnswer;
}

void RecordingMainView::Click(MainWindow& window, WindowList list, int index) {
    ListShown& shownList = List(list);
    if (index < 0 || index >= static_cast<int>(shownList.entries.size())) {
        ADD_FAILURE() << "no entry " << index << " in the " << ListName(list) << " list to click";
        return;
    }
    log.push_back("user clicks " + std::string(ListName(list)) + " " +
                  Quoted(shownList.entries[static_cast<std::size_t>(index)]));
    shownList.selected = index;
    list == WindowList::Library ? window.LibrarySelected(index) : window.BuildSelected(index);
}

void RecordingMainView::DoubleClick(MainWindow& window, WindowList list, int index) {
    Click(window, list, index);
    log.push_back("user double-clicks");
    list == WindowList::Library ? window.LibraryDoubleClicked() : window.BuildDoubleClicked();
}

void RecordingMainView::ClickExtractMode(MainWindow& window) {
    extractMode = !extractMode;
    log.push_back(std::string(extractMode ? "user checks " : "user unchecks ") +
                  kExtractModeBoxCaption);
    window.ExtractModeClicked(extractMode);
}

void RecordingMainView::ShowLaunchFiles(const std::vector<std::string>& entries, int chosen) {
    launchFiles = {entries, chosen};
    log.push_back("launch files " + Entries(entries) + ", chosen " + std::to_string(chosen));
}

void RecordingMainView::PostToWindow(std::function<void()> work) {
    const std::lock_guard<std::mutex> lock(postedMutex_);
    posted_.push_back(std::move(work));
    postedSignal_.notify_all();
}

bool RecordingMainView::WaitForPostedWork(std::chrono::milliseconds wait) {
    std::unique_lock<std::mutex> lock(postedMutex_);
    return postedSignal_.wait_for(lock, wait, [this] { return !posted_.empty(); });
}

bool RecordingMainView::RunPostedWork() {
    if (!WaitForPostedWork()) {
        return false;
    }
    std::deque<std::function<void()>> work;
    {
        const std::lock_guard<std::mutex> lock(postedMutex_);
        work.swap(posted_);
    }
    for (std::function<void()>& each : work) {
        each();
    }
    return true;
}

void RecordingMainView::ChooseLaunchFile(MainWindow& window, int index) {
    if (index < 0 || index >= static_cast<int>(launchFiles.entries.size())) {
        ADD_FAILURE() << "no entry " << index << " in the launch files to choose";
        return;
    }
    log.push_back("user chooses " + Quoted(launchFiles.entries[static_cast<std::size_t>(index)]));
    launchFiles.selected = index;
    window.LaunchFileChosen(index);
}

void RecordingMainView::Type(MainWindow& window, const std::string& typed) {
    sectionText = typed;
    log.push_back("user types " + Quoted(typed));
    window.SectionTextEdited(typed);
}

void RecordingMainView::Forget() {
    caption.clear();
    dllXmlPath.clear();
    sectionText.clear();
    modeCaption.clear();
    extractMode = false;
    library = {};
    build = {};
    launchFiles = {};
    {
        // What an earlier window posted is not this one's.
        const std::lock_guard<std::mutex> lock(postedMutex_);
        posted_.clear();
    }
    marker.reset();
    enabled.clear();
    captions.clear();
    closed = false;
    log.clear();
    previews.clear();
    checkReports = 0;
    progressRuns = 0;
}

bool RecordingMainView::isEnabled(MainCommand command) const {
    const auto it = enabled.find(command);
    return it == enabled.end() || it->second;
}

::testing::AssertionResult ShowsTheWindow(const RecordingMainView& view, const MainWindow& window) {
    std::ostringstream differences;
    const auto differ = [&differences](const char* what, const std::string& shown,
                                       const std::string& held) {
        if (shown != held) {
            differences << "\n  " << what << ": shows " << shown << ", the window holds " << held;
        }
    };
    differ("caption", Quoted(view.caption), Quoted(window.caption()));
    differ("path", Quoted(view.dllXmlPath), Quoted(window.dllXmlPath()));
    differ("text", Quoted(view.sectionText), Quoted(window.sectionText()));
    differ("mode caption", Quoted(view.modeCaption), Quoted(window.modeCaption()));
    differ(kExtractModeBoxCaption, view.extractMode ? "checked" : "unchecked",
           window.extractMode() ? "checked" : "unchecked");
    for (const WindowList list : {WindowList::Library, WindowList::Build}) {
        const std::string name = ListName(list);
        differ((name + " list").c_str(), Entries(view.shown(list).entries),
               Entries(window.shownNames(list)));
        differ((name + " selection").c_str(), std::to_string(view.shown(list).selected),
               std::to_string(window.selection(list)));
    }
    std::vector<std::string> launchFiles;
    for (const LaunchFileEntry& entry : window.launchFiles()) {
        launchFiles.push_back(entry.shown);
    }
    differ("launch files", Entries(view.launchFiles.entries), Entries(launchFiles));
    differ("launch file chosen", std::to_string(view.launchFiles.selected),
           std::to_string(window.launchFileChoice()));
    differ("marker", view.marker ? ListName(*view.marker) : "nowhere",
           ListName(window.activeList()));
    for (const MainCommandRow& row : kMainCommands) {
        const MainCommand command = row.command;
        differ(row.caption, view.isEnabled(command) ? "on" : "off",
               window.enabled(command) ? "on" : "off");
        differ(row.caption, Quoted(view.captionOf(command)),
               Quoted(window.commandCaption(command)));
    }
    const std::string found = differences.str();
    if (found.empty()) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "the view does not show the window:" << found;
}

}  // namespace tavlo::test
