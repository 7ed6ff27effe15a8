// "Save Configuration" and "Load Configuration".

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/window_logic/window_harness.h"
#include "window_logic/preview_window.h"

namespace tavlo::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using namespace std::string_literals;

const std::string kFilterList = "DLL.XML Configuration File (*.xcf)\0*.xcf\0\0"s;

// A window over the sections "Traffic Tool" and "Weather", in memory.
class Configuration : public ::testing::Test {
protected:
    void SetUp() override {
        h.UseMemory();
        h.WriteDllXml(kSomeDllXml);
        h.WriteBaseXml();
        for (const char* name : {"Traffic Tool", "Weather"}) {
            h.WriteApp(std::string(name) + ".section", Section(name));
        }
        window = &h.Start();
        ASSERT_THAT(h.messages.texts(), IsEmpty());
    }
    void TearDown() override { EXPECT_EQ(h.dialogs.unusedAnswers(), 0u); }

    WindowHarness h;
    MemoryFileSystem& memory = h.memory;
    ScriptedFileDialogs& dialogs = h.dialogs;
    MainWindow* window = nullptr;
};

TEST_F(Configuration, SaveWritesTheBuildListToTheChosenXcfFile) {
    h.MoveRight({"Weather", "Traffic Tool"});
    ASSERT_TRUE(h.view.isEnabled(MainCommand::SaveConfiguration));
    dialogs.Choose("/cfg/mine");

    window->SaveConfiguration();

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
    EXPECT_TRUE(ShowsTheWindow(h.view, *window));
}

TEST_F(Configuration, SaveKeepsAnXcfEndingInAnyCaseAndReplacesWithoutAsking) {
    h.MoveRight({"Traffic Tool", "Weather"});
    memory.Put("/cfg/Mine.XCF", "Old\r\n");
    dialogs.Choose("/cfg/Mine.XCF");

    window->SaveConfiguration();

    EXPECT_EQ(memory.Get("/cfg/Mine.XCF"), Fixture("configuration_two.xcf"));
    EXPECT_FALSE(memory.Has("/cfg/Mine.XCF.xcf"));
    EXPECT_THAT(h.messages.texts(), IsEmpty());
}

TEST_F(Configuration, CancellingSaveWritesNothing) {
    h.MoveRight({"Weather"});
    const std::size_t writes = memory.writes().size();
    dialogs.Cancel();

    window->SaveConfiguration();

    EXPECT_EQ(memory.writes().size(), writes);
    EXPECT_THAT(h.messages.texts(), IsEmpty());
}

TEST_F(Configuration, AFailedSaveSaysWhereAndWhy) {
    h.MoveRight({"Weather"});
    memory.FailWriteOf("/cfg/mine.xcf");
    dialogs.Choose("/cfg/mine.xcf");

    window->SaveConfiguration();

    EXPECT_THAT(h.messages.texts(),
                ElementsAre("There was an error saving the configuration to the file "
                            "/cfg/mine.xcf: No space left on device."));
    EXPECT_EQ(h.messages.shown()[0].buttons, MessageButtons::Ok);
    EXPECT_THAT(h.view.build.entries, ElementsAre("Weather"));
    EXPECT_TRUE(ShowsTheWindow(h.view, *window));
}

TEST_F(Configuration, LoadReplacesTheBuildListWithTheNamesThatHaveSectionFiles) {
    h.MoveRight({"Weather"});
    const Names library = h.view.library.entries;
    memory.Put("/cfg/set.xcf", Fixture("configuration_lines.xcf"));
    dialogs.Choose("/cfg/set.xcf");

    window->LoadConfiguration();

    ASSERT_EQ(dialogs.calls().size(), 1u);
    EXPECT_FALSE(dialogs.calls()[0].save);
    EXPECT_EQ(dialogs.calls()[0].filterList, kFilterList);
    EXPECT_EQ(dialogs.calls()[0].flags, 0u);
    // "weather" is listed under its file's name, so it builds.
    EXPECT_THAT(h.view.build.entries, ElementsAre("Weather", "Weather", "Traffic Tool", "Weather"));
    // The library keeps its entries, and nothing is selected.
    EXPECT_EQ(h.view.library.entries, library);
    EXPECT_EQ(h.view.build.selected, -1);
    EXPECT_THAT(h.messages.texts(), IsEmpty());
    EXPECT_TRUE(ShowsTheWindow(h.view, *window));
}

// A name in another letter case used to be listed as written and then built
// nothing: the saved dll.xml silently lacked its block.
TEST_F(Configuration, ANameLoadedInOtherLettersBuildsItsBlock) {
    memory.Put("/cfg/lower.xcf", "weather\r\nTRAFFIC TOOL\r\n");
    dialogs.Choose("/cfg/lower.xcf");
    window->LoadConfiguration();
    ASSERT_THAT(h.view.build.entries, ElementsAre("Weather", "Traffic Tool"));

    h.Click(WindowList::Build, 0);
    EXPECT_EQ(h.view.sectionText, Section("Weather"));
    h.view.onPreview = [this](PreviewWindow& preview, RecordingPreviewView&) {
        h.messages.Answer(MessageAnswer::Yes);
        preview.Save();
    };
    window->PreviewAndSave();

    ASSERT_EQ(h.view.previews.size(), 1u);
    EXPECT_TRUE(h.view.previews[0].saved);
    const std::string saved = memory.Get(h.dllXmlPath());
    EXPECT_NE(saved.find(Section("Weather") + Section("Traffic Tool")), std::string::npos) << saved;
}

TEST_F(Configuration, LoadRightAfterStartLeavesTheEnableRulesAlone) {
    ASSERT_FALSE(h.view.isEnabled(MainCommand::PreviewSave));
    memory.Put("/cfg/two.xcf", Fixture("configuration_two.xcf"));
    dialogs.Choose("/cfg/two.xcf");

    window->LoadConfiguration();

    EXPECT_THAT(h.view.build.entries, ElementsAre("Traffic Tool", "Weather"));
    EXPECT_FALSE(h.view.isEnabled(MainCommand::PreviewSave));
    EXPECT_FALSE(h.view.isEnabled(MainCommand::SaveConfiguration));
    EXPECT_TRUE(ShowsTheWindow(h.view, *window));
}

TEST_F(Configuration, LoadOfNamesWithoutSectionFilesEmptiesTheList) {
    h.MoveRight({"Weather"});
    ASSERT_TRUE(h.view.isEnabled(MainCommand::SaveConfiguration));
    memory.Put("/cfg/gone.xcf", "Gone\r\n\tWeather\r\n");
    dialogs.Choose("/cfg/gone.xcf");

    window->LoadConfiguration();

    EXPECT_THAT(h.view.build.entries, IsEmpty());
    EXPECT_TRUE(h.view.isEnabled(MainCommand::SaveConfiguration));
    EXPECT_TRUE(ShowsTheWindow(h.view, *window));
}

TEST_F(Configuration, CancelledOrFailedLoadLeavesTheBuildList) {
    h.MoveRight({"Weather", "Traffic Tool"});
    dialogs.Cancel();
    window->LoadConfiguration();
    EXPECT_THAT(h.messages.texts(), IsEmpty());

    dialogs.Choose("/cfg/missing.xcf");
    window->LoadConfiguration();

    EXPECT_THAT(h.view.build.entries, ElementsAre("Weather", "Traffic Tool"));
    EXPECT_THAT(h.messages.texts(),
                ElementsAre("There was an error reading the configuration file /cfg/missing.xcf: "
                            "No such file or directory. The build list was not changed."));
    EXPECT_TRUE(ShowsTheWindow(h.view, *window));
}

TEST_F(Configuration, ASavedConfigurationLoadsBackTheSameList) {
    h.MoveRight({"Weather", "Traffic Tool"});
    // A duplicate, as a loaded list may hold.
    dialogs.Choose("/cfg/with-duplicate.xcf");
    memory.Put("/cfg/with-duplicate.xcf", "Weather\r\nTraffic Tool\r\nWeather\r\n");
    window->LoadConfiguration();
    const Names saved = h.view.build.entries;
    ASSERT_EQ(saved, (Names{"Weather", "Traffic Tool", "Weather"}));
    dialogs.Choose("/cfg/round");
    window->SaveConfiguration();
    h.LoadConfiguration({});
    ASSERT_THAT(h.view.build.entries, IsEmpty());
    dialogs.Choose("/cfg/round.xcf");

    window->LoadConfiguration();

    EXPECT_EQ(h.view.build.entries, saved);
    EXPECT_TRUE(ShowsTheWindow(h.view, *window));
}

}  // namespace
}  // namespace tavlo::test
