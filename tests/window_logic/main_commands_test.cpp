// The table of the main window's commands: each row's member does what the
// row's caption names, and no two rows do the same.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/window_logic/command_trace.h"
#include "tests/window_logic/window_harness.h"
#include "window_logic/main_commands.h"
#include "window_logic/window_layout.h"

namespace tavlo::test {
namespace {

// What the row's member did to a window in PrepareEveryCommand's state.
std::vector<std::string> Ran(const MainCommandRow& row) {
    WindowHarness h;
    h.UseMemory();
    h.WriteBaseXml();
    h.WriteDllXml(kSomeDllXml);
    for (const char* name : kEveryCommandSections) {
        h.WriteApp(std::string(name) + ".section", Section(name));
    }
    return MemberTrace(row, h.services());
}

// What each button is for, in the words of a line its command leaves.
const std::map<std::string, std::string>& Purposes() {
    static const std::map<std::string, std::string> purposes = {
        {"Preview/Save", "previews 1"},
        {"Save Section", "message \"Gamma.section already exists."},
        {">", "build {\"Beta\", \"Gamma\", \"Delta\", \"Alpha\"} at 3"},
        {"<", "library {\"Alpha\", \"Gamma\"}"},
        {"Save Configuration", "save dialog \"DLL.XML Configuration File (*.xcf)|*.xcf"},
        {"Move Up", "build {\"Gamma\", \"Beta\", \"Delta\"} at 0"},
        {"Move Down", "build {\"Beta\", \"Delta\", \"Gamma\"} at 2"},
        {"Browse", "open dialog \"DLL.XML or EXE.XML file|dll.xml;exe.xml"},
        {"Load Configuration", "open dialog \"DLL.XML Configuration File (*.xcf)|*.xcf"},
        {"Extract Sections", "message \"By default we will create the EXTRACT entries"},
        {"Exit", "closed"},
        {"Open XML Folder", "shell explore"},
        {"Open DLL.XML", "shell open \"notepad\""},
        {"Registry Check", "message \"We will now check your registry"},
        {"Check DLL.XML", "message \"No problems were found in "},
        {"Disable", "text \"\t<Launch.Addon>\r\n\t\t<Name>Gamma</Name>\r\n\t\t<Disabled>True<"},
        {"Checkpoint", "text questions 1"},
        {"What Changed...", "what changed windows 1"},
    };
    return purposes;
}

TEST(MainCommands, EachRowRunsTheCommandItsCaptionNames) {
    for (const MainCommandRow& row : kMainCommands) {
        SCOPED_TRACE(row.caption);
        const auto purpose = Purposes().find(row.caption);
        ASSERT_NE(purpose, Purposes().end()) << "a command nobody said what it is for";
        const std::vector<std::string> lines = Ran(row);
        bool found = false;
        for (const std::string& line : lines) {
            found = found || line.rfind(purpose->second, 0) == 0;
        }
        EXPECT_TRUE(found) << ::testing::PrintToString(lines);
    }
}

TEST(MainCommands, NoTwoRowsDoTheSame) {
    std::vector<std::vector<std::string>> traces;
    std::vector<std::string> names;
    for (const MainCommandRow& row : kMainCommands) {
        traces.push_back(Ran(row));
        names.push_back(row.caption);
    }
    ExpectAllDifferent(traces, names);
    for (std::size_t i = 0; i < kMainCommands.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            EXPECT_FALSE(kMainCommands[i].run == kMainCommands[j].run)
                << kMainCommands[i].caption << " and " << kMainCommands[j].caption;
        }
    }
}

TEST(MainCommands, EveryControlHasItsPlaceAndTheRecordingViewItsCaption) {
    for (const MainCommandRow& row : kMainCommands) {
        EXPECT_NE(FindPlace(kForm1Places, row.control), nullptr) << row.control;
        EXPECT_EQ(FindMainCommand(row.control), &row);
        EXPECT_STREQ(CommandCaption(row.command), row.caption);
    }
    EXPECT_EQ(FindMainCommand("Command19"), nullptr);
    EXPECT_EQ(FindMainCommand("List1"), nullptr);
}

}  // namespace
}  // namespace tavlo::test
