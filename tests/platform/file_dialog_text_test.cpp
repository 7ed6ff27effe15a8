#include "platform/file_dialog_text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace tavlo {
namespace {

using ::testing::ElementsAre;
using namespace std::string_literals;

TEST(FilterListTest, BarsAndColonsBecomeNulsAndTwoNulsEndTheList) {
    const std::pair<std::string, std::string> cases[] = {
        {"DLL.XML file|dll.xml", "DLL.XML file\0dll.xml\0\0"s},
        {"DLL.XML Configuration File (*.xcf)|*.xcf",
         "DLL.XML Configuration File (*.xcf)\0*.xcf\0\0"s},
        {"", "\0\0"s},
        // A colon separates like a bar, also inside a description.
        {"Notes: text|*.txt", "Notes\0 text\0*.txt\0\0"s},
        {"Text|*.txt;*.log|All|*.*", "Text\0*.txt;*.log\0All\0*.*\0\0"s},
        {"C:\\|", "C\0\\\0\0\0"s},
        {"caf\xE9|*.caf", "caf\xE9\0*.caf\0\0"s},
    };
    for (const auto& [filter, list] : cases) {
        EXPECT_EQ(FilterList(filter), list) << filter;
    }
}

TEST(NulPaddedTest, FillsUpToTheSizeAndRefusesLongerText) {
    EXPECT_EQ(NulPadded("ab", 5), "ab\0\0\0"s);
    EXPECT_EQ(NulPadded("", 3), "\0\0\0"s);
    EXPECT_EQ(NulPadded("abc", 3), "abc");
    EXPECT_THROW(NulPadded("abcd", 3), std::invalid_argument);
}

TEST(TextBeforeNulTest, CutsAtTheFirstNul) {
    EXPECT_EQ(TextBeforeNul("C:\\a.txt\0junk\0"s), "C:\\a.txt");
    EXPECT_EQ(TextBeforeNul("no nul"), "no nul");
    EXPECT_EQ(TextBeforeNul("\0a"s), "");
}

TEST(SplitFileSelectionTest, SeveralFilesGiveTheFolderAndEachName) {
    std::string buffer = "D:\\data\0one.txt\0two.txt\0three.txt\0\0"s;
    buffer.resize(8192, '\0');
    const FileSelection s = SplitFileSelection(buffer, '\\');
    EXPECT_TRUE(s.several);
    EXPECT_EQ(s.folder, "D:\\data");
    EXPECT_THAT(s.files, ElementsAre("one.txt", "two.txt", "three.txt"));
}

TEST(SplitFileSelectionTest, OneFileGivesItsFolderWithTheSeparator) {
    const std::tuple<std::string, char, std::string, std::string> cases[] = {
        {"D:\\data\\one.txt\0\0\0"s, '\\', "D:\\data\\", "one.txt"},
        {"/home/u/one.txt\0\0"s, '/', "/home/u/", "one.txt"},
        {"/one.txt\0\0"s, '/', "/", "one.txt"},
        // No separator: no folder, the whole name.
        {"one.txt\0\0"s, '\\', "", "one.txt"},
        // Only what comes before the two NULs is the name.
        {"D:\\a.txt\0\0old\\name.txt\0"s, '\\', "D:\\", "a.txt"},
        {"\0\0"s, '\\', "", ""},
    };
    for (const auto& [buffer, separator, folder, file] : cases) {
        SCOPED_TRACE(folder + "|" + file);
        const FileSelection s = SplitFileSelection(buffer, separator);
        EXPECT_FALSE(s.several);
        EXPECT_EQ(s.folder, folder);
        EXPECT_THAT(s.files, ElementsAre(file));
    }
}

TEST(SplitFileSelectionTest, ABufferWithoutTwoNulsInARowIsRefused) {
    for (const std::string& buffer : {"D:\\data\\one.txt"s, "D:\\data\0one.txt\0"s, ""s}) {
        EXPECT_THROW(SplitFileSelection(buffer, '\\'), std::invalid_argument);
    }
}

}  // namespace
}  // namespace tavlo
