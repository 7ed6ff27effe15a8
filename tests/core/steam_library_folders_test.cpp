#include "core/steam_library_folders.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace tavlo {
namespace {

using test::Fixture;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using namespace std::string_literals;

// The two shapes Steam writes, as it writes them (TABs, LF or CR LF, "\\"
// for a backslash).
TEST(SteamLibraryListTest, ReadsBothShapesOfSteamsFile) {
    const SteamLibraryList today = ReadSteamLibraryList(Fixture("steam_libraryfolders.vdf"));
    EXPECT_FALSE(today.damaged);
    EXPECT_THAT(today.paths, ElementsAre("/home/bob/.local/share/Steam",
                                         "/run/media/bob/Games 2/SteamLibrary", "D:\\Steam"));

    const SteamLibraryList before2021 =
        ReadSteamLibraryList(Fixture("steam_libraryfolders_2017.vdf"));
    EXPECT_FALSE(before2021.damaged);
    EXPECT_THAT(before2021.paths, ElementsAre("/mnt/storage/Games/Steam", "E:\\SteamLibrary"));
}

struct ListCase {
    const char* label;
    std::string text;
    std::vector<std::string> paths;
    bool damaged;
};

TEST(SteamLibraryListTest, WhatIsReadAndWhatIsDamaged) {
    const ListCase cases[] = {
        // Whole files.
        {"bare keys and values, comments, a condition, the root in capitals",
         "// written by hand\nLIBRARYFOLDERS { // the root\n 0 { path /a [$LINUX] label x }\n"
         " \"1\" { \"PATH\" \"/b\" }\n}\n",
         {"/a", "/b"},
         false},
        {"escapes in a quoted path, an unknown escape kept as written",
         R"("libraryfolders" { "0" { "path" "/g\t\"q\"\\z\w" } })",
         {"/g\t\"q\"\\z\\w"},
         false},
        {"only an entry's first path, none from its apps or other keys",
         R"("libraryfolders" { "0" { "path" "/a" "path" "/b" "apps" { "path" "/c" } }
              "label" "/d" "x" { "path" "/e" } })",
         {"/a"},
         false},
        {"an entry without a path and an empty path give nothing",
         R"("libraryfolders" { "0" { "label" "" } "1" { "path" "" } "2" "" })",
         {},
         false},
        {"a folder named twice is kept twice",
         R"("libraryfolders" { "0" { "path" "/a" } "1" { "path" "/a" } })",
         {"/a", "/a"},
         false},
        {"a quoted text may hold braces, slashes and line ends",
         "\"libraryfolders\" { \"0\" { \"path\" \"/a{b}//c\nd\" } }",
         {"/a{b}//c\nd"},
         false},
        // Damaged files: what stands before the fault is read.
        {"empty", "", {}, true},
        {"only a comment", "// nothing\n", {}, true},
        {"another root", R"("config" { "0" { "path" "/a" } })", {}, true},
        {"cut off inside an entry",
         "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"/a\"\n",
         {"/a"},
         true},
        {"cut off inside a quote",
         R"("libraryfolders" { "0" { "path" "/a" } "1" { "path" "/b)",
         {"/a"},
         true},
        {"a key without a value",
         R"("libraryfolders" { "0" { "path" } "1" { "path" "/b" } })",
         {},
         true},
        {"a } too many", R"("libraryfolders" { "0" { "path" "/a" } } } "x" "y")", {"/a"}, true},
        {"a block without a key", R"("libraryfolders" { { "path" "/a" } })", {}, true},
        {"something after the root",
         R"("libraryfolders" { "0" { "path" "/a" } } "more")",
         {"/a"},
         true},
        {"a value outside every block", R"("contentstatsid" "1" "libraryfolders" { })", {}, true},
        {"a NUL in a path",
         "\"libraryfolders\" { \"0\" { \"path\" \"/a\0b\" } \"1\" { \"path\" \"/c\" } }"s,
         {"/c"},
         true},
    };
    for (const ListCase& c : cases) {
        const SteamLibraryList list = ReadSteamLibraryList(c.text);
        EXPECT_EQ(list.paths, c.paths) << c.label;
        EXPECT_EQ(list.damaged, c.damaged) << c.label;
    }
}

// Deep nesting and long texts cost one pass: no recursion to run out of
// stack, nothing read twice.
TEST(SteamLibraryListTest, DeepAndEndlessTextsEnd) {
    std::string deep = "\"libraryfolders\" { \"0\" { \"path\" \"/a\" ";
    for (int i = 0; i < 200000; ++i) {
        deep += "k{";
    }
    const SteamLibraryList open = ReadSteamLibraryList(deep);
    EXPECT_THAT(open.paths, ElementsAre("/a"));
    EXPECT_TRUE(open.damaged);
    deep.append(200000, '}');
    deep += "} }";
    const SteamLibraryList closed = ReadSteamLibraryList(deep);
    EXPECT_THAT(closed.paths, ElementsAre("/a"));
    EXPECT_FALSE(closed.damaged);

    EXPECT_THAT(ReadSteamLibraryList(std::string(1 << 20, '{')).paths, IsEmpty());
    EXPECT_TRUE(ReadSteamLibraryList(std::string(1 << 20, '"')).damaged);
    EXPECT_TRUE(ReadSteamLibraryList(std::string(1 << 20, '/')).damaged);
}

}  // namespace
}  // namespace tavlo
