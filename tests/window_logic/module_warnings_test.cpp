// The report of "Check DLL.XML" with what the simulator finds of the
// modules: in a simulator's folder its warnings are listed with the check's
// own; elsewhere only the check's own.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "core/environment_check.h"
#include "tests/window_logic/window_harness.h"
#include "window_logic/check_report_window.h"

namespace tavlo::test {
namespace {

using ::testing::ElementsAre;

// A clean dll.xml (CR LF) of two blocks, each with a field the check does
// not judge: the first module is there, the second is not.
const std::string kDllXml =
    "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n"
    "<SimBase.Document Type=\"Launch\" version=\"1,0\">\r\n"
    "\t<Descr>Launch</Descr>\r\n"
    "\t<Launch.Addon>\r\n"
    "\t\t<Name>FSUIPC 4</Name>\r\n"
    "\t\t<Disabled>False</Disabled>\r\n"
    "\t\t<Path>Modules\\FSUIPC4.dll</Path>\r\n"
    "\t</Launch.Addon>\r\n"
    "\t<Launch.Addon>\r\n"
    "\t\t<Name>Old Weather</Name>\r\n"
    "\t\t<ManualLoad>False</ManualLoad>\r\n"
    "\t\t<Path>C:\\Old Weather\\weather.dll</Path>\r\n"
    "\t</Launch.Addon>\r\n"
    "</SimBase.Document>\r\n";

class ModuleWarningsInTheWindow : public ::testing::Test {
protected:
    void SetUp() override {
        h.WriteBaseXml();
        h.WriteDllXml(kDllXml);
        // On Windows the simulator's folder itself; elsewhere drive c: of a
        // prefix, with the simulator's folder in it.
        drives.write(windows() ? "FSX/Modules/FSUIPC4.dll" : "c:/FSX/Modules/FSUIPC4.dll", "MZ");
    }

    bool windows() const { return h.files->Separator() == '\\'; }

    // The simulator's surroundings as the system would give them for the
    // window's dll.xml, with drives in place of the prefix's dosdevices.
    std::optional<SimulatorSurroundings> Surroundings(const std::string& path) const {
        if (path != h.dllXmlPath()) {
            return std::nullopt;
        }
        SimulatorSurroundings s;
        s.launchFileFolder = FolderOf(*h.files, path);
        if (windows()) {
            s.simulatorFolder = drives.path() + "\\FSX";
        } else {
            s.simulatorFolder = "C:\\FSX";
            s.dosDevices = drives.path();
        }
        s.located = true;
        return s;
    }

    WindowHarness h;
    TempFolder drives;
};

TEST_F(ModuleWarningsInTheWindow, TheReportListsTheMissingModuleAtItsPath) {
    MainWindow& window = h.Start([this](WindowServices& s) {
        s.surroundingsOf = [this](const std::string& path) { return Surroundings(path); };
    });
    h.messages.clear();
    std::vector<std::string> problems;
    std::vector<int> lines;
    h.view.onCheckReport = [&](CheckReportWindow& report, RecordingCheckReportView& view) {
        problems = view.problems;
        lines = report.problemLineNumbers();
    };
    window.CheckDllXml();
    EXPECT_EQ(h.view.checkReports, 1);
    EXPECT_THAT(problems, ElementsAre("Warning: line 12: the file \"C:\\Old Weather\\weather.dll\" "
                                      "that the block \"Old Weather\" names does not exist, so "
                                      "the simulator cannot load it"));
    EXPECT_THAT(lines, ElementsAre(12));
    EXPECT_EQ(h.Read(h.dllXmlPath()), kDllXml);
}

TEST_F(ModuleWarningsInTheWindow, ElsewhereOnlyTheChecksOwnProblemsCount) {
    // No system to ask, and a system that knows no simulator there.
    for (const bool asked : {false, true}) {
        MainWindow& window = h.Start([asked](WindowServices& s) {
            if (asked) {
                s.surroundingsOf = [](const std::string&) {
                    return std::optional<SimulatorSurroundings>();
                };
            }
        });
        h.messages.clear();
        window.CheckDllXml();
        EXPECT_EQ(h.view.checkReports, 0);
        ASSERT_FALSE(h.messages.texts().empty());
        EXPECT_EQ(h.messages.texts().front(),
                  "No problems were found in " + h.dllXmlPath() +
                      ". Its backup copy DLL.XML.ORIG holds the same text.");
    }
}

}  // namespace
}  // namespace tavlo::test
