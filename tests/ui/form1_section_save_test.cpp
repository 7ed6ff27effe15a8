#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <filesystem>

#include "tests/support/memory_file_system.h"
#include "tests/ui/form1_harness.h"
#include "ui/ansi_text.h"
#include "ui/list_box.h"

namespace tavlo::test {
namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

constexpr const char* kSaved = "Section Saved!";
constexpr const char* kAlphaFile =
    "\t<Launch.Addon>\r\n\t\t<Name>Alpha</Name>\r\n\t</Launch.Addon>\r\n";
constexpr const char* kAlphaExtract =
    "\t<Launch.Addon>\r\n\r\n\t\t<Name>ALPHA</Name>\r\n\t</Launch.Addon>\r\n\r\n";

const SectionEntry* Entry(const Form1& form, const std::string& name) {
    const SectionTable& table = form.sectionTable();
    for (int i = 0; i < table.count; ++i) {
        if (table.entries[static_cast<std::size_t>(i)].name == name) {
            return &table.entries[static_cast<std::size_t>(i)];
        }
    }
    return nullptr;
}

// A window over Alpha.section and Beta.section, with ALPHA.extract and
// gamma.extract for extract mode. Alpha is in the build list.
class SectionSaveWindow {
public:
    explicit SectionSaveWindow(bool extractMode = false) {
        h.WriteBaseXml();
        h.app.write("Alpha.section", kAlphaFile);
        h.app.write("Beta.section", "\t<Launch.Addon>\r\n\t\t<Name>Beta</Name>\r\n");
        h.app.write("ALPHA.extract", kAlphaExtract);
        h.app.write("gamma.extract", "\t<Launch.Addon>\r\n\t\t<Name>gamma</Name>\r\n");
        form = &h.Start();
        if (extractMode) {
            form->Check1->setChecked(true);
        }
        form->List1->SetListIndex(0);
        form->List2->AddItem("Alpha");
        h.messages.clear();
    }

    void Type(const std::string& ansi) { form->Text1->setPlainText(ToTextBox(ansi)); }

    Form1Harness h;
    Form1* form = nullptr;
};

TEST(Form1SectionSave, ANewSectionInSectionModeReloadsTheList) {
    SectionSaveWindow w;
    const std::string text = "  <Launch.Addon>\r\n <Name>Delta</Name>\r\n</Launch.Addon>";
    w.Type(text);
    w.form->Command2->click();

    EXPECT_THAT(w.h.messages.texts(), ElementsAre(kSaved));
    EXPECT_EQ(w.h.app.read("Delta.section"), text + "\r\n");
    EXPECT_THAT(Items(*w.form->List1), UnorderedElementsAre("Alpha", "Beta", "Delta"));
    EXPECT_EQ(w.form->List1->ListIndex(), -1);
    EXPECT_THAT(Items(*w.form->List2), ElementsAre("Alpha"));
    EXPECT_EQ(FromTextBox(w.form->Text1->toPlainText()), text);
    ASSERT_NE(Entry(*w.form, "Delta"), nullptr);
    EXPECT_EQ(Entry(*w.form, "Delta")->text,
              "\t<Launch.Addon>\r\n\t\t<Name>Delta</Name>\r\n\t</Launch.Addon>\r\n");
}

TEST(Form1SectionSave, ANewSectionInExtractModeOnlyUpdatesTheTable) {
    SectionSaveWindow w(true);
    ASSERT_THAT(Items(*w.form->List1), UnorderedElementsAre("ALPHA", "gamma"));
    const std::string text = "<Name>Gamma</Name>\r\nedited";
    w.Type(text);
    w.form->Command2->click();

    EXPECT_THAT(w.h.messages.texts(), ElementsAre(kSaved));
    EXPECT_EQ(w.h.app.read("Gamma.section"), text + "\r\n");
    EXPECT_EQ(w.h.app.read("gamma.extract"), "\t<Launch.Addon>\r\n\t\t<Name>gamma</Name>\r\n");
    EXPECT_THAT(Items(*w.form->List1), UnorderedElementsAre("ALPHA", "gamma"));
    EXPECT_EQ(Entry(*w.form, "gamma")->text, text);
    EXPECT_EQ(Entry(*w.form, "ALPHA")->text,
              "\t<Launch.Addon>\r\n\t\t<Name>ALPHA</Name>\r\n\t</Launch.Addon>\r\n");
}

// An existing Alpha.section, in both modes, with the question answered both ways.
TEST(Form1SectionSave, OverwritingAsksFirst) {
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
        const std::vector<std::string> listBefore = Items(*w.form->List1);
        const int selectedBefore = w.form->List1->ListIndex();
        const std::string entryBefore = Entry(*w.form, c.entry)->text;
        // Spaces around the name are trimmed; the text is saved as typed.
        const std::string text = "\t<Launch.Addon>\r\n  <NAME> Alpha </NAME>\r\nnew\r\n";
        w.Type(text);
        w.h.messages.Answer(c.answer);
        w.form->Command2->click();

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
        EXPECT_EQ(w.h.app.read("Alpha.section"), yes ? text + "\r\n" : std::string(kAlphaFile));
        EXPECT_EQ(Entry(*w.form, c.entry)->text, yes ? text : entryBefore);
        EXPECT_EQ(w.h.app.read("ALPHA.extract"), kAlphaExtract);
        // No reload: the list and its selection stay.
        EXPECT_EQ(Items(*w.form->List1), listBefore);
        EXPECT_EQ(w.form->List1->ListIndex(), selectedBefore);
    }
}

TEST(Form1SectionSave, AnExistingFileInOtherLetterCaseIsReplacedUnderItsOwnName) {
    SectionSaveWindow w;
    w.Type("<Name>alpha</Name>");
    w.h.messages.Answer(MessageAnswer::Yes);
    w.form->Command2->click();

    EXPECT_EQ(w.h.messages.texts().front(),
              "alpha.section already exists. Are you sure you want to overwrite?");
    EXPECT_EQ(w.h.app.read("Alpha.section"), "<Name>alpha</Name>\r\n");
    EXPECT_THAT(w.h.app.names(),
                UnorderedElementsAre("Alpha.section", "Beta.section", "ALPHA.extract",
                                     "gamma.extract", "base.xml"));
}

TEST(Form1SectionSave, AnEmptyNameWritesDotSection) {
    SectionSaveWindow w;
    w.Type("<Name>   </Name>");
    w.form->Command2->click();
    EXPECT_THAT(w.h.messages.texts(), ElementsAre(kSaved));
    EXPECT_EQ(w.h.app.read(".section"), "<Name>   </Name>\r\n");
}

TEST(Form1SectionSave, ATextWithoutAUsableNameIsNotSaved) {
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
        const std::vector<std::string> listBefore = Items(*w.form->List1);
        const std::string alphaBefore = Entry(*w.form, "Alpha")->text;
        w.Type(c.text);
        w.form->Command2->click();

        EXPECT_THAT(w.h.messages.texts(), ElementsAre(c.message));
        EXPECT_THAT(w.h.app.names(),
                    UnorderedElementsAre("Alpha.section", "Beta.section", "ALPHA.extract",
                                         "gamma.extract", "base.xml"));
        EXPECT_EQ(Items(*w.form->List1), listBefore);
        EXPECT_EQ(Entry(*w.form, "Alpha")->text, alphaBefore);
    }
}

TEST(Form1SectionSave, AFailedWriteNamesTheFileAndTheReason) {
    Form1Harness h;
    MemoryFileSystem memory;
    h.files = &memory;
    memory.Put(h.app.path() + "/base.xml", kBaseXml);
    memory.Put(h.app.path() + "/Alpha.section", kAlphaFile);
    Form1& form = h.Start();
    memory.FailWriteOf(h.app.path() + "/Delta.section");
    h.messages.clear();
    form.Text1->setPlainText(ToTextBox("<Name>Delta</Name>"));
    form.Command2->click();

    EXPECT_THAT(h.messages.texts(),
                ElementsAre("There was an error saving the section titled \"Delta\" to the file " +
                            h.app.path() + "/Delta.section: No space left on device."));
    EXPECT_THAT(Items(*form.List1), ElementsAre("Alpha"));
    EXPECT_EQ(form.List1->ListIndex(), 0);
}

}  // namespace
}  // namespace tavlo::test
