#include "platform/simulator_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/environment_check.h"
#include "platform/native_file_system.h"
#include "tests/support/temp_folder.h"

namespace tavlo {
namespace {

using test::TempFolder;
namespace stdfs = std::filesystem;

TEST(NativeKindOfTest, WhatIsAtAPath) {
    TempFolder dir;
    dir.write("file.dll", "MZ");
    dir.write("folder/inner", "");
    stdfs::create_symlink("file.dll", dir.file("link.dll"));
    stdfs::create_symlink("folder", dir.file("link-folder"));
    stdfs::create_symlink("nothing", dir.file("dangling.dll"));
    ASSERT_EQ(::mkfifo(dir.file("pipe.dll").c_str(), 0600), 0);
    NativeFileSystem fs;
    const std::pair<std::string, EntryKind> cases[] = {
        {"file.dll", EntryKind::File},
        {"folder", EntryKind::Folder},
        {"link.dll", EntryKind::File},
        {"link-folder", EntryKind::Folder},
        {"dangling.dll", EntryKind::Missing},
        {"missing.dll", EntryKind::Missing},
        {"missing/below.dll", EntryKind::Missing},
        {"file.dll/below.dll", EntryKind::Missing},
        {"pipe.dll", EntryKind::Other},
    };
    for (const auto& [name, kind] : cases) {
        EXPECT_EQ(fs.KindOf(dir.file(name)), kind) << name;
    }
}

// A Wine prefix as Wine lays it out: drive c: as a link to drive_c, a
// second drive elsewhere named D: in capitals, the user's registry.
class WinePrefixTest : public ::testing::Test {
protected:
    void SetUp() override {
        prefix_ = dir_.file("pfx");
        appData_ = prefix_ + "/drive_c/users/pilot/AppData/Roaming";
        dir_.write("pfx/drive_c/Program Files/FSX/Modules/FSUIPC4.dll", "MZ");
        dir_.write("pfx/drive_c/Program Files/FSX/Empty/.keep", "");
        dir_.write("pfx/drive_c/users/pilot/AppData/Roaming/Microsoft/FSX/fsx.cfg", "");
        dir_.write("pfx/drive_c/ProgramData/Lockheed Martin/Prepar3D v4/dll.xml", "");
        dir_.write("other drive/Addons/GSX/couatl.dll", "MZ");
        stdfs::create_directories(prefix_ + "/dosdevices");
        stdfs::create_symlink("../drive_c", prefix_ + "/dosdevices/c:");
        stdfs::create_symlink(dir_.file("other drive"), prefix_ + "/dosdevices/D:");
        WriteUserReg("\"AppPath\"=\"C:\\\\Program Files\\\\FSX\\\\\"");
    }

    void WriteUserReg(const std::string& value) const {
        dir_.write(
            "pfx/user.reg",
            "WINE REGISTRY Version 2\n;; All keys relative to \\\\User\\\\S-1-5-21-0-0-0-1000\n"
            "\n#arch=win64\n\n[Software\\\\Microsoft\\\\Microsoft Games\\\\Flight "
            "Simulator\\\\10.0] 1703430002\n#time=1da3614e2b6c2a2\n" +
                value + "\n");
    }

    // The problems of a dll.xml of these Paths in the FSX folder, each as
    // "line: sentence".
    std::vector<std::string> Check(const std::vector<std::string>& paths) const {
        std::string text = "<SimBase.Document Type=\"Launch\" version=\"1,0\">\r\n";
        for (const std::string& path : paths) {
            text += "<Launch.Addon><Name>" + path + "</Name><Path>" + path +
                    "</Path></Launch.Addon>\r\n";
        }
        text += "</SimBase.Document>\r\n";
        NativeFileSystem fs;
        const std::string dllXml = appData_ + "/Microsoft/FSX/dll.xml";
        CheckResult result = CheckDllXml(text);
        const std::optional<SimulatorSurroundings> surroundings =
            SurroundingsOfLaunchFile(fs, dllXml);
        EXPECT_TRUE(surroundings.has_value());
        if (surroundings) {
            AddEnvironmentProblems(result, text, fs, *surroundings);
        }
        std::vector<std::string> lines;
        for (const Problem& problem : result.problems) {
            lines.push_back(std::to_string(problem.line) + ": " + problem.sentence);
        }
        return lines;
    }

    TempFolder dir_;
    std::string prefix_;
    std::string appData_;
};

TEST_F(WinePrefixTest, ThePlaceTheFolderAndTheDrivesOfAFileInAPrefix) {
    NativeFileSystem fs;
    const std::optional<SimulatorSurroundings> fsx =
        SurroundingsOfLaunchFile(fs, appData_ + "/Microsoft/FSX/dll.xml");
    ASSERT_TRUE(fsx.has_value());
    EXPECT_EQ(fsx->place->simulator, "FSX");
    EXPECT_EQ(fsx->launchFileFolder, appData_ + "/Microsoft/FSX");
    EXPECT_EQ(fsx->simulatorFolder, "C:\\Program Files\\FSX\\");
    EXPECT_EQ(fsx->dosDevices, prefix_ + "/dosdevices");
    EXPECT_EQ(fsx->folderLookedFor,
              "AppPath under HKEY_CURRENT_USER\\Software\\Microsoft\\Microsoft Games\\Flight "
              "Simulator\\10.0");

    // Folders in other letter cases, an exe.xml, the all-users place.
    const std::optional<SimulatorSurroundings> miscased = SurroundingsOfLaunchFile(
        fs, prefix_ + "/drive_c/users/pilot/appdata/roaming/MICROSOFT/fsx/exe.xml");
    ASSERT_TRUE(miscased.has_value());
    EXPECT_EQ(miscased->place->simulator, "FSX");
    const std::optional<SimulatorSurroundings> p3d = SurroundingsOfLaunchFile(
        fs, prefix_ + "/drive_c/ProgramData/Lockheed Martin/Prepar3D v4/dll.xml");
    ASSERT_TRUE(p3d.has_value());
    EXPECT_EQ(p3d->place->simulator, "Prepar3D v4 (all users)");
    EXPECT_FALSE(p3d->simulatorFolder.has_value());

    // A path relative to the current folder, as a command line gives it.
    const stdfs::path current = stdfs::current_path();
    stdfs::current_path(prefix_ + "/drive_c/users");
    const std::optional<SimulatorSurroundings> relative =
        SurroundingsOfLaunchFile(fs, "pilot/AppData/Roaming/Microsoft/FSX/dll.xml");
    stdfs::current_path(current);
    ASSERT_TRUE(relative.has_value());
    EXPECT_EQ(relative->place->simulator, "FSX");
    EXPECT_EQ(relative->launchFileFolder, appData_ + "/Microsoft/FSX");

    // Elsewhere: in the prefix but in no place's folder, or in no prefix.
    for (const std::string& path :
         {appData_ + "/Microsoft/FSX/backup/dll.xml", appData_ + "/dll.xml",
          prefix_ + "/drive_c/dll.xml", dir_.file("dll.xml"), std::string("dll.xml")}) {
        EXPECT_FALSE(SurroundingsOfLaunchFile(fs, path).has_value()) << path;
    }
}

TEST_F(WinePrefixTest, ModulesAreLookedForThroughThePrefixsDrives) {
    EXPECT_EQ(
        Check({"Modules\\FSUIPC4.dll", "c:\\program files\\fsx\\modules\\fsuipc4.dll",
               "d:\\addons\\GSX\\COUATL.DLL", "Modules\\gone.dll", "D:\\Addons\\gone.dll",
               "C:\\..\\..\\Program Files\\FSX\\Modules\\FSUIPC4.dll", "Empty"}),
        (std::vector<std::string>{
            "5: the file \"C:\\Program Files\\FSX\\Modules\\gone.dll\" that the block "
            "\"Modules\\gone.dll\" names does not exist, so the simulator cannot load it",
            "6: the file \"D:\\Addons\\gone.dll\" that the block \"D:\\Addons\\gone.dll\" names "
            "does not exist, so the simulator cannot load it",
            "8: the <Path> of the block \"Empty\", \"C:\\Program Files\\FSX\\Empty\", is a folder: "
            "it must name the module's file"}));
}

TEST_F(WinePrefixTest, WithoutTheFolderInTheRegistryRelativePathsAreNotJudged) {
    const std::vector<std::string> note = {
        "2: the simulator's folder is not known (the registry has no AppPath under "
        "HKEY_CURRENT_USER\\Software\\Microsoft\\Microsoft Games\\Flight Simulator\\10.0), so "
        "the <Path> of this block, which is relative to it, is not checked",
        "3: the file \"C:\\gone.dll\" that the block \"C:\\gone.dll\" names does not exist, so the "
        "simulator cannot load it"};
    const std::vector<std::string> paths = {"Modules\\gone.dll", "C:\\gone.dll"};
    // The value empty, of another type, missing; the key's file damaged,
    // missing, a folder or a pipe in its place.
    for (const std::string& value :
         {std::string("\"AppPath\"=\"\""), std::string("\"AppPath\"=dword:00000001"),
          std::string("\"Other\"=\"C:\\\\FSX\""), std::string("\"AppPath\"=\"C:\\\\FSX")}) {
        WriteUserReg(value);
        EXPECT_EQ(Check(paths), note) << value;
    }
    stdfs::remove(prefix_ + "/user.reg");
    EXPECT_EQ(Check(paths), note);
    stdfs::create_directory(prefix_ + "/user.reg");
    EXPECT_EQ(Check(paths), note);
    // A pipe, which a read would wait on for ever.
    stdfs::remove(prefix_ + "/user.reg");
    ASSERT_EQ(::mkfifo((prefix_ + "/user.reg").c_str(), 0600), 0);
    EXPECT_EQ(Check(paths), note);
}

// The prefix's registry is read, never written.
TEST_F(WinePrefixTest, TheRegistryFilesStayAsTheyWere) {
    const std::string before = dir_.read("pfx/user.reg");
    const auto time = stdfs::last_write_time(prefix_ + "/user.reg");
    Check({"Modules\\gone.dll"});
    EXPECT_EQ(dir_.read("pfx/user.reg"), before);
    EXPECT_EQ(stdfs::last_write_time(prefix_ + "/user.reg"), time);
    EXPECT_FALSE(dir_.exists("pfx/system.reg"));
}

}  // namespace
}  // namespace tavlo
