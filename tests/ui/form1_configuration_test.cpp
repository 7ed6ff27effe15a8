#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QPushButton>
#include <algorithm>

#include "tests/support/memory_file_system.h"
#include "tests/support/scripted_file_dialogs.h"
#include "tests/support/temp_folder.h"
#include "tests/ui/form1_harness.h"
#include "ui/list_box.h"

namespace tavlo::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Names = std::vector<std::string>;
using namespace std::string_literals;

const std::string kFilterList = "DLL.XML Configuration File (*.xcf)\0*.xcf\0\0"s;

// A window over the sections "Traffic Tool" and "Weather", in memory.
class Form1Configuration : public ::testing::Test {
protected:
    void SetUp() override {
        h.files = &memory;
        memory.Put(h.dllXmlPath(), "dll\r\n");
        memory.Put(h.app.path() + "/base.xml", kBaseXml);
        for (const char* name : {"Traffic Tool", "Weather"}) {
            memory.Put(h.app.path() + "/" + name + ".section",
                       "\t<Launch.Addon>\r\n\t\t<Name>" + std::string(name) + "</Name>\r\n");
        }
        form = &h.Start([this](Form1Services& s) { s.dialogs = &dialogs; });
        ASSERT_THAT(h.messages.texts(), IsEmpty());
    }
    void TearDown() override { EXPECT_EQ(dialogs.unusedAnswers(), 0u); }

    MemoryFileSystem memory;
    ScriptedFileDialogs dialogs;
    Form1Harness h;
    Form1* form = nullptr;
};

TEST_F(Form1Configuration, SaveWritesTheBuildListToTheChosenXcfFile) {
    MoveRight(*form, {"Weather", "Traffic Tool"});
    ASSERT_TRUE(form->Command5->isEnabled());
    dialogs.Choose("/cfg/mine");

    form->Command5->click();

    ASSERT_EQ(dialogs.calls().size(), 1u);
    const auto& call = dialogs.calls()[0];
    EXPECT_TRUE(call.save);
    EXPECT_EQ(call.filterList, kFilterList);
    EXPECT_EQ(call.filterIndex, 1u);
    EXPECT_EQ(call.flags, 0u);
    EXPECT_FALSE(call.title);
    EXPECT_FALSE(call.initialDir);
    EXPECT_FALSE(call.defaultExt);
    EXPECT_EQ(memory.Get("/cfg/mine.xcf"), "Weather\r\nTraffic Tool\r\n");
    EXPECT_FALSE(memory.Has("/cfg/mine"));
    EXPECT_THAT(h.messages.texts(), IsEmpty());
}

TEST_F(Form1Configuration, SaveKeepsAnXcfEndingInAnyCaseAndReplacesWithoutAsking) {
    MoveRight(*form, {"Traffic Tool", "Weather"});
    memory.Put("/cfg/Mine.XCF", "Old\r\n");
    dialogs.Choose("/cfg/Mine.XCF");

    form->Command5->click();

    EXPECT_EQ(memory.Get("/cfg/Mine.XCF"), Fixture("configuration_two.xcf"));
    EXPECT_FALSE(memory.Has("/cfg/Mine.XCF.xcf"));
    EXPECT_THAT(h.messages.texts(), IsEmpty());
}

TEST_F(Form1Configuration, CancellingSaveWritesNothing) {
    MoveRight(*form, {"Weather"});
    const std::size_t writes = memory.writes().size();
    dialogs.Cancel();

    form->Command5->click();

    EXPECT_EQ(memory.writes().size(), writes);
    EXPECT_THAT(h.messages.texts(), IsEmpty());
}

TEST_F(Form1Configuration, AFailedSaveSaysWhereAndWhy) {
    MoveRight(*form, {"Weather"});
    memory.FailWriteOf("/cfg/mine.xcf");
    dialogs.Choose("/cfg/mine.xcf");

    form->Command5->click();

    EXPECT_THAT(h.messages.texts(),
                ElementsAre("There was an error saving the configuration to the file "
                            "/cfg/mine.xcf: No space left on device."));
    EXPECT_EQ(h.messages.shown()[0].buttons, MessageButtons::Ok);
    EXPECT_THAT(Items(*form->List2), ElementsAre("Weather"));
}

TEST_F(Form1Configuration, LoadReplacesTheBuildListWithTheNamesThatHaveSectionFiles) {
    MoveRight(*form, {"Weather"});
    const Names library = Items(*form->List1);
    memory.Put("/cfg/set.xcf", Fixture("configuration_lines.xcf"));
    dialogs.Choose("/cfg/set.xcf");

    form->Command9->click();

    ASSERT_EQ(dialogs.calls().size(), 1u);
    EXPECT_FALSE(dialogs.calls()[0].save);
    EXPECT_EQ(dialogs.calls()[0].filterList, kFilterList);
    EXPECT_EQ(dialogs.calls()[0].flags, 0u);
    EXPECT_THAT(Items(*form->List2), ElementsAre("Weather", "weather", "Traffic Tool", "Weather"));
    // The library keeps its entries, and nothing is selected.
    EXPECT_EQ(Items(*form->List1), library);
    EXPECT_EQ(form->List2->ListIndex(), -1);
    EXPECT_THAT(h.messages.texts(), IsEmpty());
}

TEST_F(Form1Configuration, LoadRightAfterStartLeavesTheEnableRulesAlone) {
    ASSERT_FALSE(form->Command1->isEnabled());
    memory.Put("/cfg/two.xcf", Fixture("configuration_two.xcf"));
    dialogs.Choose("/cfg/two.xcf");

    form->Command9->click();

    EXPECT_THAT(Items(*form->List2), ElementsAre("Traffic Tool", "Weather"));
    EXPECT_FALSE(form->Command1->isEnabled());
    EXPECT_FALSE(form->Command5->isEnabled());
}

TEST_F(Form1Configuration, LoadOfNamesWithoutSectionFilesEmptiesTheList) {
    MoveRight(*form, {"Weather"});
    ASSERT_TRUE(form->Command5->isEnabled());
    memory.Put("/cfg/gone.xcf", "Gone\r\n\tWeather\r\n");
    dialogs.Choose("/cfg/gone.xcf");

    form->Command9->click();

    EXPECT_THAT(Items(*form->List2), IsEmpty());
    EXPECT_TRUE(form->Command5->isEnabled());
}

TEST_F(Form1Configuration, CancelledOrFailedLoadLeavesTheBuildList) {
    MoveRight(*form, {"Weather", "Traffic Tool"});
    dialogs.Cancel();
    form->Command9->click();
    EXPECT_THAT(h.messages.texts(), IsEmpty());

    dialogs.Choose("/cfg/missing.xcf");
    form->Command9->click();

    EXPECT_THAT(Items(*form->List2), ElementsAre("Weather", "Traffic Tool"));
    EXPECT_THAT(h.messages.texts(),
                ElementsAre("There was an error reading the configuration file /cfg/missing.xcf: "
                            "No such file or directory. The build list was not changed."));
}

TEST_F(Form1Configuration, ASavedConfigurationLoadsBackTheSameList) {
    MoveRight(*form, {"Weather", "Traffic Tool"});
    form->List2->AddItem("Weather");  // a duplicate, as a loaded list may hold
    const Names saved = Items(*form->List2);
    ASSERT_EQ(saved, (Names{"Weather", "Traffic Tool", "Weather"}));
    dialogs.Choose("/cfg/round");
    form->Command5->click();
    form->List2->Clear();
    dialogs.Choose("/cfg/round.xcf");

    form->Command9->click();

    EXPECT_EQ(Items(*form->List2), saved);
}

}  // namespace
}  // namespace tavlo::test
