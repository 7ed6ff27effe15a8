#include "platform/code_page.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace tavlo {
namespace {

// The converters are fed a buffer of exactly the text's size on the heap, so
// that a read past its end is caught by the address sanitizer.
std::string Utf8ToAnsiExact(const std::string& utf8) {
    const std::unique_ptr<char[]> buffer(new char[utf8.size() ? utf8.size() : 1]);
    std::memcpy(buffer.get(), utf8.data(), utf8.size());
    return Utf8ToAnsi(std::string_view(buffer.get(), utf8.size()));
}

TEST(CodePageTest, EveryByteSurvivesTheRoundTrip) {
    std::string all;
    for (int b = 0; b < 256; ++b) {
        all.push_back(static_cast<char>(b));
    }
    const std::string utf8 = AnsiToUtf8(all);
    EXPECT_EQ(Utf8ToAnsi(utf8), all);
    EXPECT_TRUE(FitsAnsi(utf8));
    for (int b = 0; b < 256; ++b) {
        const std::string one(1, static_cast<char>(b));
        EXPECT_EQ(Utf8ToAnsi(AnsiToUtf8(one)), one) << "byte " << b;
    }
}

TEST(CodePageTest, Windows1252Characters) {
    // Windows-1252 byte, its UTF-8 form.
    const std::pair<std::string, std::string> cases[] = {
        {"A", "A"},
        {"\x80", "\xE2\x82\xAC"},                  // euro sign
        {"\x81", "\xC2\x81"},                      // undefined: the C1 control of the same value
        {"\x8A", "\xC5\xA0"},                      // S with caron
        {"\x93\x94", "\xE2\x80\x9C\xE2\x80\x9D"},  // quotation marks
        {"\x99", "\xE2\x84\xA2"},                  // trade mark sign
        {"\x9F", "\xC5\xB8"},                      // Y with diaeresis
        {"\xA0", "\xC2\xA0"},
        {"Caf\xE9", "Caf\xC3\xA9"},
        {"\xFF", "\xC3\xBF"},
    };
    for (const auto& [ansi, utf8] : cases) {
        EXPECT_EQ(AnsiToUtf8(ansi), utf8);
        EXPECT_EQ(Utf8ToAnsiExact(utf8), ansi);
    }
}

TEST(CodePageTest, CharactersOutsideTheCodePageBecomeQuestionMarks) {
    const std::pair<std::string, std::string> cases[] = {
        {"\xC4\x80", "?"},  // A with macron
        {"\xE6\x97\xA5\xE6\x9C\xAC.section", "??.section"},
        {"x\xF0\x9F\x98\x80y", "x?y"},          // a character beyond U+FFFF
        {"\xE2\x82\xAC\xE2\x82\xAD", "\x80?"},  // euro, then the kip sign
    };
    for (const auto& [utf8, ansi] : cases) {
        EXPECT_EQ(Utf8ToAnsiExact(utf8), ansi) << utf8;
        EXPECT_FALSE(FitsAnsi(utf8)) << utf8;
    }
    EXPECT_TRUE(FitsAnsi("Caf\xC3\xA9 \xE2\x82\xAC"));
}

TEST(CodePageTest, MalformedUtf8GivesQuestionMarksAndLosesNoOtherCharacter) {
    const std::pair<std::string, std::string> cases[] = {
        {"\x80", "?"},  // a continuation byte alone
        {"a\xBF"
         "b",
         "a?b"},
        {"a\xC3", "a?"},  // cut off at the end
        {"a\xE2\x82", "a?"},
        {"a\xF0\x9F\x98", "a?"},
        {"x\xE9y", "x?y"},  // a Windows-1252 byte taken for UTF-8
        {"x\xE9", "x?"},
        {"\xE2\x82"
         "A\xC3\xA9",
         "?A\xE9"},
        {"\xC3\xC3\xA9", "?\xE9"},  // a new lead byte ends the broken sequence
        {"\xC0\xAF", "?"},          // an overlong slash
        {"\xC1\x81", "?"},          // an overlong A
        {"\xE0\x80\xAF", "?"},
        {"\xF0\x80\x80\xAF", "?"},
        {"\xED\xA0\x80", "?"},              // a surrogate
        {"\xF4\x90\x80\x80", "?"},          // above U+10FFFF
        {"\xF8\x88\x80\x80\x80", "?????"},  // no such lead byte
        {"\xFF\xFE", "??"},
    };
    for (const auto& [utf8, ansi] : cases) {
        EXPECT_EQ(Utf8ToAnsiExact(utf8), ansi) << utf8;
        EXPECT_FALSE(FitsAnsi(utf8)) << utf8;
    }
    EXPECT_EQ(Utf8ToAnsiExact(""), "");
    EXPECT_EQ(Utf8ToAnsi(std::string_view("a\0b", 3)), std::string("a\0b", 3));
}

}  // namespace
}  // namespace tavlo
