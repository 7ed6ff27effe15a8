#include <gtest/gtest.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/memory_file_system.h"
#include "tests/ui/form1_harness.h"
#include "ui/list_box.h"

namespace tavlo::test {
namespace {

// What Text1 shows for a section: the text box holds bare LF line ends.
std::string Shown(const std::string& name) {
    return "\t<Launch.Addon>\n\t\t<Name>" + name + "</Name>\n\t</Launch.Addon>\n";
}

using Names = std::vector<std::string>;

// A main window over a memory folder holding the sections A, B and C, listed
// in that order; start-up selects A.
class Arrangement : public ::testing::Test {
protected:
    void SetUp() override {
        h.files = &memory;
        memory.Put(h.dllXmlPath(), "dll\r\n");
        memory.Put(h.app.path() + "/base.xml", kBaseXml);
        for (const char* name : {"A", "B", "C"}) {
            memory.Put(h.app.path() + "/" + name + ".section", Section(name));
        }
        form = &h.Start();
        ASSERT_EQ(Items(*form->List1), (Names{"A", "B", "C"}));
        ASSERT_TRUE(h.messages.texts().empty());
    }

    std::string Text1() const { return form->Text1->toPlainText().toStdString(); }
    bool BuildListActive() const { return !form->Image2->isHidden() && form->Image1->isHidden(); }
    bool LibraryListActive() const { return !form->Image1->isHidden() && form->Image2->isHidden(); }
    MemoryFileSystem memory;
    Form1Harness h;
    Form1* form = nullptr;
};

TEST_F(Arrangement, RightMovesTheEntryAndSelectsItInTheBuildList) {
    form->List1->SetListIndex(1);
    form->Command3->click();

    EXPECT_EQ(Items(*form->List1), (Names{"A", "C"}));
    EXPECT_EQ(form->List1->ListIndex(), 0);
    EXPECT_EQ(Items(*form->List2), Names{"B"});
    EXPECT_EQ(form->List2->ListIndex(), 0);
    // The build list's Click ran last.
    EXPECT_EQ(Text1(), Shown("B"));
    EXPECT_TRUE(BuildListActive());
    EXPECT_TRUE(form->Command1->isEnabled());
    EXPECT_TRUE(form->Command5->isEnabled());
}

TEST_F(Arrangement, RightWithoutALibrarySelectionDoesNothing) {
    form->List1->SetListIndex(-1);
    form->Command3->click();
    EXPECT_EQ(Items(*form->List1), (Names{"A", "B", "C"}));
    EXPECT_EQ(form->List2->ListCount(), 0);
    EXPECT_FALSE(form->Command1->isEnabled());
}

TEST_F(Arrangement, MovingTheOnlyLibraryEntryLeavesTheBuildListActive) {
    MoveRight(*form, {"A", "B"});
    ASSERT_EQ(Items(*form->List1), Names{"C"});
    form->Command3->click();  // C is selected as the first entry

    EXPECT_EQ(form->List1->ListCount(), 0);
    EXPECT_EQ(form->List1->ListIndex(), -1);
    EXPECT_EQ(Items(*form->List2), (Names{"A", "B", "C"}));
    EXPECT_EQ(form->List2->ListIndex(), 2);
    EXPECT_EQ(Text1(), Shown("C"));
    EXPECT_TRUE(BuildListActive());
}

TEST_F(Arrangement, RightSelectsTheFirstBuildEntryOfTheMovedName) {
    // A loaded configuration can hold a name that the library list holds too.
    form->List2->AddItem("X");
    form->List2->AddItem("B");
    form->List1->SetListIndex(1);
    form->Command3->click();

    EXPECT_EQ(Items(*form->List2), (Names{"X", "B", "B"}));
    EXPECT_EQ(form->List2->ListIndex(), 1);
    EXPECT_EQ(Text1(), Shown("B"));
}

TEST_F(Arrangement, LeftReturnsTheEntryToTheEndAndSelectsTheFirstBuildEntry) {
    MoveRight(*form, {"A", "B"});
    form->List2->SetListIndex(0);  // A
    form->Command4->click();

    EXPECT_EQ(Items(*form->List1), (Names{"C", "A"}));
    EXPECT_EQ(form->List1->ListIndex(), 0);  // the returned name is not selected
    EXPECT_EQ(Items(*form->List2), Names{"B"});
    EXPECT_EQ(form->List2->ListIndex(), 0);
    EXPECT_EQ(Text1(), Shown("B"));
    EXPECT_TRUE(BuildListActive());
    EXPECT_TRUE(form->Command1->isEnabled());
}

TEST_F(Arrangement, LeftOnTheOnlyBuildEntryKeepsTextAndMarker) {
    MoveRight(*form, {"A"});
    form->List1->SetListIndex(1);  // C, the library list is active again
    ASSERT_EQ(Text1(), Shown("C"));
    ASSERT_EQ(form->List2->ListIndex(), 0);
    form->Command4->click();

    EXPECT_EQ(form->List2->ListCount(), 0);
    EXPECT_EQ(Items(*form->List1), (Names{"B", "C", "A"}));
    EXPECT_EQ(Text1(), Shown("C"));
    EXPECT_TRUE(LibraryListActive());
    EXPECT_FALSE(form->Command1->isEnabled());
    EXPECT_FALSE(form->Command5->isEnabled());

    // With nothing left to select, "<" does nothing.
    form->Command4->click();
    EXPECT_EQ(Items(*form->List1), (Names{"B", "C", "A"}));
}

TEST_F(Arrangement, LeftIntoAnEmptyLibraryListSelectsNothingThere) {
    MoveRight(*form, {"A", "B", "C"});
    ASSERT_EQ(form->List1->ListCount(), 0);
    form->List2->SetListIndex(1);  // B
    form->Command4->click();

    EXPECT_EQ(Items(*form->List1), Names{"B"});
    EXPECT_EQ(form->List1->ListIndex(), -1);
    EXPECT_EQ(Items(*form->List2), (Names{"A", "C"}));

    // ">" waits for the user to select the entry.
    form->Command3->click();
    EXPECT_EQ(Items(*form->List1), Names{"B"});
    EXPECT_EQ(Items(*form->List2), (Names{"A", "C"}));
    form->List1->SetListIndex(0);
    form->Command3->click();
    EXPECT_EQ(Items(*form->List2), (Names{"A", "C", "B"}));
}

TEST_F(Arrangement, DoubleClicksMoveEntriesBothWays) {
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    const auto doubleClick = [](ListBox* list, int i) {
        // As a user does it: a click, then the second press.
        const QPoint at = list->visualItemRect(list->item(i)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    };

    doubleClick(form->List1, 2);  // C
    EXPECT_EQ(Items(*form->List1), (Names{"A", "B"}));
    EXPECT_EQ(Items(*form->List2), Names{"C"});
    EXPECT_EQ(Text1(), Shown("C"));
    EXPECT_TRUE(BuildListActive());

    doubleClick(form->List1, 1);  // B
    ASSERT_EQ(Items(*form->List2), (Names{"C", "B"}));
    doubleClick(form->List2, 1);  // B goes back; C is selected and shown
    EXPECT_EQ(Items(*form->List1), (Names{"A", "B"}));
    EXPECT_EQ(Items(*form->List2), Names{"C"});
    EXPECT_EQ(form->List2->ListIndex(), 0);
    EXPECT_EQ(Text1(), Shown("C"));
}

TEST_F(Arrangement, UpThenDownRestoresTheOrderAndTheSelection) {
    MoveRight(*form, {"A", "B", "C"});
    form->List2->SetListIndex(1);  // B
    form->Command6->click();
    EXPECT_EQ(Items(*form->List2), (Names{"B", "A", "C"}));
    EXPECT_EQ(form->List2->ListIndex(), 0);
    EXPECT_EQ(Text1(), Shown("B"));

    form->Command7->click();
    EXPECT_EQ(Items(*form->List2), (Names{"A", "B", "C"}));
    EXPECT_EQ(form->List2->ListIndex(), 1);
    EXPECT_EQ(Text1(), Shown("B"));
    EXPECT_TRUE(BuildListActive());
}

// "Move Up" and "Move Down" on a build list of A, B, C.
struct MoveCase {
    const char* name;
    int selected;        // -1: none
    bool libraryActive;  // the library list was clicked last
    bool up;
    Names order;
    int selectedAfter;
};

// Parameters show by their names in test listings.
void PrintTo(const MoveCase& c, std::ostream* os) {
    *os << c.name;
}

class MoveCommands : public Arrangement, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MoveCommands, MoveOnlyWhereTheyMay) {
    const MoveCase& c = GetParam();
    MoveRight(*form, {"A", "B", "C"});
    form->List2->SetListIndex(c.selected);
    if (c.libraryActive) {
        form->List1->AddItem("D");
        form->List1->SetListIndex(0);
        ASSERT_TRUE(LibraryListActive());
    }
    const std::string shown = Text1();
    (c.up ? form->Command6 : form->Command7)->click();

    EXPECT_EQ(Items(*form->List2), c.order);
    EXPECT_EQ(form->List2->ListIndex(), c.selectedAfter);
    EXPECT_EQ(Text1(), shown);
    EXPECT_EQ(LibraryListActive(), c.libraryActive);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MoveCommands,
    ::testing::Values(MoveCase{"UpFromTheLast", 2, false, true, {"A", "C", "B"}, 1},
                      MoveCase{"DownFromTheFirst", 0, false, false, {"B", "A", "C"}, 1},
                      MoveCase{"UpOnTheFirst", 0, false, true, {"A", "B", "C"}, 0},
                      MoveCase{"DownOnTheLast", 2, false, false, {"A", "B", "C"}, 2},
                      MoveCase{"UpWhileTheLibraryIsActive", 1, true, true, {"A", "B", "C"}, 1},
                      MoveCase{"DownWhileTheLibraryIsActive", 1, true, false, {"A", "B", "C"}, 1},
                      // As right after a configuration was loaded.
                      MoveCase{"UpWithoutASelection", -1, false, true, {"A", "B", "C"}, -1},
                      MoveCase{"DownWithoutASelection", -1, false, false, {"A", "B", "C"}, -1}),
    [](const ::testing::TestParamInfo<MoveCase>& param) { return param.param.name; });

}  // namespace
}  // namespace tavlo::test
