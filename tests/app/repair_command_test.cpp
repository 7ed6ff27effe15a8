#include "app/repair_command.h"

#include <gtest/gtest.h>

#include <string_view>

#include "core/assembly.h"
#include "core/dll_xml_repair.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/temp_folder.h"

namespace tavlo {
namespace {

using test::Fixture;
using test::MemoryFileSystem;

struct CommandRun {
    int status = -1;
    RepairCommandOutput output;
};

bool SamePath(const std::string& a, const std::string& b) {
    return a == b;
}

CommandRun Repair(MemoryFileSystem& fs, const std::vector<std::string>& args,
                  const SameFileTest& sameFile = SamePath) {
    CommandRun run;
    run.status = RunRepairCommand(args, fs, sameFile, run.output);
    return run;
}

// dll_xml_left_out.xml without its block "Broken Path" (lines 12 to 15): what
// a repair that leaves that block out writes, every other byte as it was.
std::string LeftOutRepaired() {
    std::string text = Fixture("dll_xml_left_out.xml");
    const std::size_t begin = text.find("\t<Launch.Addon>\r\n\t\t<Name>Broken Path");
    const std::string end = "</Launch.Addon>\r\n";
    const std::size_t stop = text.find(end, begin) + end.size();
    text.erase(begin, stop - begin);
    return text;
}

TEST(RepairCommandTest, StatusTextAndChangesByWhatTheFileHolds) {
    const std::string leftOutError =
        "/fsx/left.xml:12: note: the block \"Broken Path\" could not be recovered and is left "
        "out (line 15: the element <Path> that begins on line 14 has no </Path> before "
        "</Launch.Addon>)\n";
    struct Case {
        const char* what;
        std::string path;
        int status;
        std::string text;
        std::string err;
    };
    const Case cases[] = {
        {"a clean file comes back byte for byte", "/fsx/dll.xml", 0, Fixture("dll_xml_clean.xml"),
         ""},
        // The block with a field the simulator does not know is kept whole.
        {"a block that cannot be mended is left out and named", "/fsx/left.xml", 1,
         LeftOutRepaired(), leftOutError},
        {"an unreadable file", "/fsx/locked.xml", 2, "",
         "tavlo: cannot read /fsx/locked.xml: Permission denied\n"},
        {"a missing file", "/fsx/none.xml", 2, "",
         "tavlo: cannot read /fsx/none.xml: No such file or directory\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryFileSystem fs;
        fs.Put("/fsx/dll.xml", Fixture("dll_xml_clean.xml"));
        fs.Put("/fsx/left.xml", Fixture("dll_xml_left_out.xml"));
        fs.Put("/fsx/locked.xml", Fixture("dll_xml_clean.xml"));
        fs.FailReadOf("/fsx/locked.xml");
        const CommandRun run = Repair(fs, {"--repair", c.path});
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.output.text, c.text);
        EXPECT_EQ(run.output.err, c.err);
        EXPECT_TRUE(fs.writes().empty());
    }
}

// Every change but a block kept as it was is a line of its own, with the
// line it is about.
TEST(RepairCommandTest, EachMendIsALineInTheFormOfTheCheck) {
    MemoryFileSystem fs;
    fs.Put("/fsx/dll.xml", Fixture("dll_xml_damaged.xml"));
    const CommandRun run = Repair(fs, {"--repair", "/fsx/dll.xml"});
    EXPECT_NE(run.output.err.find("/fsx/dll.xml:11: note: the block \"FSUIPC & WideFS\" is kept, "
                                  "with its bare \"&\" written as &amp;\n"),
              std::string::npos)
        << run.output.err;
    EXPECT_EQ(run.output.err.find("Traffic Toolbox"), std::string::npos) << run.output.err;
    EXPECT_NE(run.output.text.find("<Name>FSUIPC &amp; WideFS</Name>"), std::string::npos);
}

// A name holding a NUL and a terminal's escape sequence (ESC ] 0 ; ... BEL
// sets the terminal's title): the change line shows those bytes as escapes,
// so it stays whole and the terminal runs nothing of the file.
TEST(RepairCommandTest, ControlBytesOfTheFileReachTheTerminalAsEscapes) {
    MemoryFileSystem fs;
    fs.Put("/fsx/dll.xml", Fixture("dll_xml_control_bytes.xml"));
    const CommandRun run = Repair(fs, {"--repair", "/fsx/dll.xml"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output.err,
              "/fsx/dll.xml:7: note: the block \"Al\\0pha\\x1B]0;owned\\x07\" could not be "
              "recovered and is left out (line 10: the block \"Al pha ]0;owned \" that begins on "
              "line 7 has no </Launch.Addon> before </SimBase.Document>)\n");
}

TEST(RepairCommandTest, OutputFileIsWrittenAndTheInputLeftAsItWas) {
    MemoryFileSystem fs;
    fs.Put("/fsx/left.xml", Fixture("dll_xml_left_out.xml"));
    const CommandRun run = Repair(fs, {"--repair", "/fsx/left.xml", "-o", "/out/dll.xml"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output.text, "");
    EXPECT_NE(run.output.err.find("\"Broken Path\""), std::string::npos);
    EXPECT_EQ(fs.Get("/out/dll.xml"), LeftOutRepaired());
    EXPECT_EQ(fs.Get("/fsx/left.xml"), Fixture("dll_xml_left_out.xml"));
    EXPECT_EQ(fs.writes(), std::vector<std::string>{"/out/dll.xml"});
}

// A write that a crash (kill -9) cut short leaves its temporary file beside
// OUT; the next write into that folder removes such leftovers first, as the
// window does for its own folders. Output to the terminal writes no file and
// cleans nothing.
TEST(RepairCommandTest, WritingOutRemovesLeftoversOfCrashedWritesInItsFolder) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::vector<std::string> cleaned;
    };
    const Case cases[] = {
        {"another file", {"--repair", "/fsx/dll.xml", "-o", "/out/dll.xml"}, {"/out"}},
        {"in place", {"--repair", "/fsx/dll.xml", "-o", "/fsx/dll.xml"}, {"/fsx"}},
        {"a file of the root folder", {"--repair", "/fsx/dll.xml", "-o", "/dll.xml"}, {"/"}},
        {"a name without a folder", {"--repair", "/fsx/dll.xml", "-o", "dll.xml"}, {""}},
        {"standard output", {"--repair", "/fsx/dll.xml"}, {}},
        {"a file that cannot be read", {"--repair", "/fsx/none.xml", "-o", "/out/dll.xml"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryFileSystem fs;
        fs.Put("/fsx/dll.xml", Fixture("dll_xml_damaged.xml"));
        Repair(fs, c.args);
        EXPECT_EQ(fs.cleanedFolders(), c.cleaned);
    }
}

// OUT naming the input, under any spelling the file system takes for it:
// the backup first, then the repaired text; a later repair keeps the backup.
TEST(RepairCommandTest, RepairInPlaceMakesTheBackupOnceFirst) {
    MemoryFileSystem fs;
    const std::string original = Fixture("dll_xml_left_out.xml");
    fs.Put("/fsx/dll.xml", original);
    auto sameFile = [](const std::string& a, const std::string& b) {
        return a == b || (a == "/fsx/dll.xml" && b == "/fsx/./dll.xml");
    };
    const CommandRun first =
        Repair(fs, {"--repair", "/fsx/dll.xml", "-o", "/fsx/./dll.xml"}, sameFile);
    EXPECT_EQ(first.status, 1);
    EXPECT_EQ(fs.Get("/fsx/dll.xml.orig"), original);
    EXPECT_EQ(fs.Get("/fsx/./dll.xml"), LeftOutRepaired());
    ASSERT_EQ(fs.writes().size(), 2u);
    EXPECT_EQ(fs.writes()[0], "/fsx/dll.xml.orig");

    // The clean fixture with its "&amp;" written as a bare "&".
    std::string bare = Fixture("dll_xml_clean.xml");
    bare.replace(bare.find("&amp;"), 5, "&");
    fs.Put("/fsx/dll.xml", bare);
    const CommandRun second = Repair(fs, {"--repair", "/fsx/dll.xml", "-o", "/fsx/dll.xml"});
    EXPECT_EQ(second.status, 0);
    EXPECT_EQ(fs.Get("/fsx/dll.xml.orig"), original);
    EXPECT_EQ(fs.Get("/fsx/dll.xml"), Fixture("dll_xml_clean.xml"));
    EXPECT_EQ(fs.writes().size(), 3u);
}

TEST(RepairCommandTest, WhatCannotBeWrittenChangesNothing) {
    MemoryFileSystem fs;
    const std::string original = Fixture("dll_xml_damaged.xml");
    fs.Put("/fsx/dll.xml", original);
    fs.FailWriteOf("/locked/dll.xml");
    const CommandRun target = Repair(fs, {"--repair", "/fsx/dll.xml", "-o", "/locked/dll.xml"});
    EXPECT_EQ(target.status, 2);
    EXPECT_EQ(target.output.err, "tavlo: cannot write /locked/dll.xml: No space left on device\n");
    EXPECT_EQ(target.output.text, "");
    EXPECT_FALSE(fs.Has("/locked/dll.xml"));

    // No backup, no repair in place.
    fs.FailWriteOf("/fsx/dll.xml.orig");
    const CommandRun backup = Repair(fs, {"--repair", "/fsx/dll.xml", "-o", "/fsx/dll.xml"});
    EXPECT_EQ(backup.status, 2);
    EXPECT_EQ(backup.output.err,
              "tavlo: cannot make the backup /fsx/dll.xml.orig: No space left on device; "
              "/fsx/dll.xml is not written\n");
    EXPECT_EQ(fs.Get("/fsx/dll.xml"), original);
    EXPECT_FALSE(fs.Has("/fsx/dll.xml.orig"));
    EXPECT_TRUE(fs.writes().empty());
}

// A repair in place keeps the file as it was in its history first; one that
// writes another file keeps nothing; a copy that cannot be kept stops it.
TEST(RepairCommandTest, RepairInPlaceKeepsTheFileInItsHistoryFirst) {
    const std::chrono::sys_seconds now =
        std::chrono::sys_days{std::chrono::year{2026} / 12 / 24} + std::chrono::hours{19};
    int asked = 0;
    const auto history = [&asked, now] {
        ++asked;
        return LaunchFileHistory{"/data", [now] { return now; }};
    };
    MemoryFileSystem fs;
    const std::string original = Fixture("dll_xml_left_out.xml");
    fs.Put("/fsx/dll.xml", original);
    const std::string snapshot =
        HistoryFolderOf(fs, history(), "/fsx/dll.xml") + "/2026-12-24_19-00-00_00.xml";
    asked = 0;

    CommandRun run;
    run.status = RunRepairCommand({"--repair", "/fsx/dll.xml", "-o", "/out/dll.xml"}, fs, SamePath,
                                  run.output, history);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(fs.Has(snapshot));

    fs.FailWriteOf(snapshot);
    run = CommandRun();
    run.status = RunRepairCommand({"--repair", "/fsx/dll.xml", "-o", "/fsx/dll.xml"}, fs, SamePath,
                                  run.output, history);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.output.err,
              "tavlo: cannot keep a copy of /fsx/dll.xml in its history: " + snapshot +
                  ": No space left on device; /fsx/dll.xml is not written\n");
    EXPECT_EQ(fs.Get("/fsx/dll.xml"), original);
    EXPECT_FALSE(fs.Has("/fsx/dll.xml.orig"));

    MemoryFileSystem good;
    good.Put("/fsx/dll.xml", original);
    run = CommandRun();
    run.status = RunRepairCommand({"--repair", "/fsx/dll.xml", "-o", "/fsx/dll.xml"}, good,
                                  SamePath, run.output, history);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(good.Get(snapshot), original);
    EXPECT_EQ(good.Get("/fsx/dll.xml"), LeftOutRepaired());
    EXPECT_EQ(good.writes(),
              (std::vector<std::string>{snapshot, "/fsx/dll.xml.orig", "/fsx/dll.xml"}));
}

TEST(RepairCommandTest, BadUsageReadsAndWritesNothing) {
    const std::vector<std::vector<std::string>> usages = {
        {"--repair"},
        {"--repair", ""},
        {"--repair", "/fsx/dll.xml", "/out.xml"},
        {"--repair", "/fsx/dll.xml", "-o"},
        {"--repair", "/fsx/dll.xml", "-o", ""},
        {"--repair", "/fsx/dll.xml", "-x", "/out.xml"},
        {"--repair", "/fsx/dll.xml", "-o", "/out.xml", "-o", "/other.xml"},
        {"--check", "/fsx/dll.xml"},
    };
    for (const std::vector<std::string>& args : usages) {
        SCOPED_TRACE(args.size());
        MemoryFileSystem fs;
        fs.Put("/fsx/dll.xml", Fixture("dll_xml_damaged.xml"));
        fs.FailReadOf("/fsx/dll.xml");  // a read would show as its reason
        const CommandRun run = Repair(fs, args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.output.err, "usage: tavlo --repair FILE [-o OUT]\n");
        EXPECT_EQ(run.output.text, "");
        EXPECT_TRUE(fs.writes().empty());
    }
}

TEST(RepairCommandTest, RecognisedOnlyAsTheFirstArgument) {
    const char* repair[] = {"tavlo", "--repair", "dll.xml"};
    const char* other[] = {"tavlo", "dll.xml", "--repair"};
    const char* alone[] = {"tavlo"};
    EXPECT_TRUE(IsRepairCommand(3, repair));
    EXPECT_FALSE(IsRepairCommand(3, other));
    EXPECT_FALSE(IsRepairCommand(1, alone));
}

}  // namespace
}  // namespace tavlo

namespace tavlo {
namespace {

// An installer left only its blocks: an exe.xml gets the exe.xml frame, a
// dll.xml the dll.xml frame, each block byte for byte.
TEST(RepairCommandTest, AFileOfBlocksOnlyGetsTheFrameOfItsKind) {
    const std::string blocks =
        "\t<Launch.Addon>\r\n\t\t<Name>Tool</Name>\r\n\t\t<Path>C:\\Tool\\tool.exe</Path>\r\n"
        "\t\t<CommandLine>-q</CommandLine>\r\n\t\t<NewConsole>False</NewConsole>\r\n"
        "\t</Launch.Addon>\r\n";
    struct Case {
        const char* path;
        std::string_view frame;
    };
    for (const Case& c :
         {Case{"/msfs/EXE.xml", kStandardExeXml}, Case{"/fsx/dll.xml", kStandardBaseXml}}) {
        SCOPED_TRACE(c.path);
        MemoryFileSystem fs;
        fs.Put(c.path, blocks);
        const CommandRun run = Repair(fs, {"--repair", c.path});
        EXPECT_EQ(run.status, 0) << run.output.err;
        EXPECT_EQ(run.output.text, AssembleDllXml(c.frame, {blocks}));
    }
}

}  // namespace
}  // namespace tavlo
