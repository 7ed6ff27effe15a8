#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <filesystem>

#include "tests/support/memory_file_system.h"
#include "tests/ui/form1_harness.h"
#include "ui/list_box.h"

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

std::string DllXml(std::initializer_list<const char*> names) {
    std::string xml = "<SimBase.Document>\r\n";
    for (const char* name : names) {
        xml += "\t<Launch.Addon>\r\n\t\t<Name>";
        xml += name;
        xml += "</Name>\r\n\t</Launch.Addon>\r\n";
    }
    return xml + "</SimBase.Document>\r\n";
}

std::string ExtractFile(const std::string& name) {
    return "\t<Launch.Addon>\r\n\r\n\t\t<Name>" + name + "</Name>\r\n\t</Launch.Addon>\r\n\r\n";
}

// A window in section mode with one section selected and one name in the
// build list. The backup is present only when the test asks for it.
class ExtractionWindow {
public:
    void StartWith(bool backup, const std::string& current = DllXml({"Current"})) {
        h.WriteBaseXml();
        h.app.write("Alpha.section", "\t<Launch.Addon>\r\n\t\t<Name>Alpha</Name>\r\n");
        h.app.write("Old.extract", ExtractFile("Old"));
        if (backup) {
            h.WriteDllXml(DllXml({"Original", "Second"}));
            form = &h.Start();  // makes the backup
        } else {
            form = &h.Start();  // no dll.xml yet, so no backup
        }
        h.WriteDllXml(current);
        form->List1->SetListIndex(0);
        form->List2->AddItem("Alpha");
        h.messages.clear();
    }

    Form1Harness h;
    Form1* form = nullptr;
};

class Form1Extraction : public ::testing::Test, protected ExtractionWindow {};

TEST_F(Form1Extraction, WithoutDllXmlSaysSoAndChangesNothing) {
    h.WriteBaseXml();
    h.app.write("Alpha.section", "\t<Launch.Addon>\r\n\t\t<Name>Alpha</Name>\r\n");
    form = &h.Start();
    h.messages.clear();

    form->Command10->click();
    EXPECT_THAT(h.messages.texts(), ElementsAre(kNoDllXmlToExtract));
    EXPECT_THAT(Items(*form->List1), ElementsAre("Alpha"));
    EXPECT_FALSE(form->Check1->isChecked());
    EXPECT_THAT(h.app.names(), UnorderedElementsAre("Alpha.section", "base.xml"));
}

TEST(Form1ExtractionQuestions, ChooseTheSourceOrStop) {
    struct Case {
        const char* what;
        bool backup;
        MessageAnswer answer;
        const char* question;
        std::vector<std::string> written;  // empty: the run stops before extracting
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
        Form1Harness& h = w.h;
        Form1* form = w.form;
        const std::vector<std::string> buildBefore = Items(*form->List2);
        ASSERT_THAT(buildBefore, ElementsAre("Alpha"));
        h.messages.Answer(c.answer);
        form->Command10->click();

        ASSERT_GE(h.messages.shown().size(), 1u);
        EXPECT_EQ(h.messages.shown()[0].text, c.question);
        EXPECT_EQ(h.messages.shown()[0].buttons,
                  c.backup ? MessageButtons::YesNoCancel : MessageButtons::YesNo);
        if (c.written.empty()) {
            EXPECT_EQ(h.messages.shown().size(), 1u);
            EXPECT_THAT(Items(*form->List1), ElementsAre("Alpha"));
            EXPECT_EQ(Items(*form->List2), buildBefore);
            EXPECT_FALSE(form->Check1->isChecked());
            EXPECT_THAT(w.h.app.names(),
                        UnorderedElementsAre("Alpha.section", "Old.extract", "base.xml"));
            continue;
        }
        const std::string source = h.dllXmlPath() + (c.fromBackup ? ".orig" : "");
        EXPECT_THAT(h.messages.texts(),
                    ElementsAre(c.question, std::to_string(c.written.size()) +
                                                " sections were extracted from your " + source +
                                                kSummaryTail));
        for (const std::string& file : c.written) {
            EXPECT_TRUE(h.app.exists(file)) << file;
        }
        EXPECT_EQ(w.h.app.names().size(), 3 + c.written.size());
    }
}

TEST_F(Form1Extraction, TheWindowEndsInExtractModeWithEveryExtractFile) {
    StartWith(false);
    h.messages.Answer(MessageAnswer::Yes);
    form->Command10->click();

    EXPECT_EQ(h.app.read("Current.extract"), ExtractFile("Current"));
    EXPECT_TRUE(form->Check1->isChecked());
    EXPECT_EQ(form->Label2->text().toStdString(), "EXTRACT Files - Save/Add as needed.");
    EXPECT_THAT(Items(*form->List1), UnorderedElementsAre("Current", "Old"));
    EXPECT_THAT(Items(*form->List2), IsEmpty());
    EXPECT_FALSE(form->Command1->isEnabled());
    EXPECT_FALSE(form->Command5->isEnabled());
    EXPECT_EQ(form->List1->ListIndex(), 0);
    EXPECT_FALSE(form->Image1->isHidden());
    const std::string first = form->List1->List(0);
    EXPECT_EQ(form->Text1->toPlainText().toStdString(),
              "\t<Launch.Addon>\n\t\t<Name>" + first + "</Name>\n\t</Launch.Addon>\n");
    EXPECT_EQ(form->sectionTable().count, 2);
}

TEST_F(Form1Extraction, AlreadyInExtractModeTheListIsLoadedAfresh) {
    StartWith(false);
    form->Check1->setChecked(true);
    ASSERT_THAT(Items(*form->List1), ElementsAre("Old"));
    h.messages.Answer(MessageAnswer::Yes);
    form->Command10->click();

    EXPECT_TRUE(form->Check1->isChecked());
    EXPECT_THAT(Items(*form->List1), UnorderedElementsAre("Current", "Old"));
    EXPECT_EQ(form->List1->ListIndex(), 0);
    EXPECT_EQ(h.messages.texts().size(), 2u);
}

TEST_F(Form1Extraction, ABadNameKeepsTheEarlierFilesAndStillEndsInExtractMode) {
    StartWith(false, DllXml({"First", "What?", "Third"}));
    h.messages.Answer(MessageAnswer::Yes);
    form->Command10->click();

    EXPECT_THAT(h.messages.texts(),
                ElementsAre(kExtractQuestion,
                            "There was an error saving the section titled \"What?\". Please check "
                            "your DLL.XML file for invalid characters in the specified section."));
    EXPECT_THAT(h.app.names(),
                UnorderedElementsAre("Alpha.section", "Old.extract", "base.xml", "First.extract"));
    EXPECT_TRUE(form->Check1->isChecked());
    EXPECT_THAT(Items(*form->List1), UnorderedElementsAre("First", "Old"));
}

// The library is scanned after the extraction and again by the mode switch;
// a scan that fails is reported once.
TEST_F(Form1Extraction, AFailedScanAfterwardsIsReportedOnce) {
    StartWith(false);
    for (int i = 0; i < SectionTable::kSlots; ++i) {
        h.app.write("More" + std::to_string(i) + ".extract", ExtractFile("More"));
    }
    h.messages.Answer(MessageAnswer::Yes);
    form->Command10->click();

    ASSERT_EQ(h.messages.texts().size(), 3u);
    EXPECT_THAT(h.messages.texts()[1], StartsWith("1 sections were extracted from your "));
    EXPECT_NE(h.messages.texts()[2].find("more than 101 EXTRACT files"), std::string::npos);
    EXPECT_TRUE(form->Check1->isChecked());
    EXPECT_TRUE(h.app.exists("Current.extract"));
}

TEST(Form1ExtractionSource, AnUnreadableSourceIsReportedAndTheWindowStillSwitches) {
    Form1Harness h;
    MemoryFileSystem memory;
    h.files = &memory;
    const std::string dll = h.appData.path() + "/Microsoft/FSX/dll.xml";
    memory.Put(h.app.path() + "/base.xml", kBaseXml);
    memory.Put(dll, DllXml({"Current"}));
    Form1& form = h.Start();  // makes the backup
    memory.FailReadOf(dll);
    h.messages.clear();
    h.messages.Answer(MessageAnswer::No);
    form.Command10->click();

    EXPECT_THAT(h.messages.texts(),
                ElementsAre(kFromBackupQuestion,
                            "There was an error reading the file " + dll + ": Permission denied."));
    EXPECT_FALSE(memory.Has(h.app.path() + "/Current.extract"));
    EXPECT_TRUE(form.Check1->isChecked());
}

TEST(Form1ExtractionSource, AFailedWriteNamesTheFileAndTheReason) {
    Form1Harness h;
    MemoryFileSystem memory;
    h.files = &memory;
    const std::string dll = h.appData.path() + "/Microsoft/FSX/dll.xml";
    memory.Put(h.app.path() + "/base.xml", kBaseXml);
    memory.Put(dll, DllXml({"One", "Two"}));
    Form1& form = h.Start();
    memory.FailWriteOf(h.app.path() + "/Two.extract");
    h.messages.clear();
    h.messages.Answer(MessageAnswer::Yes);
    form.Command10->click();

    EXPECT_THAT(h.messages.texts(),
                ElementsAre(kFromBackupQuestion,
                            "There was an error saving the section titled \"Two\" to the file " +
                                h.app.path() + "/Two.extract: No space left on device."));
    EXPECT_THAT(Items(*form.List1), ElementsAre("One"));
    EXPECT_TRUE(form.Check1->isChecked());
}

}  // namespace
}  // namespace tavlo::test
