// "Save Section": the text box as the section file named after its <Name>.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/window_logic/window_harness.h"

namespace tavlo::test {
namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

constexpr const char* kSaved = "Section Saved!";
constexpr const char* kAlphaExtract =
    "\t<Launch.Addon>\r\n\r\n\t\t<Name>ALPHA</Name>\r\n\t</Launch.Addon>\r\n\r\n";

// A window over Alpha.section and Beta.section, with ALPHA.extract and
// gamma.extract for extract mode. The first entry of the mode is in the
// build list: Alpha, or gamma in extract mode.
class SectionSaveWindow {
public:
    explicit SectionSaveWindow(bool extractMode = false) {
        h.WriteBaseXml();
        h.WriteApp("Alpha.section", Section("Alpha"));
        h.WriteApp("Beta.section", "\t<Launch.Addon>\r\n\t\t<Name>Beta</Name>\r\n");
        h.WriteApp("ALPHA.extract", kAlphaExtract);
        h.WriteApp("gamma.extract", "\t<Launch.Addon>\r\n\t\t<Name>gamma</Name>\r\n");
        window = &h.Start();
        if (extractMode) {
            h.view.ClickExtractMode(*window);
        }
        h.MoveRight({extractMode ? "gamma" : "Alpha"});
        h.messages.clear();
    }

    void Type(const std::string& text) { h.view.Type(*window, text); }
    const Names& Library() const { return h.view.library.entries; }

    WindowHarness h;
    MainWindow* window = nullptr;
};

TEST(SectionSave, ANewSectionInSectionModeReloadsTheList) {
    SectionSaveWindow w;
    const std::string text = "  <Launch.Addon>\r\n <Name>Delta</Name>\r\n</Launch.Addon>";
    w.Type(text);
    w.window->SaveSection();

    EXPECT_THAT(w.h.messages.texts(), ElementsAre(kSaved));
    EXPECT_EQ(w.h.app.read("Delta.section"), text + "\r\n");
    EXPECT_THAT(w.Library(), UnorderedElementsAre("Alpha", "Beta", "Delta"));
    EXPECT_EQ(w.h.view.library.selected, -1);
    EXPECT_THAT(w.h.view.build.entries, ElementsAre("Alpha"));
    EXPECT_EQ(w.h.view.sectionText, text);
    ASSERT_NE(Entry(*w.window, "Delta"), nullptr);
    EXPECT_EQ(Entry(*w.window, "Delta")->text,
              "\t<Launch.Addon>\r\n\t\t<Name>Delta</Name>\r\n\t</Launch.Addon>\r\n");
    EXPECT_TRUE(ShowsTheWindow(w.h.view, *w.window));
}

TEST(SectionSave, ANewSectionInExtractModeOnlyUpdatesTheTable) {
    SectionSaveWindow w(true);
    ASSERT_THAT(w.Library(), ElementsAre("ALPHA"));
    const std::string text = "<Name>Gamma</Name>\r\nedited";
    w.Type(text);
    w.window->SaveSection();

    EXPECT_THAT(w.h.messages.texts(), ElementsAre(kSaved));
    EXPECT_EQ(w.h.app.read("Gamma.section"), text + "\r\n");
    EXPECT_EQ(w.h.app.read("gamma.extract"), "\t<Launch.Addon>\r\n\t\t<Name>gamma</Name>\r\n");
    EXPECT_THAT(w.Library(), ElementsAre("ALPHA"));
    EXPECT_THAT(w.h.view.build.entries, ElementsAre("gamma"));
    EXPECT_EQ(Entry(*w.window, "gamma")->text, text);
    EXPECT_EQ(Entry(*w.window, "ALPHA")->text,
              "\t<Launch.Addon>\r\n\t\t<Name>ALPHA</Name>\r\n\t</Launch.Addon>\r\n");
    EXPECT_TRUE(ShowsTheWindow(w.h.view, *w.window));
}

// An existing Alpha.section, in both modes, with the question answered both ways.
TEST(SectionSave, OverwritingAsksFirst) {
    struct Case {
        const char* what;
        bool extractMode;
        MessageAnswer answer;
        const char* entry;  // the loaded entry that takes the text
    };
    const Case cases[] = {
        {"section mode, Yes", false, MessageAnswer::Yes, "Alpha"},
        {"section mode, No", false, MessageAnswer::No, "Alpha"},
        {"extract mode, Yes", true, MessageAnswer::Yes, "ALPHA"},
        {"extract mode, No", true, MessageAnswer::No, "ALPHA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SectionSaveWindow w(c.extractMode);
        const Names listBefore = w.Library();
        const int selectedBefore = w.h.view.library.selected;
        const std::string entryBefore = Entry(*w.window, c.entry)->text;
        // Spaces around the name are trimmed; the text is saved as typed.
        const std::string text = "\t<Launch.Addon>\r\n  <NAME> Alpha </NAME>\r\nnew\r\n";
        w.Type(text);
        w.h.messages.Answer(c.answer);
        w.window->SaveSection();

        ASSERT_GE(w.h.messages.shown().size(), 1u);
        EXPECT_EQ(w.h.messages.shown()[0].text,
                  "Alpha.section already exists. Are you sure you want to overwrite?");
        EXPECT_EQ(w.h.messages.shown()[0].buttons, MessageButtons::YesNo);
        const bool yes = c.answer == MessageAnswer::Yes;
        if (yes) {
            EXPECT_EQ(w.h.messages.texts().size(), 2u);
            EXPECT_EQ(w.h.messages.texts().back(), kSaved);
        } else {
            EXPECT_EQ(w.h.messages.texts().size(), 1u);
        }
        EXPECT_EQ(w.h.app.read("Alpha.section"), yes ? text + "\r\n" : Section("Alpha"));
        EXPECT_EQ(Entry(*w.window, c.entry)->text, yes ? text : entryBefore);
        EXPECT_EQ(w.h.app.read("ALPHA.extract"), kAlphaExtract);
        // No reload: the list and its selection stay.
        EXPECT_EQ(w.Library(), listBefore);
        EXPECT_EQ(w.h.view.library.selected, selectedBefore);
        EXPECT_TRUE(ShowsTheWindow(w.h.view, *w.window));
    }
}

TEST(SectionSave, AnExistingFileInOtherLetterCaseIsReplacedUnderItsOwnName) {
    SectionSaveWindow w;
    w.Type("<Name>alpha</Name>");
    w.h.messages.Answer(MessageAnswer::Yes);
    w.window->SaveSection();

    EXPECT_EQ(w.h.messages.texts().front(),
              "alpha.section already exists. Are you sure you want to overwrite?");
    EXPECT_EQ(w.h.app.read("Alpha.section"), "<Name>alpha</Name>\r\n");
    EXPECT_THAT(w.h.app.names(),
                UnorderedElementsAre("Alpha.section", "Beta.section", "ALPHA.extract",
                                     "gamma.extract", "base.xml"));
}

TEST(SectionSave, AnEmptyNameWritesDotSection) {
    SectionSaveWindow w;
    w.Type("<Name>   </Name>");
    w.window->SaveSection();
    EXPECT_THAT(w.h.messages.texts(), ElementsAre(kSaved));
    EXPECT_EQ(w.h.app.read(".section"), "<Name>   </Name>\r\n");
}

TEST(SectionSave, ATextWithoutAUsableNameIsNotSaved) {
    const std::string noName =
        "The section could not be saved because its text has no name. Please put the section's "
        "name between a \"<Name>\" and a \"</Name>\" tag, in that order.";
    auto badName = [](const std::string& name) {
        return "The section titled \"" + name +
               "\" could not be saved because its name cannot be used as a file name. Please "
               "remove any \\ / : * ? \" < > | characters, tabs and line breaks from the name, and "
               "do not use a reserved name such as CON, NUL, COM1 or LPT1.";
    };
    struct Case {
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {"<Name>Open only", noName},
        {"</Name>Reversed<Name>", noName},
        {"Closing only</Name>", noName},
        {"no tags at all", noName},
        {"<Name>..\\Escape</Name>", badName("..\\Escape")},
        {"<Name>sub/dir</Name>", badName("sub/dir")},
        {"<Name>Why?</Name>", badName("Why?")},
        {"<Name>\r\nAcross\r\n</Name>", badName("\r\nAcross\r\n")},
        {"<Name>Aux</Name>", badName("Aux")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SectionSaveWindow w;
        const Names listBefore = w.Library();
        const std::string alphaBefore = Entry(*w.window, "Alpha")->text;
        w.Type(c.text);
        w.window->SaveSection();

        EXPECT_THAT(w.h.messages.texts(), ElementsAre(c.message));
        EXPECT_THAT(w.h.app.names(),
                    UnorderedElementsAre("Alpha.section", "Beta.section", "ALPHA.extract",
                                         "gamma.extract", "base.xml"));
        EXPECT_EQ(w.Library(), listBefore);
        EXPECT_EQ(Entry(*w.window, "Alpha")->text, alphaBefore);
    }
}

// What the user typed last is saved.
TEST(SectionSave, SavesTheTextAsLastTyped) {
    SectionSaveWindow w;
    w.Type("<Name>Epsilon</Name>\r\nfirst");
    w.Type("<Name>Epsilon</Name>\r\nsecond");
    w.window->SaveSection();
    EXPECT_EQ(w.h.app.read("Epsilon.section"), "<Name>Epsilon</Name>\r\nsecond\r\n");
}

TEST(SectionSave, AFailedWriteNamesTheFileAndTheReason) {
    WindowHarness h;
    h.UseMemory();
    h.WriteBaseXml();
    h.WriteApp("Alpha.section", Section("Alpha"));
    MainWindow& window = h.Start();
    h.memory.FailWriteOf(h.AppFile("Delta.section"));
    h.messages.clear();
    h.view.Type(window, "<Name>Delta</Name>");
    window.SaveSection();

    EXPECT_THAT(h.messages.texts(),
                ElementsAre("There was an error saving the section titled \"Delta\" to the file " +
                            h.AppFile("Delta.section") + ": No space left on device."));
    EXPECT_THAT(h.view.library.entries, ElementsAre("Alpha"));
    EXPECT_EQ(h.view.library.selected, 0);
    EXPECT_TRUE(ShowsTheWindow(h.view, window));
}

// A new section past the 101 the library holds is saved; the reload says
// that only the first 101 are listed, and those keep their texts.
TEST(SectionSave, ANewSectionPastTheLimitIsSavedAndTheReloadSaysSo) {
    WindowHarness h;
    h.UseMemory();
    h.WriteBaseXml();
    for (int i = 0; i < 101; ++i) {
        h.WriteApp("s" + std::to_string(i) + ".section", Section("s" + std::to_string(i)));
    }
    MainWindow& window = h.Start();
    ASSERT_THAT(h.messages.texts(), ElementsAre(kNoDllXmlMessage));
    h.messages.clear();
    h.view.Type(window, Section("Later"));
    window.SaveSection();

    EXPECT_THAT(h.messages.texts(),
                ElementsAre(TooManyFilesMessage("SECTION", h.app.path()), kSaved));
    EXPECT_EQ(h.memory.Get(h.AppFile("Later.section")), Section("Later") + "\r\n");
    EXPECT_EQ(h.view.library.entries.size(), 101u);
    EXPECT_EQ(window.sectionTable().count, 101);
    EXPECT_EQ(FindSectionText(window.sectionTable(), "s100"), Section("s100"));
    EXPECT_TRUE(ShowsTheWindow(h.view, window));
}

}  // namespace
}  // namespace tavlo::test
