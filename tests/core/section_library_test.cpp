#include "core/section_library.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text_rules.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/temp_folder.h"

namespace tavlo {
namespace {

using test::Fixture;
using test::MemoryFileSystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

const std::string kApp = "app";

// The library list and SectionTable of one window, scanned from a memory folder.
class SectionLibraryTest : public ::testing::Test {
protected:
    void Load(bool extractMode) {
        LoadSectionFiles(table_, fs_, kApp, extractMode,
                         [this](const std::string& name) { items_.push_back(name); });
    }
    void Rescan(bool extractMode) {
        items_.clear();
        Load(extractMode);
    }
    void PutNumbered(int from, int to, const std::string& stem) {
        for (int n = from; n <= to; ++n) {
            fs_.Put(kApp + "/" + stem + NumberToText(n) + ".section",
                    "\t<Name>" + stem + NumberToText(n) + "</Name>\r\n");
        }
    }
    static std::string TextOf(const std::string& stem, int n) {
        return "\t\t<Name>" + stem + NumberToText(n) + "</Name>\r\n";
    }

    MemoryFileSystem fs_;
    SectionTable table_;
    std::vector<std::string> items_;
};

// Which line ends a fixture holds: a checkout that converted them would make
// the LF-only and CR-only cases test nothing new.
std::string LineEndsOf(const std::string& bytes) {
    const bool crlf = bytes.find("\r\n") != std::string::npos;
    bool loneCr = false;
    bool loneLf = false;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        loneCr |= bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n');
        loneLf |= bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r');
    }
    return std::string(crlf ? "CRLF " : "") + (loneLf ? "LF " : "") + (loneCr ? "CR " : "");
}

TEST(SectionFixturesTest, HoldTheirLineEnds) {
    EXPECT_EQ(LineEndsOf(Fixture("normalise_crlf.section")), "CRLF ");
    EXPECT_EQ(LineEndsOf(Fixture("normalise_lf.section")), "LF ");
    EXPECT_EQ(LineEndsOf(Fixture("normalise_cr.section")), "CR ");
    EXPECT_EQ(LineEndsOf(Fixture("normalise.expected")), "CRLF ");
    EXPECT_EQ(LineEndsOf(Fixture("normalise_binary.section")), "CRLF LF CR ");
}

TEST_F(SectionLibraryTest, FilesComeOutInTheNormalisedLayout) {
    const std::pair<const char*, const char*> cases[] = {
        {"normalise_crlf.section", "normalise.expected"},
        {"normalise_lf.section", "normalise.expected"},
        {"normalise_cr.section", "normalise.expected"},
        {"normalise_empty.section", "normalise_empty.expected"},
        {"normalise_short.section", "normalise_empty.expected"},
        {"normalise_binary.section", "normalise_binary.expected"},
    };
    for (const auto& [input, expected] : cases) {
        SCOPED_TRACE(input);
        MemoryFileSystem fs;
        fs.Put(kApp + "/" + input, Fixture(input));
        SectionTable table;
        std::vector<std::string> items;
        LoadSectionFiles(table, fs, kApp, false,
                         [&](const std::string& name) { items.push_back(name); });
        const std::string name = SectionNameFromFileName(input, false);
        EXPECT_THAT(items, ElementsAre(name));
        EXPECT_EQ(table.count, 1);
        EXPECT_EQ(FindSectionText(table, name), Fixture(expected));
        // A text in the layout keeps it when it is read again.
        EXPECT_EQ(NormaliseSectionText(Fixture(expected)), Fixture(expected));
    }
}

TEST(NormaliseSectionTextTest, VeryLongLinesAreKeptWhole) {
    const std::string half(1 << 20, 'x');
    const std::string text = "  " + half + "\t" + half + "\t \n" + "\t<Launch.Addon " + half +
                             ">\r" + std::string(5, '\0') + "\r\n";
    EXPECT_EQ(NormaliseSectionText(text),
              "\t\t" + half + half + "\r\n" + "\t<Launch.Addon " + half + ">\r\n");
}

TEST(NormaliseSectionTextTest, FiveCharactersAreDroppedAndSixKept) {
    const std::pair<std::string, std::string> cases[] = {
        {"abcde", ""},
        {"abcdef", "\t\tabcdef\r\n"},
        {"\t  ab cde \t ", "\t\tab cde\r\n"},
        {"\tab\tc\tde\t", ""},
        {"  \t  ", ""},
    };
    for (const auto& [line, text] : cases) {
        EXPECT_EQ(NormaliseSectionText(line + "\r\n"), text) << '"' << line << '"';
    }
}

TEST(SectionNameFromFileNameTest, EveryExtensionOfTheModeIsRemoved) {
    struct Case {
        const char* file;
        bool extractMode;
        const char* name;
    };
    const Case cases[] = {
        {"Foo.section", false, "Foo"},
        {"Foo.SECTION", false, "Foo"},
        {"a.section.section", false, "a"},
        {"x.sectionbak.section", false, "xbak"},
        {"b.extract.section", false, "b.extract"},
        {".section", false, ""},
        {"Foo.Extract", true, "Foo"},
        {"a.extract.EXTRACT", true, "a"},
        {"x.extractbak.extract", true, "xbak"},
        {"b.section.extract", true, "b.section"},
        {"Caf\xC9.EXTRACT", true, "Caf\xC9"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SectionNameFromFileName(c.file, c.extractMode), c.name) << c.file;
    }
}

TEST_F(SectionLibraryTest, EachModeListsItsOwnFilesInScanOrder) {
    fs_.Put("app/zeta.section", "  <Name>zeta</Name>\r\n");
    fs_.Put("app/one.extract", "  <Name>one</Name>\r\n");
    fs_.Put("app/Foo.SECTION", "  <Name>Foo</Name>\r\n");
    fs_.Put("app/notes.txt", "  <Name>notes</Name>\r\n");
    fs_.Put("app/old.section.bak", "  <Name>old</Name>\r\n");
    fs_.Put("app/sub/deep.section", "  <Name>deep</Name>\r\n");
    fs_.Put("app/Two.EXTRACT", "  <Name>Two</Name>\r\n");

    Load(false);
    EXPECT_THAT(items_, ElementsAre("zeta", "Foo"));
    EXPECT_EQ(table_.count, 2);
    EXPECT_EQ(table_.entries[0].name, "zeta");
    EXPECT_EQ(table_.entries[1].text, "\t\t<Name>Foo</Name>\r\n");

    Rescan(true);
    EXPECT_THAT(items_, ElementsAre("one", "Two"));
    EXPECT_EQ(table_.count, 2);
    EXPECT_EQ(FindSectionText(table_, "Two"), "\t\t<Name>Two</Name>\r\n");
    EXPECT_EQ(FindSectionText(table_, "Foo"), "");
}

TEST_F(SectionLibraryTest, NamesAreAppendedToWhatTheListHolds) {
    PutNumbered(1, 2, "s");
    items_ = {"kept"};
    Load(false);
    EXPECT_THAT(items_, ElementsAre("kept", "s1", "s2"));
    EXPECT_EQ(table_.entries[0].name, "s1");
    EXPECT_EQ(table_.count, 2);
}

TEST_F(SectionLibraryTest, NoMatchingFileEmptiesTheTable) {
    PutNumbered(1, 4, "s");
    Load(false);
    ASSERT_EQ(table_.count, 4);

    Rescan(true);
    EXPECT_THAT(items_, IsEmpty());
    EXPECT_EQ(table_.count, 0);
    EXPECT_EQ(FindSectionText(table_, "s1"), "");
    EXPECT_EQ(FindSectionText(table_, ""), "");
}

TEST_F(SectionLibraryTest, AnEmptyFileIsListedWithAnEmptyText) {
    fs_.Put("app/empty.section", "");
    fs_.Put("app/full.section", "<Name>full</Name>");
    Load(false);
    EXPECT_THAT(items_, ElementsAre("empty", "full"));
    EXPECT_EQ(table_.count, 2);
    EXPECT_EQ(table_.entries[0].name, "empty");
    EXPECT_EQ(table_.entries[0].text, "");
    EXPECT_EQ(FindSectionText(table_, "full"), "\t\t<Name>full</Name>\r\n");
}

TEST_F(SectionLibraryTest, ExactlyOneHundredAndOneFilesFit) {
    PutNumbered(0, 100, "s");
    Load(false);
    EXPECT_EQ(items_.size(), 101u);
    EXPECT_EQ(table_.count, 101);
    EXPECT_EQ(items_.back(), "s100");
    EXPECT_EQ(FindSectionText(table_, "s0"), TextOf("s", 0));
    EXPECT_EQ(FindSectionText(table_, "s100"), TextOf("s", 100));
    EXPECT_EQ(FindSectionText(table_, "s101"), "");
}

TEST_F(SectionLibraryTest, TheHundredAndSecondFileFailsTheScan) {
    PutNumbered(1, 3, "old");
    Load(false);
    ASSERT_EQ(table_.count, 3);
    for (int n = 1; n <= 3; ++n) {
        fs_.Remove(kApp + "/old" + NumberToText(n) + ".section");
    }
    PutNumbered(0, 102, "s");
    // The 103rd file must not be read: reading it would fail differently.
    fs_.FailReadOf(kApp + "/s102.section");

    items_.clear();
    EXPECT_THROW(Load(false), SectionTableFull);

    ASSERT_EQ(items_.size(), 102u);
    EXPECT_EQ(items_.back(), "s101");
    for (int n = 0; n <= 100; ++n) {
        EXPECT_EQ(table_.entries[static_cast<std::size_t>(n)].name, "s" + NumberToText(n));
        EXPECT_EQ(table_.entries[static_cast<std::size_t>(n)].text, TextOf("s", n));
    }
    EXPECT_EQ(table_.count, 3);
}

TEST_F(SectionLibraryTest, AnUnreadableFileEndsTheScanAndKeepsTheCount) {
    PutNumbered(1, 5, "old");
    Load(false);
    ASSERT_EQ(table_.count, 5);
    for (int n = 1; n <= 5; ++n) {
        fs_.Remove(kApp + "/old" + NumberToText(n) + ".section");
    }
    PutNumbered(1, 4, "s");
    fs_.FailReadOf(kApp + "/s3.section");

    items_.clear();
    try {
        Load(false);
        FAIL() << "no FileError";
    } catch (const FileError& e) {
        EXPECT_EQ(e.path(), kApp + "/s3.section");
    }
    EXPECT_THAT(items_, ElementsAre("s1", "s2"));
    EXPECT_EQ(table_.entries[0].name, "s1");
    EXPECT_EQ(table_.entries[1].name, "s2");
    EXPECT_EQ(table_.entries[2].name, "old3");
    EXPECT_EQ(table_.count, 5);
}

TEST_F(SectionLibraryTest, AShorterScanHidesTheOldSlots) {
    PutNumbered(1, 10, "old");
    Load(false);
    ASSERT_EQ(table_.count, 10);
    for (int n = 1; n <= 10; ++n) {
        fs_.Remove(kApp + "/old" + NumberToText(n) + ".section");
    }
    PutNumbered(1, 3, "new");

    Rescan(false);
    EXPECT_THAT(items_, ElementsAre("new1", "new2", "new3"));
    EXPECT_EQ(table_.count, 3);
    EXPECT_EQ(table_.entries[5].name, "old6");  // still there, out of use
    EXPECT_EQ(FindSectionText(table_, "old6"), "");
    EXPECT_EQ(FindSectionText(table_, "old1"), "");
    EXPECT_EQ(FindSectionText(table_, "new3"), TextOf("new", 3));
}

TEST_F(SectionLibraryTest, LookupsAreExactAndTheFirstDuplicateWins) {
    fs_.Put("app/Foo.section", "<Name>Foo first</Name>");
    fs_.Put("app/a.section", "<Name>a first</Name>");
    fs_.Put("app/a.section.section", "<Name>a second</Name>");
    Load(false);
    EXPECT_THAT(items_, ElementsAre("Foo", "a", "a"));
    EXPECT_EQ(FindSectionText(table_, "Foo"), "\t\t<Name>Foo first</Name>\r\n");
    EXPECT_EQ(FindSectionText(table_, "foo"), "");
    EXPECT_EQ(FindSectionText(table_, "FOO"), "");
    EXPECT_EQ(FindSectionText(table_, "Foo "), "");
    EXPECT_EQ(FindSectionText(table_, "a"), "\t\t<Name>a first</Name>\r\n");
}

TEST(FindSectionTextTest, AFreshTableFindsNothing) {
    const SectionTable table{};
    EXPECT_EQ(table.count, 0);
    EXPECT_EQ(FindSectionText(table, ""), "");
    EXPECT_EQ(FindSectionText(table, "Foo"), "");
}

}  // namespace
}  // namespace tavlo
