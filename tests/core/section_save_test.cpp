#include "core/section_save.h"

#include <gtest/gtest.h>

namespace tavlo {
namespace {

SectionTable TableOf(std::initializer_list<const char*> names) {
    SectionTable table;
    for (const char* name : names) {
        table.entries[static_cast<std::size_t>(table.count)] = {name, std::string("old ") + name};
        ++table.count;
    }
    return table;
}

TEST(SectionSaveTest, ReplacesEveryLoadedEntryOfTheNameInAnyLetterCase) {
    SectionTable table = TableOf({"Alpha", "beta", "ALPHA", "Gamma", "alpha"});
    table.count = 4;  // the last slot is left over from an earlier scan
    EXPECT_EQ(ReplaceLoadedTexts(table, "aLpHa", "new"), 2);
    EXPECT_EQ(table.entries[0].text, "new");
    EXPECT_EQ(table.entries[1].text, "old beta");
    EXPECT_EQ(table.entries[2].text, "new");
    EXPECT_EQ(table.entries[3].text, "old Gamma");
    EXPECT_EQ(table.entries[4].text, "old alpha");
    EXPECT_EQ(ReplaceLoadedTexts(table, "Delta", "new"), 0);
}

TEST(SectionSaveTest, LetterCaseOfAccentedLettersCounts) {
    SectionTable table = TableOf({"\xC9t\xC9"});                  // ÉtÉ
    EXPECT_EQ(ReplaceLoadedTexts(table, "\xE9t\xE9", "new"), 1);  // été
    EXPECT_EQ(table.entries[0].text, "new");
}

TEST(SectionSaveTest, FullTableIsScannedToItsLastEntry) {
    SectionTable table;
    for (int i = 0; i < SectionTable::kSlots; ++i) {
        table.entries[static_cast<std::size_t>(i)] = {i == SectionTable::kSlots - 1 ? "Last" : "x",
                                                      "old"};
    }
    table.count = SectionTable::kSlots;
    EXPECT_EQ(ReplaceLoadedTexts(table, "last", "new"), 1);
    EXPECT_EQ(table.entries[SectionTable::kSlots - 1].text, "new");
}

}  // namespace
}  // namespace tavlo
