#include "app/list_command.h"

#include <gtest/gtest.h>

#include "tests/support/memory_file_system.h"

namespace tavlo {
namespace {

using test::MemoryFileSystem;

struct ListRun {
    int status = -1;
    std::string out;
    std::string err;
};

ListRun List(MemoryFileSystem& fs, const std::vector<KnownFolderPaths>& roots,
             const std::vector<std::string>& args = {"--list"}) {
    ListRun run;
    run.status = RunListCommand(args, fs, roots, run.out, run.err);
    return run;
}

const KnownFolderPaths kMachine = {"", "/u/Roaming", "/u/Local", "/ProgramData"};

TEST(ListCommandTest, OneLinePerFileFoundAndStatusZero) {
    MemoryFileSystem fs;
    fs.Put("/u/Local/Packages/Microsoft.Limitless_8wekyb3d8bbwe/LocalCache/exe.xml", "");
    fs.Put("/u/Roaming/Microsoft/FSX/dll.xml", "");
    fs.Put("/u/Roaming/Microsoft/FSX/exe.xml", "");
    fs.Put("/ProgramData/Lockheed Martin/Prepar3D v5/dll.xml", "");
    const ListRun run = List(fs, {kMachine});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out,
              "FSX\tdll.xml\t/u/Roaming/Microsoft/FSX/dll.xml\n"
              "FSX\texe.xml\t/u/Roaming/Microsoft/FSX/exe.xml\n"
              "Prepar3D v5 (all users)\tdll.xml\t/ProgramData/Lockheed Martin/Prepar3D v5/dll.xml\n"
              "MSFS 2024 (Store)\texe.xml\t"
              "/u/Local/Packages/Microsoft.Limitless_8wekyb3d8bbwe/LocalCache/exe.xml\n");
    EXPECT_EQ(run.err, "");
}

TEST(ListCommandTest, NothingFoundIsStatusOne) {
    MemoryFileSystem fs;
    fs.Put("/u/Roaming/Microsoft/FSX/fsx.cfg", "");
    fs.Put("/u/Roaming/Microsoft/FSX/dll.xml.orig", "");
    const ListRun run = List(fs, {kMachine});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "tavlo: no launch file found\n");
}

TEST(ListCommandTest, NoFolderToLookInOrOtherArgumentsIsStatusTwo) {
    MemoryFileSystem fs;
    fs.Put("/Microsoft/FSX/dll.xml", "");
    const struct {
        const char* label;
        std::vector<KnownFolderPaths> roots;
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {"no prefix at all",
         {},
         {"--list"},
         "tavlo: cannot look for launch files: no "
         "application-data folder is known\n"},
        {"a prefix whose folders are all unknown",
         {KnownFolderPaths{"/p", "", "", ""}},
         {"--list"},
         "tavlo: cannot look for launch files: no application-data folder is known\n"},
        {"a file after it", {kMachine}, {"--list", "dll.xml"}, "usage: tavlo --list\n"},
    };
    for (const auto& c : cases) {
        const ListRun run = List(fs, c.roots, c.args);
        EXPECT_EQ(run.status, 2) << c.label;
        EXPECT_EQ(run.out, "") << c.label;
        EXPECT_EQ(run.err, c.err) << c.label;
    }
}

// Each place passed over on the way is one line on standard error, before
// the files; the exit status is the files'.
TEST(ListCommandTest, EveryPlacePassedOverIsSaid) {
    MemoryFileSystem fs;
    fs.Put("/u/Roaming/Microsoft/FSX/dll.xml", "");
    LaunchFilePlaces places;
    places.folders = {kMachine};
    places.skipped = {
        {SkipReason::UnreadableLibraryList, "/s/steamapps/libraryfolders.vdf", "Permission denied"},
        {SkipReason::DamagedLibraryList, "/f/steamapps/libraryfolders.vdf", ""},
        {SkipReason::MissingLibrary, "/media/usb/SteamLibrary", ""},
        {SkipReason::DanglingLink, "/s/steamapps/compatdata/314160/pfx", ""},
        {SkipReason::LinkLoop, "/mnt/loop", ""},
        {SkipReason::UnreadableFolder, "/root/steam", "Permission denied"},
    };
    ListRun run;
    run.status = RunListCommand({"--list"}, fs, places, run.out, run.err);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "FSX\tdll.xml\t/u/Roaming/Microsoft/FSX/dll.xml\n");
    EXPECT_EQ(run.err,
              "tavlo: skipped Steam's list of libraries /s/steamapps/libraryfolders.vdf: "
              "Permission denied\n"
              "tavlo: Steam's list of libraries /f/steamapps/libraryfolders.vdf is damaged: only "
              "the libraries before the damage are searched\n"
              "tavlo: skipped the Steam library /media/usb/SteamLibrary: it is not there (on a "
              "drive that is not mounted?)\n"
              "tavlo: skipped /s/steamapps/compatdata/314160/pfx: it is a link to nothing\n"
              "tavlo: skipped /mnt/loop: it is a loop of links\n"
              "tavlo: skipped /root/steam: Permission denied\n");

    fs.Remove("/u/Roaming/Microsoft/FSX/dll.xml");
    places.skipped.resize(1);
    run = ListRun{};
    run.status = RunListCommand({"--list"}, fs, places, run.out, run.err);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "tavlo: skipped Steam's list of libraries /s/steamapps/libraryfolders.vdf: "
              "Permission denied\n"
              "tavlo: no launch file found\n");
}

TEST(ListCommandTest, IsListCommandReadsTheFirstArgumentOnly) {
    const char* list[] = {"tavlo", "--list"};
    const char* later[] = {"tavlo", "--check", "--list"};
    const char* alone[] = {"tavlo"};
    EXPECT_TRUE(IsListCommand(2, list));
    EXPECT_FALSE(IsListCommand(3, later));
    EXPECT_FALSE(IsListCommand(1, alone));
}

}  // namespace
}  // namespace tavlo
