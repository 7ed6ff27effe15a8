// tavlo --check and the simulator's trust list: a warning at the <Path> of
// each entry whose module the settings file beside the launch file does not
// trust, in a simulator's folder and elsewhere.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/check_command.h"
#include "tests/support/memory_file_system.h"

namespace tavlo {
namespace {

using test::MemoryFileSystem;

constexpr const char* kDllXml =
    "<SimBase.Document>\r\n"
    "  <Launch.Addon>\r\n"
    "    <Name>Traffic</Name>\r\n"
    "    <Path>C:\\FSX\\Modules\\Traffic.dll</Path>\r\n"
    "  </Launch.Addon>\r\n"
    "  <Launch.Addon>\r\n"
    "    <Name>Weather</Name>\r\n"
    "    <Path>C:\\FSX\\Modules\\Weather.dll</Path>\r\n"
    "  </Launch.Addon>\r\n"
    "</SimBase.Document>\r\n";
constexpr const char* kCfg =
    "[Main]\r\n"
    "C:\\FSX\\Modules\\Weather.dll.abc=-1\r\n"
    "[Trusted]\r\n"
    "C:\\FSX\\Modules\\Weather.dll.qrs=1\r\n"
    "c:/fsx/modules/traffic.dll.kqrrl=-1\r\n";

std::string Warning(const std::string& dllXml, const std::string& cfgName) {
    return dllXml + ":4:5: warning: the simulator was told not to trust " +
           "\"C:\\FSX\\Modules\\Traffic.dll\" (" + cfgName + ", line 5) and will not load it\n";
}

TEST(CheckCommandTrust, AWarningForEachModuleTheSettingsFileBesideDoesNotTrust) {
    struct Case {
        const char* name;
        std::string dllXml;
        std::vector<std::string> beside;  // settings files, each holding kCfg
        std::string out;
    };
    const std::string elsewhere = "/home/u/addons/dll.xml";
    const std::string fsxSe = "/backup/Microsoft/FSX-SE/dll.xml";
    const std::vector<Case> cases = {
        {"elsewhere, the first name of the table that is there",
         elsewhere,
         {"Prepar3D.cfg", "fsx_se.cfg"},
         Warning(elsewhere, "fsx_se.cfg")},
        {"elsewhere, no settings file", elsewhere, {"other.cfg"}, ""},
        {"the folder of FSX-SE: its own settings file only", fsxSe, {"fsx.cfg"}, ""},
        {"the folder of FSX-SE", fsxSe, {"fsx.cfg", "fsx_se.cfg"}, Warning(fsxSe, "fsx_se.cfg")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryFileSystem fs;
        fs.Put(c.dllXml, kDllXml);
        const std::string folder = c.dllXml.substr(0, c.dllXml.rfind('/'));
        for (const std::string& name : c.beside) {
            fs.Put(folder + "/" + name, kCfg);
        }
        std::string out;
        std::string err;
        EXPECT_EQ(RunCheckCommand({"--check", c.dllXml}, fs, out, err), 0);
        EXPECT_EQ(out, c.out);
        EXPECT_EQ(err, "");
        for (const std::string& name : c.beside) {
            EXPECT_EQ(fs.Get(folder + "/" + name), kCfg);  // read, never written
        }
        EXPECT_TRUE(fs.writes().empty());
    }
}

}  // namespace
}  // namespace tavlo
