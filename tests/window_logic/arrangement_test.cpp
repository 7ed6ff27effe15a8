// ">", "<", "Move Up", "Move Down" and the double-clicks that move entries.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/window_logic/window_harness.h"

namespace tavlo::test {
namespace {

// A main window over a memory folder holding the sections A, B and C (or
// the names given), listed in that order; start-up selects A.
class Arrangement : public ::testing::Test {
protected:
    void SetUp() override { StartWith({"A", "B", "C"}); }

    void StartWith(const Names& names) {
        h.UseMemory();
        h.WriteDllXml(kSomeDllXml);
        h.WriteBaseXml();
        for (const std::string& name : names) {
            h.WriteApp(name + ".section", Section(name));
        }
        window = &h.Start();
        ASSERT_EQ(window->names(WindowList::Library), names);
        ASSERT_TRUE(h.messages.texts().empty());
    }

    const Names& Library() const { return h.view.library.entries; }
    const Names& Build() const { return h.view.build.entries; }

    WindowHarness h;
    MainWindow* window = nullptr;
};

TEST_F(Arrangement, RightMovesTheEntryAndSelectsItInTheBuildList) {
    h.Click(WindowList::Library, 1);
    window->MoveToBuildList();

    EXPECT_EQ(Library(), (Names{"A", "C"}));
    EXPECT_EQ(h.view.library.selected, 0);
    EXPECT_EQ(Build(), Names{"B"});
    EXPECT_EQ(h.view.build.selected, 0);
    // The build list's Click ran last.
    EXPECT_EQ(h.view.sectionText, Section("B"));
    EXPECT_EQ(h.view.marker, WindowList::Build);
    EXPECT_TRUE(h.view.isEnabled(MainCommand::PreviewSave));
    EXPECT_TRUE(h.view.isEnabled(MainCommand::SaveConfiguration));
    EXPECT_TRUE(ShowsTheWindow(h.view, *window));
}

TEST_F(Arrangement, RightWithoutALibrarySelectionDoesNothing) {
    window->Select(WindowList::Library, -1);
    h.view.ClearLog();
    window->MoveToBuildList();
    EXPECT_EQ(Library(), (Names{"A", "B", "C"}));
    EXPECT_TRUE(Build().empty());
    EXPECT_FALSE(h.view.isEnabled(MainCommand::PreviewSave));
    EXPECT_TRUE(h.view.log.empty());
    EXPECT_TRUE(ShowsTheWindow(h.view, *window));
}

TEST_F(Arrangement, MovingTheOnlyLibraryEntryLeavesTheBuildListActive) {
    h.MoveRight({"A", "B"});
    ASSERT_EQ(Library(), Names{"C"});
    window->MoveToBuildList();  // C is selected as the first entry

    EXPECT_TRUE(Library().empty());
    EXPECT_EQ(h.view.library.selected, -1);
    EXPECT_EQ(Build(), (Names{"A", "B", "C"}));
    EXPECT_EQ(h.view.build.selected, 2);
    EXPECT_EQ(h.view.sectionText, Section("C"));
    EXPECT_EQ(h.view.marker, WindowList::Build);
    EXPECT_TRUE(ShowsTheWindow(h.view, *window));
}

TEST_F(Arrangement, RightSelectsTheFirstBuildEntryOfTheMovedName) {
    // A loaded configuration can hold a name that the library list holds too.
    h.WriteApp("X.section", Section("X"));
    h.LoadConfiguration({"X", "B"});
    ASSERT_EQ(Build(), (Names{"X", "B"}));
    h.Click(WindowList::Library, 1);
    window->MoveToBuildList();

    EXPECT_EQ(Build(), (Names{"X", "B", "B"}));
    EXPECT_EQ(h.view.build.selected, 1);
    EXPECT_EQ(h.view.sectionText, Section("B"));
    EXPECT_TRUE(ShowsTheWindow(h.view, *window));
}

TEST_F(Arrangement, LeftReturnsTheEntryToTheEndAndSelectsTheFirstBuildEntry) {
    h.MoveRight({"A", "B"});
    h.Click(WindowList::Build, 0);  // A
    window->MoveToLibraryList();

    EXPECT_EQ(Library(), (Names{"C", "A"}));
    EXPECT_EQ(h.view.library.selected, 0);  // the returned name is not selected
    EXPECT_EQ(Build(), Names{"B"});
    EXPECT_EQ(h.view.build.selected, 0);
    EXPECT_EQ(h.view.sectionText, Section("B"));
    EXPECT_EQ(h.view.marker, WindowList::Build);
    EXPECT_TRUE(h.view.isEnabled(MainCommand::PreviewSave));
    EXPECT_TRUE(ShowsTheWindow(h.view, *window));
}

TEST_F(Arrangement, LeftOnTheOnlyBuildEntryKeepsTextAndMarker) {
    h.MoveRight({"A"});
    h.Click(WindowList::Library, 1);  // C, the library list is active again
    ASSERT_EQ(h.view.sectionText, Section("C"));
    ASSERT_EQ(h.view.build.selected, 0);
    window->MoveToLibraryList();

    EXPECT_TRUE(Build().empty());
    EXPECT_EQ(Library(), (Names{"B", "C", "A"}));
    EXPECT_EQ(h.view.library.selected, 1);
    EXPECT_EQ(h.view.sectionText, Section("C"));
    EXPECT_EQ(h.view.marker, WindowList::Library);
    EXPECT_FALSE(h.view.isEnabled(MainCommand::PreviewSave));
    EXPECT_FALSE(h.view.isEnabled(MainCommand::SaveConfiguration));
    EXPECT_TRUE(ShowsTheWindow(h.view, *window));

    // With nothing left to select, "<" does nothing.
    window->MoveToLibraryList();
    EXPECT_EQ(Library(), (Names{"B", "C", "A"}));
    EXPECT_TRUE(ShowsTheWindow(h.view, *window));
}

TEST_F(Arrangement, LeftIntoAnEmptyLibraryListSelectsNothingThere) {
    h.MoveRight({"A", "B", "C"});
    ASSERT_TRUE(Library().empty());
    h.Click(WindowList::Build, 1);  // B
    window->MoveToLibraryList();

    EXPECT_EQ(Library(), Names{"B"});
    EXPECT_EQ(h.view.library.selected, -1);
    EXPECT_EQ(Build(), (Names{"A", "C"}));
    EXPECT_TRUE(ShowsTheWindow(h.view, *window));

    // ">" waits for the user to select the entry.
    window->MoveToBuildList();
    EXPECT_EQ(Library(), Names{"B"});
    EXPECT_EQ(Build(), (Names{"A", "C"}));
    h.Click(WindowList::Library, 0);
    window->MoveToBuildList();
    EXPECT_EQ(Build(), (Names{"A", "C", "B"}));
    EXPECT_TRUE(ShowsTheWindow(h.view, *window));
}

TEST_F(Arrangement, DoubleClicksMoveEntriesBothWays) {
    // As a user does it: the first click selects, the second press moves.
    h.view.DoubleClick(*window, WindowList::Library, 2);  // C
    EXPECT_EQ(Library(), (Names{"A", "B"}));
    EXPECT_EQ(Build(), Names{"C"});
    EXPECT_EQ(h.view.sectionText, Section("C"));
    EXPECT_EQ(h.view.marker, WindowList::Build);
    EXPECT_TRUE(ShowsTheWindow(h.view, *window));

    h.view.DoubleClick(*window, WindowList::Library, 1);  // B
    ASSERT_EQ(Build(), (Names{"C", "B"}));
    h.view.DoubleClick(*window, WindowList::Build, 1);  // B goes back; C is selected and shown
    EXPECT_EQ(Library(), (Names{"A", "B"}));
    EXPECT_EQ(Build(), Names{"C"});
    EXPECT_EQ(h.view.build.selected, 0);
    EXPECT_EQ(h.view.sectionText, Section("C"));
    EXPECT_TRUE(ShowsTheWindow(h.view, *window));
}

TEST_F(Arrangement, UpThenDownRestoresTheOrderAndTheSelection) {
    h.MoveRight({"A", "B", "C"});
    h.Click(WindowList::Build, 1);  // B
    window->MoveUp();
    EXPECT_EQ(Build(), (Names{"B", "A", "C"}));
    EXPECT_EQ(h.view.build.selected, 0);
    EXPECT_EQ(h.view.sectionText, Section("B"));
    EXPECT_TRUE(ShowsTheWindow(h.view, *window));

    window->MoveDown();
    EXPECT_EQ(Build(), (Names{"A", "B", "C"}));
    EXPECT_EQ(h.view.build.selected, 1);
    EXPECT_EQ(h.view.sectionText, Section("B"));
    EXPECT_EQ(h.view.marker, WindowList::Build);
    EXPECT_TRUE(ShowsTheWindow(h.view, *window));
}

// "Move Up" and "Move Down" on a build list of A, B, C, with D and E left in
// the library list.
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

class MoveCommands : public Arrangement, public ::testing::WithParamInterface<MoveCase> {
protected:
    void SetUp() override { StartWith({"A", "B", "C", "D", "E"}); }
};

TEST_P(MoveCommands, MoveOnlyWhereTheyMay) {
    const MoveCase& c = GetParam();
    h.MoveRight({"A", "B", "C"});
    window->Select(WindowList::Build, c.selected);
    if (c.libraryActive) {
        h.Click(WindowList::Library, 1);  // E
        ASSERT_EQ(h.view.marker, WindowList::Library);
    }
    const std::string shown = h.view.sectionText;
    if (c.up) {
        window->MoveUp();
    } else {
        window->MoveDown();
    }

    EXPECT_EQ(Build(), c.order);
    EXPECT_EQ(h.view.build.selected, c.selectedAfter);
    EXPECT_EQ(h.view.sectionText, shown);
    EXPECT_EQ(h.view.marker == WindowList::Library, c.libraryActive);
    EXPECT_TRUE(ShowsTheWindow(h.view, *window));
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
