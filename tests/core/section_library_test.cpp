#include "core/section_library.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/text_rules.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/section_text_reference.h"
#include "tests/support/temp_folder.h"

namespace tavlo {
namespace {

using test::Fixture;
using test::MemoryFileSystem;
using test::ReferenceNormaliseSectionText;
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

// Texts made of the bytes and words the rules turn on: every kind of line
// end, TABs and spaces, NUL and other control bytes, letters of the upper
// half, the name in any letter case (whole, cut, split by a TAB or a line
// end) and runs of plain bytes long enough to span several words.
class SectionTextMaker {
public:
    explicit SectionTextMaker(unsigned seed) : random_(seed) {}

    std::string Text(std::size_t pieces) {
        static const std::string kPieces[] = {
            " ",
            "  ",
            "\t",
            "\t\t",
            "\r",
            "\n",
            "\r\n",
            "\n\r",
            "\r\r\n",
            std::string(1, '\0'),
            "\x01",
            "\x0B",
            "\x0C",
            "\x0E",
            "\x1F",
            "\x7F",
            "\x80",
            "\x8A",
            "\x9F",
            "\xC0",
            "\xC1",
            "\xD7",
            "\xDE",
            "\xFF",
            ".",
            "a",
            "A",
            "L",
            "l",
            "launch",
            "LAUNCH",
            ".addon",
            ".ADDON",
            "Launch.Addon",
            "lAuNcH.aDdOn",
            "LAUNCH.ADDON",
            "Launch\t.Addon",
            "Laun\tch.Add\ton",
            "Launch .Addon",
            "Launch\r.Addon",
            "Launch.Addo",
            "aunch.Addon",
            "\xCC"
            "aunch.Addon",
            "<Launch.Addon>",
            "</Launch.Addon>",
            "\t\t<Name>x</Name>\r\n",
            "abcde",
            "abcdef",
        };
        std::string text;
        for (std::size_t i = 0; i < pieces; ++i) {
            if (Below(4) == 0) {
                text.append(Below(40), Below(2) == 0 ? 'x' : ' ');
            } else {
                text += kPieces[Below(std::size(kPieces))];
            }
        }
        return text;
    }

    std::size_t Below(std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_);
    }

private:
    std::mt19937 random_;
};

TEST(NormaliseSectionTextTest, GivesWhatTheLineByLineRulesGive) {
    SectionTextMaker maker(15);
    for (int n = 0; n < 20000; ++n) {
        const std::string text = maker.Text(maker.Below(60));
        ASSERT_EQ(NormaliseSectionText(text), ReferenceNormaliseSectionText(text))
            << "case " << n << ": " << ::testing::PrintToString(text);
    }
}

TEST(NormaliseSectionTextTest, TheNameIsFoundWhereverItStands) {
    const std::string names[] = {"Launch.Addon", "launch.addon", "LAUNCH.ADDON", "lAUNCH.aDDON",
                                 "Launch.Addox", "Xaunch.Addon", "Launch,Addon"};
    for (const std::string& name : names) {
        for (std::size_t before = 0; before < 20; ++before) {
            for (const char* after : {"", "x", "xxxxxxxxxx"}) {
                for (const char* end : {"", "\r\n", "\n", "\r", " \t"}) {
                    const std::string text = std::string(before, 'y') + name + after + end;
                    ASSERT_EQ(NormaliseSectionText(text), ReferenceNormaliseSectionText(text))
                        << ::testing::PrintToString(text);
                }
            }
        }
    }
}

// The result is made where the file's bytes lie; where it is longer than
// they are (no indentation and LF alone, or no line end at all) it moves.
TEST(NormaliseSectionTextTest, TextsThatGrowOrShrinkComeOutWhole) {
    std::string lfOnly;
    std::string growsLate;
    std::string indented;
    for (int n = 0; n < 500; ++n) {
        lfOnly += "line" + NumberToText(n) + "\n";
        growsLate +=
            (n < 250 ? "        <Path>" : "<P>") + NumberToText(n) + (n < 250 ? "\r\n" : "\n");
        indented += "\t\t\t    <Name>" + NumberToText(n) + "</Name>   \t\r\n";
    }
    for (const std::string& text : {lfOnly, growsLate, indented, std::string("abcdef"),
                                    std::string("\t<Launch.Addon>"), std::string("x\nabcdef")}) {
        EXPECT_EQ(NormaliseSectionText(text), ReferenceNormaliseSectionText(text))
            << ::testing::PrintToString(text.substr(0, 40));
    }
}

// A library of large files: their texts are normalised on helper threads
// while the next files are read.
class LargeSectionLibraryTest : public SectionLibraryTest {
protected:
    // Files of about size bytes from the text maker, some with the layout's
    // own CR LF and TABs, some with LF and spaces.
    void PutLarge(int count, std::size_t size) {
        SectionTextMaker maker(7);
        for (int n = 0; n < count; ++n) {
            std::string text;
            while (text.size() < size) {
                text += n % 2 == 0 ? "\t\t<Path>part " + NumberToText(n) + "</Path>\r\n"
                                   : "    <Path>part " + NumberToText(n) + "</Path>\n";
                if (maker.Below(50) == 0) {
                    text += maker.Text(10);
                }
            }
            const std::string path = kApp + "/big" + NumberToText(n) + ".section";
            fs_.Put(path, text);
            texts_.push_back(text);
        }
    }
    void ExpectNormalisedSlots(int count) {
        for (int n = 0; n < count; ++n) {
            const SectionEntry& entry = table_.entries[static_cast<std::size_t>(n)];
            EXPECT_EQ(entry.name, "big" + NumberToText(n));
            EXPECT_TRUE(entry.text ==
                        ReferenceNormaliseSectionText(texts_[static_cast<std::size_t>(n)]))
                << "slot " << n;
        }
    }
    std::vector<std::string> texts_;
};

TEST_F(LargeSectionLibraryTest, EveryTextIsInItsSlot) {
    PutLarge(12, 200 * 1024);
    Load(false);
    EXPECT_EQ(items_.size(), 12u);
    EXPECT_EQ(table_.count, 12);
    ExpectNormalisedSlots(12);
}

TEST_F(LargeSectionLibraryTest, AnUnreadableFileLeavesTheTextsBeforeIt) {
    PutNumbered(1, 9, "old");
    Load(false);
    PutLarge(8, 150 * 1024);
    for (int n = 1; n <= 9; ++n) {
        fs_.Remove(kApp + "/old" + NumberToText(n) + ".section");
    }
    fs_.FailReadOf(kApp + "/big6.section");

    items_.clear();
    EXPECT_THROW(Load(false), FileError);
    EXPECT_EQ(items_.size(), 6u);
    ExpectNormalisedSlots(6);
    EXPECT_EQ(table_.entries[6].name, "old7");
    EXPECT_EQ(table_.count, 9);
}

TEST_F(LargeSectionLibraryTest, TheHundredAndSecondFileLeavesAFullTable) {
    PutLarge(8, 130 * 1024);
    PutNumbered(8, 101, "s");
    fs_.FailReadOf(kApp + "/s102.section");
    EXPECT_THROW(Load(false), SectionTableFull);
    EXPECT_EQ(items_.size(), 102u);
    ExpectNormalisedSlots(8);
    EXPECT_EQ(table_.entries[100].text, TextOf("s", 100));
    EXPECT_EQ(table_.count, 0);
}

TEST(FindSectionTextTest, AFreshTableFindsNothing) {
    const SectionTable table{};
    EXPECT_EQ(table.count, 0);
    EXPECT_EQ(FindSectionText(table, ""), "");
    EXPECT_EQ(FindSectionText(table, "Foo"), "");
}

}  // namespace
}  // namespace tavlo
