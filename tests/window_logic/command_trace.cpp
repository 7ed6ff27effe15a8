#include "tests/window_logic/command_trace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "tests/window_logic/recording_main_view.h"

namespace tavlo::test {
namespace {

std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        out += c == '\0' ? '|' : c;
    }
    return out + "\"";
}

std::string ListLine(const char* name, const MainWindow& window, WindowList list) {
    std::ostringstream out;
    out << name << " {";
    const std::vector<std::string>& names = window.names(list);
    for (std::size_t i = 0; i < names.size(); ++i) {
        out << (i ? ", " : "") << Quoted(names[i]);
    }
    out << "} at " << window.selection(list);
    return out.str();
}

int IndexIn(const MainWindow& window, WindowList list, const std::string& name) {
    const std::vector<std::string>& names = window.names(list);
    const auto it = std::find(names.begin(), names.end(), name);
    return it == names.end() ? -1 : static_cast<int>(it - names.begin());
}

}  // namespace

CommandTrace::CommandTrace(const ScriptedMessageBox& messages, const ScriptedFileDialogs& dialogs,
                           const RecordingShell& shell)
    : messages_(messages),
      dialogs_(dialogs),
      shell_(shell),
      messagesBefore_(messages.shown().size()),
      dialogsBefore_(dialogs.calls().size()),
      shellBefore_(shell.calls().size()) {}

std::vector<std::string> CommandTrace::Lines(const MainWindow& window) const {
    std::vector<std::string> lines;
    const auto& shown = messages_.shown();
    for (std::size_t i = messagesBefore_; i < shown.size(); ++i) {
        lines.push_back("message " + Quoted(shown[i].text));
    }
    const auto& dialogs = dialogs_.calls();
    for (std::size_t i = dialogsBefore_; i < dialogs.size(); ++i) {
        lines.push_back(std::string(dialogs[i].save ? "save" : "open") + " dialog " +
                        Quoted(dialogs[i].filterList.value_or("")));
    }
    const auto& calls = shell_.calls();
    for (std::size_t i = shellBefore_; i < calls.size(); ++i) {
        lines.push_back("shell " + calls[i].verb + " " + Quoted(calls[i].file) + " " +
                        Quoted(calls[i].parameters) + " " + Quoted(calls[i].directory) + " " +
                        std::to_string(calls[i].showCommand));
    }
    lines.push_back(ListLine("library", window, WindowList::Library));
    lines.push_back(ListLine("build", window, WindowList::Build));
    lines.push_back(window.activeList() == WindowList::Library ? "active library" : "active build");
    lines.push_back("text " + Quoted(window.sectionText()));
    lines.push_back("dll.xml " + Quoted(window.dllXmlPath()));
    lines.push_back(window.extractMode() ? "extract mode" : "section mode");
    return lines;
}

std::vector<std::string> CommandTrace::Lines(const MainWindow& window,
                                             const Windows& windows) const {
    std::vector<std::string> lines = Lines(window);
    lines.push_back("previews " + std::to_string(windows.previews));
    lines.push_back("check reports " + std::to_string(windows.checkReports));
    lines.push_back("what changed windows " + std::to_string(windows.whatChanged));
    lines.push_back("text questions " + std::to_string(windows.textQuestions));
    lines.push_back(windows.closed ? "closed" : "open");
    return lines;
}

void PrepareEveryCommand(MainWindow& window) {
    for (const char* name : {"Beta", "Gamma", "Delta"}) {
        const int i = IndexIn(window, WindowList::Library, name);
        ASSERT_GE(i, 0) << name;
        window.Select(WindowList::Library, i);
        window.MoveToBuildList();
    }
    window.Select(WindowList::Build, 1);
    ASSERT_EQ(window.names(WindowList::Library), std::vector<std::string>{"Alpha"});
    ASSERT_EQ(window.selection(WindowList::Library), 0);
    ASSERT_EQ(window.names(WindowList::Build),
              (std::vector<std::string>{"Beta", "Gamma", "Delta"}));
    ASSERT_EQ(window.activeList(), WindowList::Build);
}

void ScriptEveryCommand(ScriptedMessageBox& messages, ScriptedFileDialogs& dialogs) {
    messages.Answer(MessageAnswer::Cancel);
    dialogs.Cancel();
}

void EveryCommandDoubles::Into(WindowServices& services) {
    services.messages = &messages;
    services.dialogs = &dialogs;
    services.shell = &shell;
}

std::vector<std::string> MemberTrace(const MainCommandRow& row, WindowServices services) {
    EveryCommandDoubles doubles;
    doubles.Into(services);
    RecordingMainView view;
    MainWindow window(view, std::move(services));
    window.Start();
    PrepareEveryCommand(window);
    const CommandTrace trace(doubles.messages, doubles.dialogs, doubles.shell);
    Run(row, window);
    int questions = 0;
    for (const std::string& line : view.log) {
        questions += line.rfind("asks \"", 0) == 0 ? 1 : 0;
    }
    return trace.Lines(window, {static_cast<int>(view.previews.size()), view.checkReports,
                                view.whatChangedRuns, questions, view.closed});
}

void ExpectAllDifferent(const std::vector<std::vector<std::string>>& traces,
                        const std::vector<std::string>& names) {
    for (std::size_t i = 0; i < traces.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            EXPECT_NE(traces[i], traces[j]) << names[i] << " and " << names[j] << " do the same";
        }
    }
}

}  // namespace tavlo::test
