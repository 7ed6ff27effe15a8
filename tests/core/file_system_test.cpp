#include "core/file_system.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/memory_file_system.h"

namespace tavlo {
namespace {

using test::MemoryFileSystem;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// The same in-memory files behind Windows' separator.
class BackslashFileSystem : public MemoryFileSystem {
public:
    char Separator() const override { return '\\'; }
};

TEST(FileSystemTest, WrittenLinesReadBackWithoutAnExtraEmptyLine) {
    const std::vector<std::vector<std::string>> cases = {
        {"one line"},
        {"<SimBase.Document>", "\t<Launch.Addon>", "", "\t</Launch.Addon>", "</SimBase.Document>"},
        {""},
        {"ends with a blank line", ""},
    };
    for (const std::vector<std::string>& lines : cases) {
        MemoryFileSystem fs;
        std::string text;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            text += (i ? "\r\n" : "") + lines[i];
        }
        WriteTextAndLineEnd(fs, "app/out.txt", text);
        EXPECT_EQ(fs.Get("app/out.txt"), text + "\r\n");
        EXPECT_THAT(ReadLines(fs, "app/out.txt"), ElementsAreArray(lines)) << text;
    }
}

TEST(FileSystemTest, WriteTextAndLineEndEmptiesTheFileFirst) {
    MemoryFileSystem fs;
    fs.Put("app/out.txt", "an older and much longer text\r\nsecond line\r\n");
    WriteTextAndLineEnd(fs, "app/out.txt", "new");
    EXPECT_EQ(fs.Get("app/out.txt"), "new\r\n");
}

TEST(FileSystemTest, ReadLinesAcceptsLfOnlyAndCrOnlyFiles) {
    MemoryFileSystem fs;
    fs.Put("app/lf.xml", "<a>\n\t<b/>\n</a>\n");
    fs.Put("app/cr.xml", "<a>\r\t<b/>\r</a>");
    EXPECT_THAT(ReadLines(fs, "app/lf.xml"), ElementsAre("<a>", "\t<b/>", "</a>"));
    EXPECT_THAT(ReadLines(fs, "app/cr.xml"), ElementsAre("<a>", "\t<b/>", "</a>"));
}

TEST(FileSystemTest, ReadLinesOfAMissingFileFailsWithItsPath) {
    MemoryFileSystem fs;
    try {
        ReadLines(fs, "app/missing.section");
        FAIL() << "no FileError";
    } catch (const FileError& e) {
        EXPECT_EQ(e.path(), "app/missing.section");
        EXPECT_FALSE(e.reason().empty());
        EXPECT_NE(std::string(e.what()).find("app/missing.section"), std::string::npos);
    }
}

TEST(FileSystemTest, JoinAndSplitPaths) {
    MemoryFileSystem slash;
    BackslashFileSystem backslash;
    EXPECT_EQ(JoinPath(slash, "/home/u/tavlo", "base.xml"), "/home/u/tavlo/base.xml");
    EXPECT_EQ(JoinPath(backslash, "C:\\Tavlo", "base.xml"), "C:\\Tavlo\\base.xml");

    const std::pair<std::string, std::string> slashCases[] = {
        {"/home/u/dll.xml", "/home/u"},
        {"dll.xml", ""},
        {"/dll.xml", ""},
        {"C:\\FSX\\dll.xml", ""},  // a backslash is an ordinary character here
    };
    for (const auto& [path, folder] : slashCases) {
        EXPECT_EQ(FolderOf(slash, path), folder) << path;
    }
    const std::pair<std::string, std::string> backslashCases[] = {
        {"C:\\FSX\\dll.xml", "C:\\FSX"},
        {"C:/FSX/dll.xml", "C:/FSX"},
        {"C:\\FSX/sub\\dll.xml", "C:\\FSX/sub"},
        {"C:\\FSX\\sub/dll.xml", "C:\\FSX\\sub"},
        {"dll.xml", ""},
    };
    for (const auto& [path, folder] : backslashCases) {
        EXPECT_EQ(FolderOf(backslash, path), folder) << path;
    }
}

TEST(FileSystemTest, AppFilePathKeepsTheNameOfAnExistingFile) {
    MemoryFileSystem fs;
    fs.Put("app/Sample.extract", "old");
    EXPECT_EQ(AppFilePath(fs, "app", "sample.extract"), "app/Sample.extract");
    EXPECT_EQ(AppFilePath(fs, "app", "SAMPLE.EXTRACT"), "app/Sample.extract");
    EXPECT_EQ(AppFilePath(fs, "app", "other.extract"), "app/other.extract");

    // Where both spellings exist, the exact one is the file meant.
    fs.Put("app/sample.extract", "other");
    EXPECT_EQ(AppFilePath(fs, "app", "sample.extract"), "app/sample.extract");
    EXPECT_EQ(AppFilePath(fs, "app", "Sample.extract"), "app/Sample.extract");
}

}  // namespace
}  // namespace tavlo
