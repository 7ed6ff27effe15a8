#include "core/section_name.h"

#include <gtest/gtest.h>

namespace tavlo {
namespace {

TEST(SectionNameTest, TextBetweenNameTags) {
    struct Case {
        const char* text;
        std::optional<std::string_view> between;
    };
    const Case cases[] = {
        {"\t\t<Name>Sample</Name>\r\n", "Sample"},
        {"<NAME>Upper</NAME>", "Upper"},
        {"<name>lower</name>", "lower"},
        {"<Name> a\tb\r\n </Name>", " a\tb\r\n "},
        {"<Name></Name>", ""},
        {"<Name>First</Name><Name>Second</Name>", "First"},
        {"<Name>Open only", std::nullopt},
        {"neither", std::nullopt},
        {"</Name>Reversed<Name>", std::nullopt},
        {"Closing only</Name>", std::nullopt},
        {"</Name><Name>Later</Name>", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TextBetweenNameTags(c.text), c.between);
    }
}

TEST(SectionNameTest, CutSectionName) {
    using P = SectionNameProblem;
    struct Case {
        const char* text;
        const char* name;
        SectionNameProblem problem;
    };
    const Case cases[] = {
        {"\t<Launch.Addon>\r\n\t\t<Name>My Gauge</Name>\r\n\t</Launch.Addon>", "My Gauge", P::None},
        {"<NAME>Caps</NAME>", "Caps", P::None},
        {"<Name> Spaced </Name>", "Spaced", P::None},
        {"<Name>  </Name>", "", P::None},
        {"<Name>One</Name> <Name>Two</Name>", "One", P::None},
        // Saving removes no line ends and no tabs.
        {"<Name>\r\nAcross\r\n</Name>", "\r\nAcross\r\n", P::NotPlainFileName},
        {"<Name>\tTabbed</Name>", "\tTabbed", P::NotPlainFileName},
        {"<Name>..\\up</Name>", "..\\up", P::NotPlainFileName},
        {"<Name>a/b</Name>", "a/b", P::NotPlainFileName},
        {"<Name>What?</Name>", "What?", P::NotPlainFileName},
        {"<Name>prn</Name>", "prn", P::NotPlainFileName},
        {"<Name>Open only", "", P::NoNameTags},
        {"</Name>x<Name>", "", P::NoNameTags},
        {"Closing only</Name>", "", P::NoNameTags},
        {"no tags", "", P::NoNameTags},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const SectionNameCut cut = CutSectionName(c.text);
        EXPECT_EQ(cut.name, c.name);
        EXPECT_EQ(cut.problem, c.problem);
    }
}

}  // namespace
}  // namespace tavlo
