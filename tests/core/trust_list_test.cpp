// The simulator's [Trusted] list in its settings file: which lines are read
// and their byte ranges, which module a line marks as not trusted, the file
// without one line, and which settings file lies beside a launch file.

#include "core/trust_list.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/memory_file_system.h"
#include "tests/support/temp_folder.h"

namespace tavlo::test {
namespace {

struct ExpectedLine {
    std::size_t line;
    std::string module;
    std::string key;
    std::string value;
    TrustChoice choice;
    std::string bytes;  // the line's bytes with its line end
};

void ExpectLines(const std::string& cfg, const std::vector<ExpectedLine>& expected) {
    const std::vector<TrustLine> lines = ReadTrustList(cfg);
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(expected[i].module);
        EXPECT_EQ(lines[i].line, expected[i].line);
        EXPECT_EQ(lines[i].module, expected[i].module);
        EXPECT_EQ(lines[i].key, expected[i].key);
        EXPECT_EQ(lines[i].value, expected[i].value);
        EXPECT_EQ(lines[i].choice, expected[i].choice);
        ASSERT_LE(lines[i].begin, lines[i].end);
        ASSERT_LE(lines[i].end, cfg.size());
        EXPECT_EQ(cfg.substr(lines[i].begin, lines[i].end - lines[i].begin), expected[i].bytes);
    }
}

// As the simulator writes it: CR LF, other sections before and after, a
// module twice (once in other letters and with "/"), a name beyond ASCII.
TEST(TrustList, ReadsTheTrustedSectionOfASettingsFileWithCrLf) {
    const std::string fsuipc =
        "C:\\Program Files (x86)\\Microsoft Games\\Microsoft Flight Simulator X\\Modules\\"
        "FSUIPC4.dll";
    ExpectLines(
        Fixture("trust_list_crlf.cfg"),
        {
            {6, fsuipc, "rooctoroqihwhtikitinolctiqihrnaqeqkbqcor", "1", TrustChoice::Trusted,
             fsuipc + ".rooctoroqihwhtikitinolctiqihrnaqeqkbqcor=1\r\n"},
            {7, "C:\\FSX\\Modules\\Traffic Toolbox.dll", "oqkqoebelkrwbnhiteqqnweqcbitrbkqrrlllzkr",
             "-1", TrustChoice::NotTrusted,
             "C:\\FSX\\Modules\\Traffic "
             "Toolbox.dll.oqkqoebelkrwbnhiteqqnweqcbitrbkqrrlllzkr=-1\r\n"},
            {8, "C:\\FSX\\SimObjects\\Airplanes\\PMDG 737\\panel\\PMDG_737NGX.DLL",
             "ltebqzwqbcikbrzkqbqrrckaeteziawclrehheq", "2", TrustChoice::Trusted,
             "C:\\FSX\\SimObjects\\Airplanes\\PMDG 737\\panel\\PMDG_737NGX.DLL."
             "ltebqzwqbcikbrzkqbqrrckaeteziawclrehheq=2\r\n"},
            {9, "c:/fsx/modules/traffic toolbox.dll", "oqkqoebelkrwbnhiteqqnweqcbitrbkqrrlllzkr",
             "-2", TrustChoice::NotTrusted,
             "c:/fsx/modules/traffic toolbox.dll.oqkqoebelkrwbnhiteqqnweqcbitrbkqrrlllzkr=-2\r\n"},
            {10, "C:\\FSX\\Gauges\\Caf\xe9 Radio.gau", "hbeqlzrztqakrqwtkwhlteqoaazzkrzewnnrbcrl",
             "-1", TrustChoice::NotTrusted,
             "C:\\FSX\\Gauges\\Caf\xe9 Radio.gau.hbeqlzrztqakrqwtkwhlteqoaazzkrzewnnrbcrl=-1\r\n"},
        });
}

// LF, the section's name in other letters, with blanks, and twice; lines
// that name no module (a comment, no key, a key with a digit, a file without
// an extension), values that are no answer, a NUL, and the last line
// without a line end.
TEST(TrustList, ReadsOnlyModuleLinesOfEveryTrustedSectionWithLf) {
    ExpectLines(
        Fixture("trust_list_lf.cfg"),
        {
            {8, "C:\\FSX\\Modules\\Spaced.dll", "kqrrl", "-1", TrustChoice::NotTrusted,
             "\tC:\\FSX\\Modules\\Spaced.dll.kqrrl = -1 \n"},
            {9, "C:\\FSX\\Modules\\Zero.dll", "kqrrl", "0", TrustChoice::Unknown,
             "C:\\FSX\\Modules\\Zero.dll.kqrrl=0\n"},
            {10, "C:\\FSX\\Modules\\Word.dll", "kqrrl", "no", TrustChoice::Unknown,
             "C:\\FSX\\Modules\\Word.dll.kqrrl=no\n"},
            {11, std::string("C:\\FSX\\Mod\0ules\\Nul.dll", 23), "kqrrl", "-1",
             TrustChoice::NotTrusted, std::string("C:\\FSX\\Mod\0ules\\Nul.dll.kqrrl=-1\n", 33)},
            {15, "C:\\FSX\\Modules\\Last.dll", "zzqq", "-1", TrustChoice::NotTrusted,
             "C:\\FSX\\Modules\\Last.dll.zzqq=-1"},
        });
}

TEST(TrustList, LineEndsAndMarksAroundTheLines) {
    struct Case {
        const char* name;
        std::string cfg;
        std::vector<std::string> lines;  // each module line's bytes
    };
    const std::vector<Case> cases = {
        {"lone CR", "[Trusted]\rA\\x.dll.k=-1\rB\\y.dll.k=1", {"A\\x.dll.k=-1\r", "B\\y.dll.k=1"}},
        {"CR CR LF", "[Trusted]\r\nA\\x.dll.k=-1\r\r\n", {"A\\x.dll.k=-1\r"}},
        {"byte-order mark", "\xEF\xBB\xBF[Trusted]\r\nA\\x.dll.k=1\r\n", {"A\\x.dll.k=1\r\n"}},
        {"lines before any section", "A\\x.dll.k=-1\n[Trusted]\n", {}},
        {"section without its bracket", "[Trusted\nA\\x.dll.k=-1\n", {}},
        {"empty file", "", {}},
        {"only a section", "[Trusted]", {}},
        {"empty key", "[Trusted]\nA\\x.dll.=-1\n", {}},
        {"no module", "[Trusted]\n.k=-1\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> found;
        for (const TrustLine& line : ReadTrustList(c.cfg)) {
            found.push_back(c.cfg.substr(line.begin, line.end - line.begin));
        }
        EXPECT_EQ(found, c.lines);
    }
}

TEST(TrustList, ModulePathsMatchInAnyLetterCaseWithEitherSlash) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    const Case cases[] = {
        {"C:\\FSX\\Modules\\a.dll", "C:\\FSX\\Modules\\a.dll", true},
        {"C:\\FSX\\Modules\\a.dll", "c:\\fsx\\MODULES\\A.DLL", true},
        {"C:\\FSX\\Modules\\a.dll", "C:/FSX/Modules/a.dll", true},
        {"C:\\FSX\\Caf\xe9.dll", "c:/fsx/CAF\xc9.DLL", true},
        {"C:\\FSX\\Modules\\a.dll", "C:\\FSX\\Modules\\b.dll", false},
        {"C:\\FSX\\Modules\\a.dll", "C:\\FSX\\Modules\\a.dll ", false},
        {"C:\\FSX\\Modules\\a.dll", "D:\\FSX\\Modules\\a.dll", false},
        {"", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " | " + c.b);
        EXPECT_EQ(SameModulePath(c.a, c.b), c.same);
        EXPECT_EQ(SameModulePath(c.b, c.a), c.same);
        EXPECT_EQ(FoldedModulePath(c.a) == FoldedModulePath(c.b), c.same);
    }
}

TEST(TrustList, TheFirstLineThatDoesNotTrustTheModuleIsItsDistrust) {
    const std::vector<TrustLine> lines = ReadTrustList(Fixture("trust_list_crlf.cfg"));
    struct Case {
        const char* module;
        std::optional<std::size_t> line;
    };
    const Case cases[] = {
        {"C:\\FSX\\Modules\\Traffic Toolbox.dll", 7},  // before the second line, line 9
        {"C:/FSX/MODULES/TRAFFIC TOOLBOX.DLL", 7},
        {"C:\\FSX\\Gauges\\CAF\xc9 radio.gau", 10},
        {"C:\\Program Files (x86)\\Microsoft Games\\Microsoft Flight Simulator X\\Modules\\"
         "FSUIPC4.dll",
         std::nullopt},  // trusted
        {"C:\\FSX\\SimObjects\\Airplanes\\PMDG 737\\panel\\PMDG_737NGX.DLL", std::nullopt},
        {"C:\\FSX\\Modules\\NotInTrusted.dll", std::nullopt},  // in [DISPLAY]
        {"C:\\FSX\\Modules\\Traffic Toolbox", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.module);
        const std::optional<TrustLine> distrust = DistrustOf(lines, c.module);
        ASSERT_EQ(distrust.has_value(), c.line.has_value());
        if (distrust) {
            EXPECT_EQ(distrust->line, *c.line);
            EXPECT_EQ(distrust->choice, TrustChoice::NotTrusted);
        }
    }
}

// Removing a line keeps every other byte, whatever the file's line ends.
TEST(TrustList, TheFileWithoutOneLineKeepsEveryOtherByte) {
    struct Case {
        const char* name;
        std::string cfg;
        std::string module;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"CR LF", "[A]\r\nx=1\r\n[Trusted]\r\nC:\\a.dll.k=-1\r\nC:\\b.dll.k=1\r\n[B]\r\n",
         "C:\\a.dll", "[A]\r\nx=1\r\n[Trusted]\r\nC:\\b.dll.k=1\r\n[B]\r\n"},
        {"LF", "[Trusted]\nC:\\b.dll.k=1\nC:\\a.dll.k=-1\n\n[B]\ny=2\n", "C:\\a.dll",
         "[Trusted]\nC:\\b.dll.k=1\n\n[B]\ny=2\n"},
        {"last line without a line end", "[Trusted]\r\nC:\\b.dll.k=1\r\nC:\\a.dll.k=-2",
         "C:\\a.dll", "[Trusted]\r\nC:\\b.dll.k=1\r\n"},
        {"the only line", "[Trusted]\nC:\\a.dll.k=-1", "C:\\a.dll", "[Trusted]\n"},
        {"blanks around it", "[Trusted]\n  C:\\a.dll.k = -1\t\nC:\\c.dll.k=1\n", "C:\\a.dll",
         "[Trusted]\nC:\\c.dll.k=1\n"},
        {"odd bytes kept", std::string("[Trusted]\n\x01\xff\0z\nC:\\a.dll.k=-1\n\xfe\n", 31),
         "C:\\a.dll", std::string("[Trusted]\n\x01\xff\0z\n\xfe\n", 17)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<TrustLine> distrust = DistrustOf(ReadTrustList(c.cfg), c.module);
        ASSERT_TRUE(distrust.has_value());
        EXPECT_EQ(WithoutTrustLine(c.cfg, *distrust), c.expected);
    }
}

TEST(TrustList, TheSettingsFileBesideALaunchFile) {
    const std::string roaming = "/p/drive_c/users/u/AppData/Roaming";
    struct Case {
        const char* name;
        std::string launchFile;
        std::vector<std::string> files;  // beside it
        std::optional<std::string> cfg;
    };
    const std::vector<Case> cases = {
        {"FSX",
         roaming + "/Microsoft/FSX/dll.xml",
         {"Prepar3D.cfg", "fsx.cfg"},
         roaming + "/Microsoft/FSX/fsx.cfg"},
        {"FSX, its settings file missing",
         roaming + "/Microsoft/FSX/dll.xml",
         {"Prepar3D.cfg"},
         std::nullopt},
        {"FSX, names in other letters",
         roaming + "/microsoft/fsx/exe.xml",
         {"FSX.CFG"},
         roaming + "/microsoft/fsx/FSX.CFG"},
        {"the Steam edition",
         roaming + "/Microsoft/FSX-SE/dll.xml",
         {"fsx.cfg", "fsx_se.cfg"},
         roaming + "/Microsoft/FSX-SE/fsx_se.cfg"},
        {"Prepar3D v4",
         roaming + "/Lockheed Martin/Prepar3D v4/dll.xml",
         {"Prepar3D.cfg"},
         roaming + "/Lockheed Martin/Prepar3D v4/Prepar3D.cfg"},
        {"MSFS, which keeps none",
         roaming + "/Microsoft Flight Simulator/exe.xml",
         {"fsx.cfg"},
         std::nullopt},
        {"elsewhere: the first name that exists",
         "/home/u/work/dll.xml",
         {"Prepar3D.cfg", "fsx_se.cfg"},
         "/home/u/work/fsx_se.cfg"},
        {"elsewhere: none", "/home/u/work/dll.xml", {"other.cfg"}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryFileSystem fs;
        const std::string folder = FolderOf(fs, c.launchFile);
        fs.Put(c.launchFile, "<SimBase.Document/>");
        for (const std::string& file : c.files) {
            fs.Put(folder + "/" + file, "[Trusted]\n");
        }
        EXPECT_EQ(TrustListPathFor(fs, c.launchFile), c.cfg);
    }
}

}  // namespace
}  // namespace tavlo::test
