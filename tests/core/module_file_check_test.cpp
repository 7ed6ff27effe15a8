#include "core/module_file_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/environment_check.h"
#include "core/module_path.h"
#include "tests/support/memory_file_system.h"

namespace tavlo {
namespace {

using test::MemoryFileSystem;

// A dll.xml (or exe.xml) of one block per Path, each block with a field the
// check does not know, CR LF line ends.
std::string LaunchFile(const std::vector<std::string>& paths, bool exe = false) {
    std::string text =
        "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n"
        "<SimBase.Document Type=\"Launch\" version=\"1,0\">\r\n";
    if (exe) {
        text += "\t<Filename>exe.xml</Filename>\r\n";
    }
    for (std::size_t i = 0; i < paths.size(); ++i) {
        // dll.xml's entries name their start function; exe.xml's have none.
        text += "\t<Launch.Addon>\r\n\t\t<Name>Add-on " + std::to_string(i + 1) +
                "</Name>\r\n\t\t<Path>" + paths[i] + "</Path>\r\n" +
                (exe ? "" : "\t\t<DllStartName>Start</DllStartName>\r\n") + "\t</Launch.Addon>\r\n";
    }
    return text + "</SimBase.Document>\r\n";
}

// Each problem as "line:column severity: sentence".
std::vector<std::string> Lines(const CheckResult& result) {
    std::vector<std::string> lines;
    for (const Problem& problem : result.problems) {
        lines.push_back(std::to_string(problem.line) + ":" + std::to_string(problem.column) + " " +
                        std::string(SeverityName(problem.severity)) + ": " + problem.sentence);
    }
    return lines;
}

// The line of the nth block's <Path> (from 1) in LaunchFile without a
// <Filename>: 3 lines of header and root, 5 to a block, Path its third.
std::string At(int block) {
    return std::to_string(3 + 5 * (block - 1) + 2) + ":3 ";
}

// A Wine prefix in memory: the drive c: with the simulator and an add-on,
// the drive d: (a second letter) with another.
const std::string kDos = "/pfx/dosdevices";
MemoryFileSystem WineMachine() {
    MemoryFileSystem fs;
    fs.Put(kDos + "/c:/FSX/Modules/FSUIPC4.dll", "MZ");
    fs.Put(kDos + "/c:/FSX/fsx.exe", "MZ");
    fs.Put(kDos + "/c:/Addons/Tool/tool.exe", "MZ");
    fs.CreateFolders(kDos + "/c:/FSX/Empty");
    fs.Put(kDos + "/d:/Sim Add-ons/GSX/couatl.dll", "MZ");
    return fs;
}

SimulatorSurroundings Wine(std::optional<std::string> folder = "C:\\FSX\\") {
    SimulatorSurroundings s;
    s.simulatorFolder = std::move(folder);
    s.folderLookedFor =
        "AppPath under HKEY_CURRENT_USER\\Software\\Microsoft\\Microsoft Games\\Flight "
        "Simulator\\10.0";
    s.dosDevices = kDos;
    s.located = true;
    return s;
}

struct ModuleCase {
    const char* label;
    std::vector<std::string> paths;
    std::optional<std::string> simulatorFolder;
    std::vector<std::string> expected;
};

TEST(ModuleFileCheckTest, JudgesEachPathWhereTheSimulatorLooks) {
    const std::string missing = " names does not exist, so the simulator cannot load it";
    const ModuleCase cases[] = {
        {"absolute and relative paths that are there",
         {"C:\\FSX\\Modules\\FSUIPC4.dll", "Modules\\FSUIPC4.dll",
          "d:\\Sim Add-ons\\GSX\\couatl.dll"},
         "C:\\FSX\\",
         {}},
        {"letters in other cases, forward slashes, . and ..",
         {"c:\\fsx\\MODULES\\fsuipc4.DLL", "C:/FSX/Modules/FSUIPC4.dll",
          "D:\\SIM ADD-ONS\\gsx\\Couatl.dll", "..\\FSX\\.\\Modules\\FSUIPC4.dll",
          "C:\\..\\..\\FSX\\Modules\\FSUIPC4.dll"},
         "C:\\FSX",
         {}},
        {"missing, absolute on both drives and relative",
         {"C:\\Gone\\gone.dll", "D:\\Sim Add-ons\\GSX\\gone.dll", "Modules\\gone.dll"},
         "C:\\FSX\\",
         {At(1) + "warning: the file \"C:\\Gone\\gone.dll\" that the block \"Add-on 1\"" + missing,
          At(2) +
              "warning: the file \"D:\\Sim Add-ons\\GSX\\gone.dll\" that the block \"Add-on 2\"" +
              missing,
          At(3) + "warning: the file \"C:\\FSX\\Modules\\gone.dll\" that the block \"Add-on 3\"" +
              missing}},
        {"a drive that the prefix does not have",
         {"E:\\FSUIPC4.dll"},
         "C:\\FSX\\",
         {At(1) + "warning: the file \"E:\\FSUIPC4.dll\" that the block \"Add-on 1\"" + missing}},
        {"folders",
         {"C:\\FSX\\Modules", "Empty\\", "C:\\"},
         "C:\\FSX\\",
         {At(1) + "warning: the <Path> of the block \"Add-on 1\", \"C:\\FSX\\Modules\", is a "
                  "folder: it must name the module's file",
          At(2) + "warning: the <Path> of the block \"Add-on 2\", \"C:\\FSX\\Empty\\\", is a "
                  "folder: it must name the module's file",
          At(3) + "warning: the <Path> of the block \"Add-on 3\", \"C:\\\", is a folder: it must "
                  "name the module's file"}},
        {"a program in dll.xml: the kind alone is said when it is there",
         {"C:\\Addons\\Tool\\tool.exe", "fsx.exe", "C:\\Addons\\gone.exe"},
         "C:\\FSX\\",
         {At(1) +
              "warning: the block \"Add-on 1\" names the program \"C:\\Addons\\Tool\\tool.exe\", "
              "but the simulator only loads DLLs from dll.xml: a program belongs in exe.xml",
          At(2) + "warning: the block \"Add-on 2\" names the program \"fsx.exe\", but the "
                  "simulator only loads DLLs from dll.xml: a program belongs in exe.xml",
          At(3) + "warning: the block \"Add-on 3\" names the program \"C:\\Addons\\gone.exe\", but "
                  "the simulator only loads DLLs from dll.xml: a program belongs in exe.xml",
          At(3) + "warning: the file \"C:\\Addons\\gone.exe\" that the block \"Add-on 3\"" +
              missing}},
        {"relative paths without the simulator's folder: one note, absolute ones judged",
         {"C:\\Gone\\gone.dll", "Modules\\FSUIPC4.dll", "Modules\\gone.dll", "gone.dll"},
         std::nullopt,
         {At(1) + "warning: the file \"C:\\Gone\\gone.dll\" that the block \"Add-on 1\"" + missing,
          At(2) + "note: the simulator's folder is not known (the registry has no AppPath under "
                  "HKEY_CURRENT_USER\\Software\\Microsoft\\Microsoft Games\\Flight "
                  "Simulator\\10.0), so the <Path> of this block and 2 more, which are relative "
                  "to it, are not checked"}},
        {"paths whose place nothing tells, and UNC paths under Wine, are not judged",
         {"C:gone.dll", "\\gone.dll", "\\\\server\\share\\gone.dll", "\\\\?\\C:\\gone.dll"},
         "C:\\FSX\\",
         {}},
    };
    for (const ModuleCase& c : cases) {
        SCOPED_TRACE(c.label);
        MemoryFileSystem fs = WineMachine();
        const std::string bytes = LaunchFile(c.paths);
        CheckResult result = CheckDllXml(bytes);
        AddEnvironmentProblems(result, bytes, fs, Wine(c.simulatorFolder));
        EXPECT_EQ(Lines(result), c.expected);
        std::size_t warnings = 0;
        std::size_t notes = 0;
        for (const Problem& problem : result.problems) {
            warnings += problem.severity == Severity::Warning ? 1 : 0;
            notes += problem.severity == Severity::Note ? 1 : 0;
        }
        EXPECT_EQ(result.warnings, warnings);
        EXPECT_EQ(result.notes, notes);
        EXPECT_EQ(result.errors, 0u);
    }
}

// A file system of Windows paths.
class BackslashFileSystem : public MemoryFileSystem {
public:
    char Separator() const override { return '\\'; }
};

TEST(ModuleFileCheckTest, WindowsPathsGoToTheFileSystemAsTheyAre) {
    BackslashFileSystem fs;
    fs.Put("C:\\FSX\\Modules\\FSUIPC4.dll", "MZ");
    fs.Put("\\\\nas\\sim\\couatl.dll", "MZ");
    SimulatorSurroundings windows;
    windows.simulatorFolder = "C:\\FSX";
    windows.located = true;
    const std::string bytes =
        LaunchFile({"Modules\\FSUIPC4.dll", "\\\\nas\\sim\\couatl.dll", "\\\\nas\\sim\\gone.dll"});
    CheckResult result = CheckDllXml(bytes);
    AddEnvironmentProblems(result, bytes, fs, windows);
    EXPECT_EQ(Lines(result),
              (std::vector<std::string>{
                  At(3) + "warning: the file \"\\\\nas\\sim\\gone.dll\" that the block \"Add-on "
                          "3\" names does not exist, so the simulator cannot load it"}));

    // Surroundings this system did not work out judge nothing, and no note
    // says the folder is unknown; a file system of other paths, without
    // the prefix's drives, takes no Windows path.
    for (const bool backslashes : {true, false}) {
        BackslashFileSystem windowsFiles;
        MemoryFileSystem otherFiles;
        FileSystem& files = backslashes ? static_cast<FileSystem&>(windowsFiles) : otherFiles;
        SimulatorSurroundings unknown;
        unknown.dosDevices = backslashes ? "" : kDos;
        CheckResult plain = CheckDllXml(bytes);
        const std::size_t before = plain.problems.size();
        AddEnvironmentProblems(plain, bytes, files, unknown);
        EXPECT_EQ(plain.problems.size(), before);
    }
    MemoryFileSystem other;
    EXPECT_FALSE(HostPathOf(other, "", "C:\\FSX\\a.dll"));
}

TEST(ModuleFileCheckTest, ExeXmlWantsProgramsAndSaysStart) {
    MemoryFileSystem fs = WineMachine();
    const std::string bytes =
        LaunchFile({"C:\\FSX\\Modules\\FSUIPC4.dll", "C:\\Addons\\Tool\\gone.exe"}, true);
    CheckResult result = CheckDllXml(bytes);
    ASSERT_EQ(result.checkedAs, LaunchFileKind::ExeXml);
    AddEnvironmentProblems(result, bytes, fs, Wine());
    // One line more before the blocks: the <Filename>.
    EXPECT_EQ(Lines(result),
              (std::vector<std::string>{
                  "6:3 warning: the block \"Add-on 1\" names the DLL "
                  "\"C:\\FSX\\Modules\\FSUIPC4.dll\", but the simulator only starts programs "
                  "from exe.xml: a DLL belongs in dll.xml",
                  "10:3 warning: the file \"C:\\Addons\\Tool\\gone.exe\" that the block \"Add-on "
                  "2\" names does not exist, so the simulator cannot start it"}));
}

// The problems of the surroundings stand among the check's own in file
// order, and past the listed ones they are counted in the closing note.
TEST(ModuleFileCheckTest, ProblemsLandInFileOrderAndWithinTheList) {
    MemoryFileSystem fs = WineMachine();
    std::string bytes = LaunchFile({"C:\\Gone\\a.dll", "C:\\FSX\\Modules\\FSUIPC4.dll"});
    // A value the simulator does not understand in the second block, after
    // the first block's Path.
    bytes.replace(
        bytes.find("<DllStartName>Start</DllStartName>\r\n\t</Launch.Addon>\r\n\t<Launch"), 0,
        "<Disabled>Maybe</Disabled>");
    CheckResult result = CheckDllXml(bytes);
    AddEnvironmentProblems(result, bytes, fs, Wine());
    ASSERT_EQ(result.problems.size(), 2u);
    EXPECT_EQ(result.problems[0].kind, ProblemKind::ModuleMissing);
    EXPECT_EQ(result.problems[1].kind, ProblemKind::BadSwitchValue);
    EXPECT_EQ(bytes.compare(result.problems[0].offset, 6, "<Path>"), 0);

    // A file of more problems than the list holds: a missing module past
    // its end is counted, and the note says how many more there are.
    std::vector<std::string> paths(kMaxListedProblems + 1, "C:\\Gone\\a.dll");
    const std::string many = LaunchFile(paths);
    CheckResult full = CheckDllXml(many);
    AddEnvironmentProblems(full, many, fs, Wine());
    ASSERT_EQ(full.problems.size(), kMaxListedProblems + 1);
    EXPECT_EQ(full.warnings, kMaxListedProblems + 1);
    EXPECT_EQ(full.problems.back().kind, ProblemKind::MoreProblems);
    EXPECT_EQ(full.problems.back().sentence,
              "the check lists only the first 1000 problems of this dll.xml; 1 more were found");
    EXPECT_EQ(full.problems[kMaxListedProblems - 1].kind, ProblemKind::ModuleMissing);
}

// Many entries in one folder: the folder is listed once for all of their
// names, not once for each name it does not hold as written.
TEST(ModuleFileCheckTest, AFolderIsListedOnceForAllItsEntries) {
    MemoryFileSystem fs = WineMachine();
    std::vector<std::string> paths;
    for (int i = 0; i < 50; ++i) {
        paths.push_back("Modules\\gone" + std::to_string(i) + ".dll");
        paths.push_back("C:\\fsx\\MODULES\\fsuipc4.DLL");
    }
    const std::string bytes = LaunchFile(paths);
    CheckResult result = CheckDllXml(bytes);
    const int before = fs.listings();
    AddEnvironmentProblems(result, bytes, fs, Wine());
    EXPECT_EQ(result.warnings, 50u);
    // The folder of the modules, and the two names matched in other
    // letters on the way to it (fsx, MODULES).
    EXPECT_LE(fs.listings() - before, 3);
}

TEST(ModulePathTest, FormsOfPaths) {
    const std::pair<const char*, ModulePathForm> cases[] = {
        {"C:\\FSX\\a.dll", ModulePathForm::Absolute},
        {"z:/home/a.dll", ModulePathForm::Absolute},
        {"\\\\server\\share\\a.dll", ModulePathForm::Unc},
        {"//server/share/a.dll", ModulePathForm::Unc},
        {"Modules\\a.dll", ModulePathForm::Relative},
        {"a.dll", ModulePathForm::Relative},
        {"..\\a.dll", ModulePathForm::Relative},
        {"C:a.dll", ModulePathForm::Unknown},
        {"\\a.dll", ModulePathForm::Unknown},
        {"\\\\?\\C:\\a.dll", ModulePathForm::Unknown},
        {"\\\\.\\pipe\\a", ModulePathForm::Unknown},
        {"1:\\a.dll", ModulePathForm::Relative},
    };
    for (const auto& [path, form] : cases) {
        EXPECT_EQ(FormOfModulePath(path), form) << path;
    }
    EXPECT_EQ(JoinWindowsPath("C:\\FSX\\", "Modules\\a.dll"), "C:\\FSX\\Modules\\a.dll");
    EXPECT_EQ(JoinWindowsPath("C:\\FSX", "a.dll"), "C:\\FSX\\a.dll");
}

}  // namespace
}  // namespace tavlo

namespace tavlo {
namespace {

// The check keeps each block's first <Path> with text and where it begins,
// and says when it names a module of the other kind, on any machine.
TEST(ModuleKindTest, TheCheckKnowsEachPathAndItsKind) {
    struct KindCase {
        const char* label;
        std::string bytes;
        std::vector<std::string> paths;  // each block's path, "" for none
        std::vector<ProblemKind> kinds;
    };
    const std::string head = "<SimBase.Document Type=\"Launch\" version=\"1,0\">\r\n";
    const KindCase cases[] = {
        {"trimmed, entities resolved, letters in any case",
         head + "<Launch.Addon><Name>A</Name><Path> C:\\A &amp; B\\tool.EXE\r\n</Path>"
                "</Launch.Addon>\r\n</SimBase.Document>\r\n",
         {"C:\\A & B\\tool.EXE"},
         {ProblemKind::WrongModuleKind}},
        {"the first Path with text counts",
         head + "<Launch.Addon><Name>A</Name><Path></Path><Path>a.dll</Path><Path>b.exe</Path>"
                "</Launch.Addon>\r\n</SimBase.Document>\r\n",
         {"a.dll"},
         {}},
        {"an extension alone, or one in the middle, is no module's",
         head + "<Launch.Addon><Name>A</Name><Path>.exe</Path></Launch.Addon>\r\n"
                "<Launch.Addon><Name>B</Name><Path>C:\\x.exe\\a.dll</Path></Launch.Addon>\r\n"
                "<Launch.Addon><Name>C</Name><Path>C:\\a.exe.bak</Path></Launch.Addon>\r\n"
                "</SimBase.Document>\r\n",
         {".exe", "C:\\x.exe\\a.dll", "C:\\a.exe.bak"},
         {}},
        {"an exe.xml by its <Filename> after the blocks: a DLL is the wrong kind",
         head + "<Launch.Addon><Name>A</Name><Path>a.dll</Path></Launch.Addon>\r\n"
                "<Launch.Addon><Name>B</Name><Path>b.exe</Path></Launch.Addon>\r\n"
                "<Filename>exe.xml</Filename>\r\n</SimBase.Document>\r\n",
         {"a.dll", "b.exe"},
         {ProblemKind::WrongModuleKind}},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.label);
        const CheckResult result = CheckDllXml(c.bytes);
        std::vector<std::string> paths;
        for (const AddonBlock& block : result.blocks) {
            paths.push_back(block.path);
            if (block.hasPath) {
                EXPECT_EQ(c.bytes.compare(block.pathAt, 6, "<Path>"), 0);
            }
        }
        EXPECT_EQ(paths, c.paths);
        std::vector<ProblemKind> kinds;
        for (const Problem& problem : result.problems) {
            kinds.push_back(problem.kind);
        }
        EXPECT_EQ(kinds, c.kinds);
    }
}

// In a UTF-16 file the Path's place counts the file's bytes, as the
// problems' do: its column is that of the warning at it.
TEST(ModuleKindTest, PlaceOfThePathInAUtf16File) {
    const std::string text =
        "<SimBase.Document>\r\n\t<Launch.Addon><Name>A</Name>\r\n\t\t<Path>a.exe</Path>"
        "</Launch.Addon>\r\n</SimBase.Document>\r\n";
    std::string utf16 = "\xFF\xFE";
    for (const char c : text) {
        utf16 += c;
        utf16 += '\0';
    }
    const CheckResult result = CheckDllXml(utf16);
    ASSERT_EQ(result.blocks.size(), 1u);
    const AddonBlock& block = result.blocks[0];
    EXPECT_EQ(block.pathLine, 3u);
    EXPECT_EQ(block.pathColumn, 5u);  // two TABs of two bytes each before it
    EXPECT_EQ(utf16.substr(block.pathAt, 4), std::string("<\0P\0", 4));
    const Problem* wrongKind = nullptr;
    for (const Problem& problem : result.problems) {
        if (problem.kind == ProblemKind::WrongModuleKind) {
            wrongKind = &problem;
        }
    }
    ASSERT_NE(wrongKind, nullptr);
    EXPECT_EQ(wrongKind->line, 3u);
    EXPECT_EQ(wrongKind->column, 5u);
    EXPECT_EQ(wrongKind->offset, block.pathAt);
}

}  // namespace
}  // namespace tavlo
