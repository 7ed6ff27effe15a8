#include "core/text_rules.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace tavlo {
namespace {

using ::testing::ElementsAreArray;

struct SplitCase {
    const char* label;
    std::string text;
    std::vector<std::string> lines;
};

TEST(SplitLinesTest, EveryKindOfLineEndEndsALine) {
    const SplitCase cases[] = {
        {"empty text", "", {}},
        {"no line end", "a", {"a"}},
        {"CR LF", "a\r\nb\r\n", {"a", "b"}},
        {"lone LF", "a\nb\n", {"a", "b"}},
        {"lone CR", "a\rb\r", {"a", "b"}},
        {"mixed", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"blank lines kept", "a\r\n\r\nb\r\n", {"a", "", "b"}},
        {"only a line end", "\r\n", {""}},
        {"CR before CR LF", "a\r\r\nb", {"a", "", "b"}},
        {"LF before CR", "a\n\rb", {"a", "", "b"}},
        {"tabs and spaces stay", "\t x \t\r\n", {"\t x \t"}},
        {"NUL is an ordinary character", std::string("a\0b\r\n", 5), {std::string("a\0b", 3)}},
    };
    for (const SplitCase& c : cases) {
        EXPECT_THAT(SplitLines(c.text), ElementsAreArray(c.lines)) << c.label;
    }
}

TEST(TrimTest, RemovesOuterSpacesOnly) {
    const std::pair<std::string, std::string> cases[] = {
        {"  a  ", "a"},
        {"\ta\t", "\ta\t"},
        {" \t a \t ", "\t a \t"},
        {"a  b", "a  b"},
        {"", ""},
        {"    ", ""},
        {"\r a \n", "\r a \n"},
        {" \xA0x\xA0 ", "\xA0x\xA0"},  // a no-break space is not a space
    };
    for (const auto& [text, trimmed] : cases) {
        EXPECT_EQ(Trim(text), trimmed) << '"' << text << '"';
    }
}

struct ReplaceCase {
    std::string text;
    std::string what;
    std::string with;
    std::string exact;
    std::string noCase;
};

TEST(ReplaceTest, EveryOccurrenceLeftToRightWithoutOverlaps) {
    const ReplaceCase cases[] = {
        {"abcabc", "abc", "x", "xx", "xx"},
        {"aaa", "aa", "b", "ba", "ba"},
        {"aaaa", "aa", "a", "aa", "aa"},
        {"abc", "b", "bb", "abbc", "abbc"},  // the replacement is not searched again
        {"abc", "", "x", "abc", "abc"},
        {"", "a", "b", "", ""},
        {"ABCabc", "abc", "-", "ABC-", "--"},
        {"aAa", "aa", "-", "aAa", "-a"},
        {"x.SECTION.Section", ".section", "", "x.SECTION.Section", "x"},
        {"\xC0\xC9t\xE0\xE9t", "\xE0\xE9", "!", "\xC0\xC9t!t", "!t!t"},  // Windows-1252 letters
    };
    for (const ReplaceCase& c : cases) {
        EXPECT_EQ(Replace(c.text, c.what, c.with), c.exact) << c.text << " / " << c.what;
        EXPECT_EQ(ReplaceNoCase(c.text, c.what, c.with), c.noCase) << c.text << " / " << c.what;
    }
}

TEST(FindTest, ExactAndCaseInsensitiveSearch) {
    const std::string text = "<Launch.Addon> launch.addon";
    EXPECT_EQ(Find(text, "launch.addon"), 15u);
    EXPECT_EQ(Find(text, "Launch.Addon", 1), 1u);
    EXPECT_EQ(Find(text, "Launch.Addon", 2), std::string::npos);
    EXPECT_EQ(FindNoCase(text, "LAUNCH.ADDON"), 1u);
    EXPECT_EQ(FindNoCase(text, "LAUNCH.ADDON", 2), 15u);
    EXPECT_EQ(FindNoCase(text, "launch.addon>", 15), std::string::npos);
    EXPECT_EQ(FindNoCase("ab", "abc"), std::string::npos);
    EXPECT_EQ(Find(text, "a", text.size() + 1), std::string::npos);
    EXPECT_EQ(FindNoCase(text, "a", text.size() + 1), std::string::npos);
    EXPECT_EQ(FindNoCase(text, "", 3), 3u);
    EXPECT_TRUE(ContainsNoCase("<!-- LAUNCH.addon -->", "Launch.Addon"));
    EXPECT_FALSE(ContainsNoCase("Launch Addon", "Launch.Addon"));
}

TEST(CaseTest, LowerCaseFollowsWindows1252) {
    const std::pair<unsigned char, unsigned char> cases[] = {
        {'A', 'a'},   {'Z', 'z'},   {'a', 'a'},   {'@', '@'},   {'[', '['},   {'0', '0'},
        {0xC0, 0xE0}, {0xC9, 0xE9}, {0xDE, 0xFE}, {0xD7, 0xD7}, {0xDF, 0xDF}, {0xFF, 0xFF},
        {0x8A, 0x9A}, {0x8C, 0x9C}, {0x8E, 0x9E}, {0x9F, 0xFF}, {0x80, 0x80}, {0xA0, 0xA0},
    };
    for (const auto& [upper, lower] : cases) {
        EXPECT_EQ(static_cast<unsigned char>(ToLowerAnsi(static_cast<char>(upper))), lower)
            << "byte " << static_cast<int>(upper);
    }
    EXPECT_EQ(ToLowerAnsi("Caf\xC9 LAUNCH.Addon"), "caf\xE9 launch.addon");
    EXPECT_TRUE(EqualsNoCase("Sample.EXTRACT", "sample.extract"));
    EXPECT_TRUE(EqualsNoCase("\xC9t\xC9", "\xE9T\xE9"));
    EXPECT_FALSE(EqualsNoCase("Sample", "Sampl"));
    EXPECT_FALSE(EqualsNoCase("\xD7", "\xF7"));  // × and ÷ are not a letter pair
}

TEST(NumberToTextTest, DigitsWithMinusAndNoBlank) {
    const std::pair<std::int64_t, std::string> cases[] = {
        {0, "0"},
        {6, "6"},
        {101, "101"},
        {-1, "-1"},
        {-32768, "-32768"},
        {std::numeric_limits<std::int64_t>::max(), "9223372036854775807"},
        {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
    };
    for (const auto& [number, text] : cases) {
        EXPECT_EQ(NumberToText(number), text);
    }
}

}  // namespace
}  // namespace tavlo
