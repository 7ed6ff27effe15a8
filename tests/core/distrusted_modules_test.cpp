// The check's warnings on modules the simulator was told not to trust: which
// <Path> comes to which module, and which settings file is read.

#include "core/distrusted_modules.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/simulator_places.h"
#include "tests/support/memory_file_system.h"

namespace tavlo::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

const std::string kFolder = "/p/drive_c/users/u/AppData/Roaming/Microsoft/FSX";

std::string LaunchFile(const std::string& path, const char* root = "SimBase.Document") {
    return std::string("<") + root + ">\r\n  <Launch.Addon>\r\n    <Name>A</Name>\r\n    <Path>" +
           path + "</Path>\r\n  </Launch.Addon>\r\n</" + root + ">\r\n";
}

std::vector<std::string> Sentences(const CheckResult& result) {
    std::vector<std::string> found;
    for (const Problem& problem : result.problems) {
        if (problem.kind == ProblemKind::DistrustedModule) {
            found.push_back(FormatProblem(problem));
            EXPECT_EQ(problem.severity, Severity::Warning);
        }
    }
    return found;
}

TEST(DistrustedModules, EachPathComesToItsModuleAsTheSimulatorReadsIt) {
    struct Case {
        const char* name;
        std::string path;
        std::optional<std::string> simulatorFolder;
        std::optional<std::string> module;  // the module warned of, if any
    };
    const std::vector<Case> cases = {
        {"absolute", "C:\\FSX\\Modules\\a.dll", std::nullopt, "C:\\FSX\\Modules\\a.dll"},
        {"other letters and slashes", "c:/fsx/MODULES/A.DLL", std::nullopt, "c:/fsx/MODULES/A.DLL"},
        {"network", "\\\\server\\fsx\\b.dll", std::nullopt, "\\\\server\\fsx\\b.dll"},
        {"relative, folder known", "Modules\\a.dll", "C:\\FSX\\", "C:\\FSX\\Modules\\a.dll"},
        {"relative, folder not known", "Modules\\a.dll", std::nullopt, std::nullopt},
        {"relative to the drive's current folder", "C:a.dll", "C:\\FSX", std::nullopt},
        {"trusted", "C:\\FSX\\Modules\\t.dll", std::nullopt, std::nullopt},
        {"not judged (0)", "C:\\FSX\\Modules\\z.dll", std::nullopt, std::nullopt},
        {"not listed", "C:\\FSX\\Modules\\n.dll", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryFileSystem fs;
        fs.Put(kFolder + "/fsx.cfg",
               "[Trusted]\r\nC:\\FSX\\Modules\\a.dll.abc=-1\r\n\\\\server\\fsx\\b.dll.abc=-2\r\n"
               "C:\\FSX\\a.dll.abc=-1\r\nC:\\FSX\\Modules\\t.dll.abc=1\r\n"
               "C:\\FSX\\Modules\\z.dll.abc=0\r\n");
        SimulatorSurroundings surroundings;
        surroundings.launchFileFolder = kFolder;
        surroundings.place = &SimulatorPlaces()[0];
        surroundings.simulatorFolder = c.simulatorFolder;
        CheckResult result = CheckDllXml(LaunchFile(c.path));
        const std::size_t warnings = result.warnings;
        AddDistrustedModules(result, fs, surroundings);
        if (c.module) {
            EXPECT_THAT(
                Sentences(result),
                ElementsAre("line 4: the simulator was told not to trust \"" + *c.module +
                            "\" (fsx.cfg, line " + (c.path.starts_with("\\\\") ? "3" : "2") +
                            ") and will not load it"));
            EXPECT_EQ(result.warnings, warnings + 1);
        } else {
            EXPECT_THAT(Sentences(result), IsEmpty());
            EXPECT_EQ(result.warnings, warnings);
        }
    }
}

TEST(DistrustedModules, AnExeXmlSaysTheSimulatorWillNotStartIt) {
    MemoryFileSystem fs;
    fs.Put(kFolder + "/fsx.cfg", "[Trusted]\nC:\\Tools\\t.exe.abc=-1\n");
    SimulatorSurroundings surroundings;
    surroundings.launchFileFolder = kFolder;
    CheckResult result = CheckDllXml(LaunchFile("C:\\Tools\\t.exe"), LaunchFileKind::ExeXml);
    AddDistrustedModules(result, fs, surroundings);
    EXPECT_THAT(Sentences(result), ElementsAre("line 4: the simulator was told not to trust "
                                               "\"C:\\Tools\\t.exe\" (fsx.cfg, line 2) and will "
                                               "not start it"));
}

// The place's own settings file, or for none the first name of the table
// that exists; a place without one, no folder, an unreadable file: nothing.
TEST(DistrustedModules, TheSettingsFileOfThePlaceOrTheFirstThatExists) {
    const std::string cfg = "[Trusted]\nC:\\a.dll.abc=-1\n";
    struct Case {
        const char* name;
        const SimulatorPlace* place;
        std::vector<std::string> files;
        bool unreadable;
        std::optional<std::string> read;
    };
    const SimulatorPlace* fsx = &SimulatorPlaces()[0];
    const SimulatorPlace* msfs = nullptr;
    for (const SimulatorPlace& place : SimulatorPlaces()) {
        if (place.cfgFile.empty() && !place.dllXml) {
            msfs = &place;
            break;
        }
    }
    ASSERT_NE(msfs, nullptr);
    const std::vector<Case> cases = {
        {"FSX", fsx, {"Prepar3D.cfg", "fsx.cfg"}, false, "fsx.cfg"},
        {"FSX without its own", fsx, {"Prepar3D.cfg"}, false, std::nullopt},
        {"no place", nullptr, {"Prepar3D.cfg", "fsx_se.cfg"}, false, "fsx_se.cfg"},
        {"a place that keeps none", msfs, {"fsx.cfg"}, false, std::nullopt},
        {"unreadable", fsx, {"fsx.cfg"}, true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryFileSystem fs;
        for (const std::string& file : c.files) {
            fs.Put(kFolder + "/" + file, cfg);
            if (c.unreadable) {
                fs.FailReadOf(kFolder + "/" + file);
            }
        }
        SimulatorSurroundings surroundings;
        surroundings.launchFileFolder = kFolder;
        surroundings.place = c.place;
        CheckResult result = CheckDllXml(LaunchFile("C:\\a.dll"));
        AddDistrustedModules(result, fs, surroundings);
        if (c.read) {
            EXPECT_THAT(Sentences(result),
                        ElementsAre("line 4: the simulator was told not to trust \"C:\\a.dll\" (" +
                                    *c.read + ", line 2) and will not load it"));
        } else {
            EXPECT_THAT(Sentences(result), IsEmpty());
        }
    }
    // Without the launch file's folder nothing is read.
    MemoryFileSystem fs;
    fs.Put("/fsx.cfg", cfg);
    CheckResult result = CheckDllXml(LaunchFile("C:\\a.dll"));
    AddDistrustedModules(result, fs, SimulatorSurroundings{});
    EXPECT_THAT(Sentences(result), IsEmpty());
}

}  // namespace
}  // namespace tavlo::test
