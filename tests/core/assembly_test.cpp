#include "core/assembly.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace tavlo {
namespace {

const std::string kA = "\t<Launch.Addon>\r\n\t\t<Name>A</Name>\r\n\t</Launch.Addon>\r\n";
const std::string kB = "\t<Launch.Addon>\r\n\t\t<Name>B</Name>\r\n\t</Launch.Addon>\r\n";

struct AssemblyCase {
    const char* name;
    std::string baseTemplate;
    std::vector<std::string> sections;
    std::string expected;
};

// Parameters show by their names in test listings.
void PrintTo(const AssemblyCase& c, std::ostream* os) {
    *os << c.name;
}

class AssemblyTest : public ::testing::TestWithParam<AssemblyCase> {};

TEST_P(AssemblyTest, GivesTheExpectedBytes) {
    const AssemblyCase& c = GetParam();
    EXPECT_EQ(AssembleDllXml(c.baseTemplate, c.sections), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AssemblyTest,
    ::testing::Values(
        // The usual template: the tag follows the last section line directly.
        AssemblyCase{"PlaceholderOnItsOwnLine",
                     "<SimBase.Document>\r\n<sections>\r\n</SimBase.Document>\r\n",
                     {kA, kB},
                     "<SimBase.Document>\r\n" + kA + kB + "</SimBase.Document>\r\n"},
        AssemblyCase{"SectionsInListOrder", "<sections>", {kB, kA}, kB + kA},
        // A name without an entry gives the empty text; the others still follow.
        AssemblyCase{"EmptyTextAddsNothing", "[<sections>]", {kA, "", kB}, "[" + kA + kB + "]"},
        AssemblyCase{"NoSections",
                     "<SimBase.Document>\r\n<sections>\r\n</SimBase.Document>\r\n",
                     {},
                     "<SimBase.Document>\r\n</SimBase.Document>\r\n"},
        AssemblyCase{"NoPlaceholder",
                     "<SimBase.Document>\r\n\r\n</SimBase.Document>\r\n",
                     {kA},
                     "<SimBase.Document>\r\n</SimBase.Document>\r\n"},
        AssemblyCase{"PlaceholderInOtherCaseStays",
                     "<Sections>\r\n<SECTIONS>\r\n</SimBase.Document>",
                     {kA},
                     "<Sections>\r\n<SECTIONS></SimBase.Document>"},
        AssemblyCase{
            "PlaceholderTwice", "<sections>--<sections>", {kA, kB}, kA + kB + "--" + kA + kB},
        // The section block's own last line end goes when the tag follows it.
        AssemblyCase{"PlaceholderRightBeforeTheTag",
                     "<sections></SimBase.Document>",
                     {kA},
                     kA.substr(0, kA.size() - 2) + "</SimBase.Document>"},
        AssemblyCase{"OnlyTheLastOfSeveralLineEndsGoes",
                     "x\r\n\r\n\r\n</SimBase.Document>\r\n",
                     {},
                     "x\r\n\r\n</SimBase.Document>\r\n"},
        AssemblyCase{"TagInOtherCaseWithoutLineEndStays",
                     "x</simbase.document>\r\n",
                     {},
                     "x</simbase.document>\r\n"},
        AssemblyCase{"TagInOtherCaseAfterLineEndIsWrittenInItsForm",
                     "x\r\n</SIMBASE.document>\r\n",
                     {},
                     "x</SimBase.Document>\r\n"},
        AssemblyCase{"EveryTagLosesItsLineEnd",
                     "a\r\n</SimBase.Document>b\r\n</simbase.Document>",
                     {},
                     "a</SimBase.Document>b</SimBase.Document>"},
        // Only CR LF counts as a line end before the tag.
        AssemblyCase{"LoneLfOrCrBeforeTheTagStays",
                     "a\n</SimBase.Document>b\r</SimBase.Document>",
                     {},
                     "a\n</SimBase.Document>b\r</SimBase.Document>"},
        AssemblyCase{"EmptyTemplate", "", {kA, kB}, ""}),
    [](const ::testing::TestParamInfo<AssemblyCase>& param) { return param.param.name; });

TEST(Assembly, BuildsAWholeDllXmlFromTheTemplate) {
    const std::vector<std::string> sections = {
        "\t<Launch.Addon>\r\n\t\t<Name>Alpha</Name>\r\n\t\t<Path>Modules\\alpha.dll</Path>\r\n"
        "\t</Launch.Addon>\r\n",
        "\t<Launch.Addon>\r\n\t\t<Name>Beta</Name>\r\n\t\t<Disabled>False</Disabled>\r\n"
        "\t\t<Path>beta.dll</Path>\r\n\t</Launch.Addon>\r\n"};
    EXPECT_EQ(AssembleDllXml(test::Fixture("assembly_base.xml"), sections),
              test::Fixture("assembly_expected.xml"));
}

}  // namespace
}  // namespace tavlo
