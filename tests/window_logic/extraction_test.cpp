// "Extract Sections": the questions, the files written, and the window in
// extract mode afterwards.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "tests/window_logic/window_harness.h"
#include "window_logic/preview_window.h"

namespace tavlo::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;
using ::testing::UnorderedElementsAre;

constexpr const char* kNoDllXmlToExtract =
    "No DLL.XML file exists in the specified location. So we can't extract any data.";
constexpr const char* kFromBackupQuestion =
    "By default we will create the EXTRACT entries from the original backup copy of your DLL.XML "
    "file. Would you like to proceed to extract from the backup? Select \"No\" to extract "
    "entries from your current DLL.XML file. Select \"Cancel\" to cancel.";
constexpr const char* kExtractQuestion =
    "We will now try to extract all the current sections from your DLL.XML file. Any similar "
    "EXTRACT files will be overwritten. Are you sure you want to continue?";
constexpr const char* kSummaryTail =
    " file and saved with the .EXTRACT extension. We will now show them in the left-side list box "
    "(along with any other EXTRACT files in your Tavlo folder). You can edit them as needed and "
    "save them as .SECTION files, or you can simply add them to the right-side list box and "
    "create a new DLL.XML file.";

std::string DllXml(const Names& names) {
    std::string xml = "<SimBase.Document Type=\"Launch\" version=\"1,0\">\r\n";
    for (const std::string& name : names) {
        xml += Section(name);
    }
    return xml + "</SimBase.Document>\r\n";
}

// The extract file of the block Section(name).
std::string ExtractFile(const std::string& name) {
    return "\t<Launch.Addon>\r\n\r\n\t\t<Name>" + name + "</Name>\r\n\t\t<Path>" + name +
           ".dll</Path>\r\n\t</Launch.Addon>\r\n\r\n";
}

// A window in section mode with Alpha in the build list. The backup is
// present only when the test asks for it.
class ExtractionWindow {
public:
    void StartWith(bool backup, const std::string& current = DllXml({"Current"})) {
        h.WriteBaseXml();
        h.WriteApp("Alpha.section", Section("Alpha"));
        h.WriteApp("Old.extract", ExtractFile("Old"));
        if (backup) {
            h.WriteDllXml(DllXml({"Original", "Second"}));
        }
        window = &h.Start();  // makes the backup when there is a dll.xml
        h.WriteDllXml(current);
        h.MoveRight({"Alpha"});
        h.messages.clear();
    }

    WindowHarness h;
    MainWindow* window = nullptr;
};

class Extraction : public ::testing::Test, protected ExtractionWindow {};

TEST_F(Extraction, WithoutDllXmlSaysSoAndChangesNothing) {
    h.WriteBaseXml();
    h.WriteApp("Alpha.section", Section("Alpha"));
    window = &h.Start();
    h.messages.clear();
    h.view.ClearLog();

    window->ExtractSections();
    EXPECT_THAT(h.messages.texts(), ElementsAre(kNoDllXmlToExtract));
    EXPECT_THAT(h.view.library.entries, ElementsAre("Alpha"));
    EXPECT_FALSE(h.view.extractMode);
    EXPECT_THAT(h.view.log, IsEmpty());
    EXPECT_THAT(h.app.names(), UnorderedElementsAre("Alpha.section", "base.xml"));
}

TEST(ExtractionQuestions, ChooseTheSourceOrStop) {
    struct Case {
        const char* what;
        bool backup;
        MessageAnswer answer;
        const char* question;
        Names written;  // empty: the run stops before extracting
        bool fromBackup;
    };
    const Case cases[] = {
        {"backup, Yes",
         true,
         MessageAnswer::Yes,
         kFromBackupQuestion,
         {"Original.extract", "Second.extract"},
         true},
        {"backup, No", true, MessageAnswer::No, kFromBackupQuestion, {"Current.extract"}, false},
        {"backup, Cancel", true, MessageAnswer::Cancel, kFromBackupQuestion, {}, false},
        {"no backup, Yes", false, MessageAnswer::Yes, kExtractQuestion, {"Current.extract"}, false},
        {"no backup, No", false, MessageAnswer::No, kExtractQuestion, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExtractionWindow w;
        w.StartWith(c.backup);
        WindowHarness& h = w.h;
        const Names libraryBefore = h.view.library.entries;
        const Names buildBefore = h.view.build.entries;
        ASSERT_THAT(buildBefore, ElementsAre("Alpha"));
        h.messages.Answer(c.answer);
        w.window->ExtractSections();

        ASSERT_GE(h.messages.shown().size(), 1u);
        EXPECT_EQ(h.messages.shown()[0].text, c.question);
        EXPECT_EQ(h.messages.shown()[0].buttons,
                  c.backup ? MessageButtons::YesNoCancel : MessageButtons::YesNo);
        EXPECT_TRUE(ShowsTheWindow(h.view, *w.window));
        if (c.written.empty()) {
            EXPECT_EQ(h.messages.shown().size(), 1u);
            EXPECT_EQ(h.view.library.entries, libraryBefore);
            EXPECT_EQ(h.view.build.entries, buildBefore);
            EXPECT_FALSE(h.view.extractMode);
            EXPECT_THAT(h.app.names(),
                        UnorderedElementsAre("Alpha.section", "Old.extract", "base.xml"));
            continue;
        }
        const std::string source = c.fromBackup ? h.backupPath() : h.dllXmlPath();
        EXPECT_THAT(h.messages.texts(),
                    ElementsAre(c.question, std::to_string(c.written.size()) +
                                                " sections were extracted from your " + source +
                                                kSummaryTail));
        for (const std::string& file : c.written) {
            EXPECT_TRUE(h.app.exists(file)) << file;
        }
        EXPECT_EQ(h.app.names().size(), 3 + c.written.size());
    }
}

TEST_F(Extraction, TheWindowEndsInExtractModeWithEveryExtractFile) {
    StartWith(false);
    h.messages.Answer(MessageAnswer::Yes);
    window->ExtractSections();

    EXPECT_EQ(h.app.read("Current.extract"), ExtractFile("Current"));
    EXPECT_TRUE(h.view.extractMode);
    EXPECT_EQ(h.view.modeCaption, kExtractModeCaption);
    EXPECT_THAT(h.view.library.entries, UnorderedElementsAre("Current", "Old"));
    EXPECT_THAT(h.view.build.entries, IsEmpty());
    EXPECT_FALSE(h.view.isEnabled(MainCommand::PreviewSave));
    EXPECT_FALSE(h.view.isEnabled(MainCommand::SaveConfiguration));
    EXPECT_EQ(h.view.library.selected, 0);
    EXPECT_EQ(h.view.marker, WindowList::Library);
    EXPECT_EQ(h.view.sectionText, Section(h.view.library.entries[0]));
    EXPECT_EQ(window->sectionTable().count, 2);
    EXPECT_TRUE(ShowsTheWindow(h.view, *window));
}

TEST_F(Extraction, AlreadyInExtractModeTheListIsLoadedAfresh) {
    StartWith(false);
    h.view.ClickExtractMode(*window);
    ASSERT_THAT(h.view.library.entries, ElementsAre("Old"));
    h.messages.Answer(MessageAnswer::Yes);
    window->ExtractSections();

    EXPECT_TRUE(h.view.extractMode);
    EXPECT_THAT(h.view.library.entries, UnorderedElementsAre("Current", "Old"));
    EXPECT_EQ(h.view.library.selected, 0);
    EXPECT_EQ(h.messages.texts().size(), 2u);
    EXPECT_TRUE(ShowsTheWindow(h.view, *window));
}

TEST_F(Extraction, ABadNameKeepsTheEarlierFilesAndStillEndsInExtractMode) {
    StartWith(false, DllXml({"First", "What?", "Third"}));
    h.messages.Answer(MessageAnswer::Yes);
    window->ExtractSections();

    EXPECT_THAT(h.messages.texts(),
                ElementsAre(kExtractQuestion,
                            "There was an error saving the section titled \"What?\". Please check "
                            "your DLL.XML file for invalid characters in the specified section."));
    EXPECT_THAT(h.app.names(),
                UnorderedElementsAre("Alpha.section", "Old.extract", "base.xml", "First.extract"));
    EXPECT_TRUE(h.view.extractMode);
    EXPECT_THAT(h.view.library.entries, UnorderedElementsAre("First", "Old"));
    EXPECT_TRUE(ShowsTheWindow(h.view, *window));
}

// The library is scanned once after the extraction, and a scan that fails
// is reported once, after the extraction's own message.
TEST_F(Extraction, AFailedScanAfterwardsIsReportedOnce) {
    StartWith(false);
    for (int i = 0; i < SectionTable::kSlots; ++i) {
        h.WriteApp("More" + std::to_string(i) + ".extract",
                   ExtractFile("More" + std::to_string(i)));
    }
    h.messages.Answer(MessageAnswer::Yes);
    window->ExtractSections();

    ASSERT_EQ(h.messages.texts().size(), 3u);
    EXPECT_THAT(h.messages.texts()[1], StartsWith("1 sections were extracted from your "));
    EXPECT_EQ(h.messages.texts()[2], TooManyFilesMessage("EXTRACT", h.app.path()));
    EXPECT_TRUE(h.view.extractMode);
    EXPECT_TRUE(h.app.exists("Current.extract"));
    EXPECT_EQ(h.view.library.entries.size(), 101u);
    EXPECT_TRUE(ShowsTheWindow(h.view, *window));
}

// 150 blocks with two section files present used to leave the window in
// section mode's caption with 102 names listed, two of them with texts, and
// a build of a later name saved without its block.
TEST(ExtractionPastTheLimit, ListsTheFirst101WithTheirTextsInExtractMode) {
    WindowHarness h;
    h.WriteBaseXml();
    h.WriteApp("Alpha.section", Section("Alpha"));
    h.WriteApp("Beta.section", Section("Beta"));
    Names blocks;
    for (int i = 0; i < 150; ++i) {
        blocks.push_back("Addon" + std::to_string(1000 + i));
    }
    h.WriteDllXml(DllXml(blocks));
    MainWindow& window = h.Start();
    h.messages.clear();
    h.messages.Answer(MessageAnswer::No);  // from dll.xml itself

    window.ExtractSections();

    EXPECT_THAT(h.messages.texts(), ElementsAre(kFromBackupQuestion,
                                                "150 sections were extracted from your " +
                                                    h.dllXmlPath() + kSummaryTail,
                                                TooManyFilesMessage("EXTRACT", h.app.path())));
    EXPECT_TRUE(h.view.extractMode);
    EXPECT_EQ(h.view.modeCaption, kExtractModeCaption);
    ASSERT_EQ(h.view.library.entries.size(), 101u);
    EXPECT_EQ(window.sectionTable().count, 101);
    for (const std::string& name : h.view.library.entries) {
        EXPECT_EQ(FindSectionText(window.sectionTable(), name), Section(name)) << name;
    }
    EXPECT_EQ(h.view.sectionText, Section(h.view.library.entries[0]));
    EXPECT_TRUE(ShowsTheWindow(h.view, window));

    const std::string last = h.view.library.entries.back();
    h.Click(WindowList::Library, 100);
    window.MoveToBuildList();
    h.view.onPreview = [&h](PreviewWindow& preview, RecordingPreviewView&) {
        h.messages.Answer(MessageAnswer::Yes);
        preview.Save();
    };
    window.PreviewAndSave();
    ASSERT_EQ(h.view.previews.size(), 1u);
    EXPECT_TRUE(h.view.previews[0].saved);
    EXPECT_NE(h.Read(h.dllXmlPath()).find(Section(last)), std::string::npos);
}

TEST(ExtractionSource, AnUnreadableSourceIsReportedAndTheWindowStillSwitches) {
    WindowHarness h;
    h.UseMemory();
    h.WriteBaseXml();
    h.WriteDllXml(DllXml({"Current"}));
    MainWindow& window = h.Start();  // makes the backup
    h.memory.FailReadOf(h.dllXmlPath());
    h.messages.clear();
    h.messages.Answer(MessageAnswer::No);
    window.ExtractSections();

    EXPECT_THAT(h.messages.texts(),
                ElementsAre(kFromBackupQuestion, "There was an error reading the file " +
                                                     h.dllXmlPath() + ": Permission denied."));
    EXPECT_FALSE(h.memory.Has(h.AppFile("Current.extract")));
    EXPECT_TRUE(h.view.extractMode);
    EXPECT_TRUE(ShowsTheWindow(h.view, window));
}

TEST(ExtractionSource, AFailedWriteNamesTheFileAndTheReason) {
    WindowHarness h;
    h.UseMemory();
    h.WriteBaseXml();
    h.WriteDllXml(DllXml({"One", "Two"}));
    MainWindow& window = h.Start();
    h.memory.FailWriteOf(h.AppFile("Two.extract"));
    h.messages.clear();
    h.messages.Answer(MessageAnswer::Yes);
    window.ExtractSections();

    EXPECT_THAT(h.messages.texts(),
                ElementsAre(kFromBackupQuestion,
                            "There was an error saving the section titled \"Two\" to the file " +
                                h.AppFile("Two.extract") + ": No space left on device."));
    EXPECT_THAT(h.view.library.entries, ElementsAre("One"));
    EXPECT_TRUE(h.view.extractMode);
    EXPECT_TRUE(ShowsTheWindow(h.view, window));
}

}  // namespace
}  // namespace tavlo::test
