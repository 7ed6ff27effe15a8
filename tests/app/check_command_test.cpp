#include "app/check_command.h"

#include <gtest/gtest.h>

#include "platform/native_file_system.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/temp_folder.h"

namespace tavlo {
namespace {

using test::Fixture;
using test::MemoryFileSystem;

struct CommandRun {
    int status = -1;
    std::string out;
    std::string err;
};

CommandRun Check(MemoryFileSystem& fs, const std::vector<std::string>& args) {
    CommandRun run;
    run.status = RunCheckCommand(args, fs, run.out, run.err);
    return run;
}

TEST(CheckCommandTest, DamagedFileGivesEditorLinesAndStatusOne) {
    MemoryFileSystem fs;
    fs.Put("/fsx/dll.xml", Fixture("dll_xml_damaged.xml"));
    const CommandRun run = Check(fs, {"--check", "/fsx/dll.xml"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out,
              "/fsx/dll.xml:11:2: error: the block \"PMDG Options\" that begins on line 7 has no "
              "</Launch.Addon> before the next <Launch.Addon>\n"
              "/fsx/dll.xml:12:16: error: a \"&\" that begins no entity: write it as &amp;\n"
              "/fsx/dll.xml:13:3: warning: <Disabled> holds \"No\", but the simulator "
              "understands only True or False\n"
              "/fsx/dll.xml:17:2: error: the block \"Traffic Toolbox\" stands after "
              "</SimBase.Document> on line 16, outside the root element\n");
    EXPECT_EQ(run.err, "");
}

TEST(CheckCommandTest, StatusByWhatWasFound) {
    MemoryFileSystem fs;
    fs.Put("/clean.xml", Fixture("dll_xml_clean.xml"));
    fs.Put("/warned.xml", "<SimBase.Document>\n</SimBase.Document>\n");
    fs.Put("/broken.xml", "<SimBase.Document>\r\n");
    fs.Put("/unreadable.xml", "x");
    fs.FailReadOf("/unreadable.xml");

    const CommandRun clean = Check(fs, {"--check", "/clean.xml"});
    EXPECT_EQ(clean.status, 0);
    EXPECT_EQ(clean.out, "");
    EXPECT_EQ(clean.err, "");

    const CommandRun warned = Check(fs, {"--check", "/warned.xml"});
    EXPECT_EQ(warned.status, 0);  // a note is no error
    EXPECT_EQ(warned.out,
              "/warned.xml:1:19: note: this line and 1 more end with LF alone; the simulator's "
              "files end their lines with CR LF\n");

    const CommandRun unreadable = Check(fs, {"--check", "/unreadable.xml", "/broken.xml"});
    EXPECT_EQ(unreadable.status, 2);
    EXPECT_EQ(unreadable.err, "tavlo: cannot read /unreadable.xml: Permission denied\n");
    // The readable file is still checked.
    EXPECT_EQ(unreadable.out,
              "/broken.xml:2:1: error: the element <SimBase.Document> that begins on line 1 has "
              "no </SimBase.Document> before the end of the file\n");

    // Alone, --check searches; with nowhere to search it says so.
    const CommandRun nowhere = Check(fs, {"--check"});
    EXPECT_EQ(nowhere.status, 2);
    EXPECT_EQ(nowhere.err,
              "tavlo: cannot look for launch files: no application-data folder is known\n");
    const CommandRun other = Check(fs, {"--chek", "/clean.xml"});
    EXPECT_EQ(other.status, 2);
    EXPECT_EQ(other.err, "usage: tavlo --check [FILE...]\n");
}

// --check alone: every launch file found, in the order of --list, each line
// with its file's path; the places passed over are said first; the status is
// the worst of all.
TEST(CheckCommandTest, AloneItChecksEveryFileFound) {
    MemoryFileSystem fs;
    const std::string roaming = "/u/Roaming";
    fs.Put(roaming + "/Microsoft Flight Simulator/exe.xml",
           "<SimBase.Document>\n<Filename>exe.xml</Filename>\n</SimBase.Document>\n");
    fs.Put(roaming + "/Microsoft/FSX/exe.xml", "<SimBase.Document>\r\n</SimBase.Document>\r\n");
    fs.Put(roaming + "/Microsoft/FSX/dll.xml", "<SimBase.Document>\r\n");
    LaunchFilePlaces places;
    places.folders = {KnownFolderPaths{"", roaming, "/u/Local", "/ProgramData"}};
    places.skipped = {{SkipReason::MissingLibrary, "/media/usb/SteamLibrary", ""}};

    CommandRun run;
    run.status = RunCheckCommand({"--check"}, fs, places, run.out, run.err);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out,
              "/u/Roaming/Microsoft/FSX/dll.xml:2:1: error: the element <SimBase.Document> that "
              "begins on line 1 has no </SimBase.Document> before the end of the file\n"
              "/u/Roaming/Microsoft Flight Simulator/exe.xml:1:19: note: this line and 2 more "
              "end with LF alone; the simulator's files end their lines with CR LF\n");
    EXPECT_EQ(run.err,
              "tavlo: skipped the Steam library /media/usb/SteamLibrary: it is not there (on a "
              "drive that is not mounted?)\n");

    // A file found that cannot be read: 2, and the others are still checked.
    fs.FailReadOf(roaming + "/Microsoft/FSX/exe.xml");
    run = CommandRun{};
    run.status = RunCheckCommand({"--check"}, fs, places, run.out, run.err);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.out.find("/u/Roaming/Microsoft Flight Simulator/exe.xml:1:19: note"),
              std::string::npos);
    EXPECT_NE(run.err.find("tavlo: cannot read /u/Roaming/Microsoft/FSX/exe.xml: "),
              std::string::npos);

    // Nothing found is no clean bill: 2, as for a file that cannot be read.
    MemoryFileSystem empty;
    run = CommandRun{};
    run.status = RunCheckCommand({"--check"}, empty, places, run.out, run.err);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err,
              "tavlo: skipped the Steam library /media/usb/SteamLibrary: it is not there (on a "
              "drive that is not mounted?)\n"
              "tavlo: no launch file found\n");

    // With files named, nothing is searched.
    run = CommandRun{};
    run.status = RunCheckCommand({"--check", roaming + "/Microsoft Flight Simulator/exe.xml"}, fs,
                                 places, run.out, run.err);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
}

TEST(CheckCommandTest, ExeXmlIsCheckedAsOne) {
    MemoryFileSystem fs;
    const std::string entry =
        "<SimBase.Document>\r\n<Launch.Addon><Name>A</Name><Path>p</Path>"
        "<CommandLine>-x</CommandLine></Launch.Addon>\r\n</SimBase.Document>\r\n";
    fs.Put("/fsx/EXE.xml", entry);
    fs.Put("/fsx/dll.xml", entry);
    EXPECT_EQ(Check(fs, {"--check", "/fsx/EXE.xml"}).out, "");
    EXPECT_EQ(Check(fs, {"--check", "/fsx/dll.xml"}).out,
              "/fsx/dll.xml:2:43: warning: <CommandLine> belongs in exe.xml, not in dll.xml: the "
              "simulator ignores it in the block \"A\"\n");
}

#ifndef _WIN32
// A file that cannot be held (a device without end) is a reason and status
// 2, and the files after it are still checked.
TEST(CheckCommandTest, WhatCannotBeHeldIsRefusedWithAReason) {
    test::TempFolder folder;
    folder.write("dll.xml", Fixture("dll_xml_clean.xml"));
    NativeFileSystem fs;
    CommandRun run;
    run.status =
        RunCheckCommand({"--check", "/dev/zero", folder.file("dll.xml")}, fs, run.out, run.err);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "tavlo: cannot read /dev/zero: File too large\n");
    EXPECT_EQ(run.out, "");
}
#endif

TEST(CheckCommandTest, RecognisedOnlyAsTheFirstArgument) {
    const char* check[] = {"tavlo", "--check", "dll.xml"};
    const char* other[] = {"tavlo", "dll.xml", "--check"};
    const char* alone[] = {"tavlo"};
    EXPECT_TRUE(IsCheckCommand(3, check));
    EXPECT_FALSE(IsCheckCommand(3, other));
    EXPECT_FALSE(IsCheckCommand(1, alone));
}

}  // namespace
}  // namespace tavlo
