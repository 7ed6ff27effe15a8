// The dll.xml check as the windows show it: the start-up message, the report
// of every problem, its repair through the preview, the restore of the
// backup, and the preview's own check before it saves.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/dll_xml_check.h"
#include "core/text_rules.h"
#include "tests/window_logic/window_harness.h"
#include "window_logic/check_report_window.h"
#include "window_logic/preview_window.h"

namespace tavlo::test {
namespace {

using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

constexpr const char* kSaveQuestion = "Are you sure you want to save a new DLL.XML file?";

std::string Damaged() {
    return Fixture("dll_xml_damaged.xml");
}

std::string ShippedBaseXml() {
    return Fixture("../../resources/base.xml");
}

class CheckInTheWindow : public ::testing::Test {
protected:
    MainWindow& StartWith(const std::string& dllXml) {
        h.WriteBaseXml(ShippedBaseXml());
        h.WriteApp("Alpha.section", Section("Alpha"));
        h.WriteDllXml(dllXml);
        return h.Start();
    }
    WindowHarness h;
};

TEST_F(CheckInTheWindow, StartUpNamesTheErrorsOfADamagedDllXmlAndNothingForACleanOne) {
    StartWith(Damaged());
    EXPECT_THAT(h.messages.texts(),
                ElementsAre("Your DLL.XML file has 3 errors, so the simulator may load none or "
                            "only some of its add-ons. The first is on line 11: the block \"PMDG "
                            "Options\" that begins on line 7 has no </Launch.Addon> before the "
                            "next <Launch.Addon>. \"Check DLL.XML\" shows every problem and can "
                            "repair the file."));
    // The backup was made before the check: it is the damaged file itself.
    EXPECT_EQ(h.Read(h.backupPath()), Damaged());

    h.messages.clear();
    StartWith(Fixture("dll_xml_clean.xml"));
    EXPECT_THAT(h.messages.texts(), IsEmpty());
}

// A file system in memory that counts the reads of each path.
class CountingReads : public MemoryFileSystem {
public:
    std::string ReadAll(const std::string& path) override {
        ++reads[path];
        return MemoryFileSystem::ReadAll(path);
    }
    std::map<std::string, int> reads;
};

TEST(StartUpCheck, ReadsDllXmlOnceForItsKindAndItsCheck) {
    struct Case {
        const char* what;
        std::string dllXml;
        bool unreadable;
        std::vector<std::string> messages;
        int reads;  // of dll.xml
    };
    const std::string first =
        "Your DLL.XML file has 3 errors, so the simulator may load none or only some of its "
        "add-ons. The first is on line 11: the block \"PMDG Options\" that begins on line 7 "
        "has no </Launch.Addon> before the next <Launch.Addon>. \"Check DLL.XML\" shows every "
        "problem and can repair the file.";
    const std::vector<Case> cases = {
        {"damaged", Damaged(), false, {first}, 1},
        {"clean", Fixture("dll_xml_clean.xml"), false, {}, 1},
        // Each read fails: no message, as before; both tries are made.
        {"unreadable", Damaged(), true, {}, 2},
    };
    for (const Case& c : cases) {
        WindowHarness h;
        CountingReads files;
        h.files = &files;
        files.Put(h.AppFile("base.xml"), ShippedBaseXml());
        files.Put(h.AppFile("Alpha.section"), Section("Alpha"));
        files.Put(h.dllXmlPath(), c.dllXml);
        files.Put(h.backupPath(), c.dllXml);
        if (c.unreadable) {
            files.FailReadOf(h.dllXmlPath());
        }
        h.Start();
        EXPECT_EQ(h.messages.texts(), c.messages) << c.what;
        EXPECT_EQ(files.reads[h.dllXmlPath()], c.reads) << c.what;
        EXPECT_EQ(files.reads[h.AppFile("Alpha.section")], 1) << c.what;
    }
}

TEST_F(CheckInTheWindow, TheReportListsEveryProblemAndShowsItsLine) {
    MainWindow& window = StartWith(Damaged());
    h.messages.clear();
    std::vector<int> lines;
    h.view.onCheckReport = [&lines](CheckReportWindow& report, RecordingCheckReportView& view) {
        lines.push_back(view.fileLine);  // the first problem is chosen as it opens
        report.ProblemSelected(2);
        lines.push_back(view.fileLine);
        report.ProblemSelected(7);  // no such problem: nothing moves
        lines.push_back(view.fileLine);
        EXPECT_EQ(view.fileText, Damaged());
        EXPECT_NE(view.visible.count(ReportCommand::RestoreBackup) == 0 ||
                      view.visible.at(ReportCommand::RestoreBackup),
                  false);
        EXPECT_THAT(view.problems,
                    ElementsAre(StartsWith("Error: line 11: the block \"PMDG Options\""),
                                "Error: line 12: a \"&\" that begins no entity: write it as &amp;",
                                StartsWith("Warning: line 13: <Disabled> holds \"No\""),
                                StartsWith("Error: line 17: the block \"Traffic Toolbox\"")));
        report.Close();
    };
    window.CheckDllXml();
    EXPECT_EQ(h.view.checkReports, 1);
    EXPECT_THAT(lines, ElementsAre(11, 13, 13));
    EXPECT_THAT(h.messages.texts(), IsEmpty());
}

TEST_F(CheckInTheWindow, ACleanOrMissingFileGetsAMessageInsteadOfAReport) {
    MainWindow& window = StartWith(Fixture("dll_xml_clean.xml"));
    std::filesystem::remove(h.backupPath());
    h.messages.clear();
    window.CheckDllXml();
    std::filesystem::remove(h.dllXmlPath());
    window.CheckDllXml();
    EXPECT_EQ(h.view.checkReports, 0);
    EXPECT_THAT(h.messages.texts(),
                ElementsAre("No problems were found in " + h.dllXmlPath() + ".",
                            "There is no DLL.XML file at " + h.dllXmlPath() + " to check."));
}

// With nothing to report, a backup that exists is offered back, so a saved
// repair can be undone; the default answer is No, and an empty backup or one
// that holds the same text is only named.
TEST_F(CheckInTheWindow, ACleanOrMissingFileOffersItsBackup) {
    const std::string clean = Fixture("dll_xml_clean.xml");
    std::string other = clean;  // another clean file: one block renamed
    other.insert(other.find("<Name>") + 6, "X");
    struct Case {
        const char* what;
        bool dllXmlThere;
        std::string backup;
        MessageAnswer answer;  // Ok: no question is asked
        std::string said;      // what follows the first sentence
        bool restored;
    };
    const std::string restore =
        " Its backup copy DLL.XML.ORIG exists. Do you want to replace your DLL.XML file with its "
        "backup copy DLL.XML.ORIG? The backup copy stays as it is.";
    const std::string restoreMissing =
        " Its backup copy DLL.XML.ORIG exists. Do you want to restore DLL.XML from its backup "
        "copy DLL.XML.ORIG? The backup copy stays as it is.";
    const std::vector<Case> cases = {
        {"clean, other backup, No", true, Damaged(), MessageAnswer::No,
         " Its backup copy DLL.XML.ORIG exists. The backup copy has 3 errors; DLL.XML has 0. Do "
         "you want to replace your DLL.XML file with its backup copy DLL.XML.ORIG? The backup "
         "copy stays as it is.",
         false},
        {"clean, other backup, Yes", true, other, MessageAnswer::Yes, restore, true},
        {"clean, same backup", true, clean, MessageAnswer::Ok,
         " Its backup copy DLL.XML.ORIG holds the same text.", false},
        {"clean, empty backup", true, "", MessageAnswer::Ok,
         " Its backup copy DLL.XML.ORIG is empty.", false},
        {"missing, backup, Yes", false, other, MessageAnswer::Yes, restoreMissing, true},
        {"missing, backup, No", false, other, MessageAnswer::No, restoreMissing, false},
        {"missing, empty backup", false, "", MessageAnswer::Ok,
         " Its backup copy DLL.XML.ORIG is empty.", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WindowHarness w;
        w.WriteBaseXml(ShippedBaseXml());
        w.WriteDllXml(clean);
        MainWindow& window = w.Start();
        if (!c.dllXmlThere) {
            std::filesystem::remove(w.dllXmlPath());
        }
        w.appData.write("Microsoft/FSX/dll.xml.orig", c.backup);
        w.messages.clear();
        if (c.answer != MessageAnswer::Ok) {
            w.messages.Answer(c.answer);
        }
        window.CheckDllXml();
        const std::string first =
            c.dllXmlThere ? "No problems were found in " + w.dllXmlPath() + "."
                          : "There is no DLL.XML file at " + w.dllXmlPath() + " to check.";
        ASSERT_FALSE(w.messages.shown().empty());
        EXPECT_EQ(w.messages.shown()[0].text, first + c.said);
        EXPECT_EQ(w.messages.shown()[0].buttons, c.answer == MessageAnswer::Ok
                                                     ? MessageButtons::Ok
                                                     : MessageButtons::YesNoDefaultNo);
        EXPECT_EQ(w.messages.unusedAnswers(), 0u);
        EXPECT_EQ(w.view.checkReports, 0);
        if (c.restored) {
            EXPECT_EQ(w.Read(w.dllXmlPath()), c.backup);
            EXPECT_THAT(w.messages.texts(),
                        ElementsAre(first + c.said, "DLL.XML was restored from its backup copy."));
        } else {
            EXPECT_EQ(std::filesystem::exists(w.dllXmlPath()), c.dllXmlThere);
            if (c.dllXmlThere) {
                EXPECT_EQ(w.Read(w.dllXmlPath()), clean);
            }
            EXPECT_EQ(w.messages.shown().size(), 1u);
        }
        EXPECT_EQ(w.Read(w.backupPath()), c.backup);
    }
}

TEST_F(CheckInTheWindow, RepairOpensThePreviewWithWhatChangedAndSavesOnlyThere) {
    MainWindow& window = StartWith(Damaged());
    h.messages.clear();
    h.view.onCheckReport = [](CheckReportWindow& report, RecordingCheckReportView&) {
        report.Repair();
    };
    h.view.onPreview = [](PreviewWindow& preview, RecordingPreviewView&) { preview.Save(); };
    h.messages.Answer(MessageAnswer::Yes);
    window.CheckDllXml();

    ASSERT_EQ(h.view.previews.size(), 1u);
    const PreviewRun& run = h.view.previews[0];
    EXPECT_THAT(run.changes, ElementsAre(StartsWith("lines 7 to 10: the block \"PMDG Options\""),
                                         StartsWith("lines 11 to 15: the block \"FSUIPC & "),
                                         StartsWith("lines 17 to 20: the block \"Traffic")));
    EXPECT_TRUE(run.saved);
    // The preview's text is the repair; Save ends it with its own line end.
    EXPECT_EQ(h.Read(h.dllXmlPath()), Fixture("dll_xml_repaired.xml"));
    EXPECT_EQ(h.Read(h.backupPath()), Damaged());
    EXPECT_FALSE(CheckDllXml(h.Read(h.dllXmlPath())).HasErrors());
    EXPECT_THAT(h.messages.texts(),
                ElementsAre("Saving changes the current DLL.XML: 1 block added, 1 removed, 1 "
                            "changed. " +
                                std::string(kSaveQuestion),
                            "DLL.XML file saved!"));
}

TEST_F(CheckInTheWindow, ARepairThatIsNotSavedChangesNothing) {
    MainWindow& window = StartWith(Damaged());
    h.messages.clear();
    h.view.onCheckReport = [](CheckReportWindow& report, RecordingCheckReportView& view) {
        report.Repair();
        EXPECT_FALSE(view.closed);  // back in the report
        report.Close();
    };
    h.view.onPreview = [](PreviewWindow& preview, RecordingPreviewView&) { preview.Cancel(); };
    window.CheckDllXml();
    EXPECT_EQ(h.Read(h.dllXmlPath()), Damaged());
    EXPECT_THAT(h.messages.texts(), IsEmpty());
}

// The report shows the whole file: a NUL as \0 in its text and in the
// repair's change list, a UTF-16 file as its characters.
TEST_F(CheckInTheWindow, TheReportAndTheRepairShowTextWithNulsWhole) {
    using namespace std::string_literals;
    const std::string withNul =
        "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n"
        "<SimBase.Document Type=\"Launch\" version=\"1,0\">\r\n"
        "\t<Launch.Addon>\r\n\t\t<Name>Al\0pha</Name>\r\n\t\t<Path>a.dll</Path>\r\n"
        "\t</Launch.Addon>\r\n</SimBase.Document>\r\n"s;
    MainWindow& window = StartWith(withNul);
    h.messages.clear();
    std::string shown;
    std::vector<std::string> problems;
    h.view.onCheckReport = [&](CheckReportWindow& report, RecordingCheckReportView& view) {
        shown = view.fileText;
        problems = view.problems;
        report.Repair();
        report.Close();
    };
    h.view.onPreview = [](PreviewWindow& preview, RecordingPreviewView&) { preview.Cancel(); };
    window.CheckDllXml();
    EXPECT_EQ(shown, Replace(withNul, "\0"s, "\\0"));
    EXPECT_THAT(problems, ElementsAre(StartsWith("Error: line 4: ")));
    ASSERT_EQ(h.view.previews.size(), 1u);
    EXPECT_THAT(h.view.previews[0].changes,
                ElementsAre(StartsWith("line 2: the root has no <Descr>"),
                            AllOf(StartsWith("lines 3 to 6: the block \"Al\\0pha\" could not be "
                                             "recovered and is left out (line 4: "),
                                  EndsWith(")"))));

    const std::string clean = Fixture("dll_xml_clean.xml");
    std::string utf16 = "\xFF\xFE";
    for (const char c : clean) {
        utf16 += c;
        utf16 += '\0';
    }
    MainWindow& restarted = StartWith(utf16);  // a new window: the first one is gone
    h.view.onCheckReport = [&](CheckReportWindow& report, RecordingCheckReportView& view) {
        shown = view.fileText;
        report.Close();
    };
    restarted.CheckDllXml();
    EXPECT_EQ(shown, clean);
}

TEST(CheckReportRestore, AsksThenWritesTheBackupOverDllXml) {
    struct Case {
        const char* what;
        MessageAnswer answer;
        bool unreadableBackup;
        bool fullDisk;
        bool restored;
        std::vector<std::string> tail;  // messages after the question
    };
    const Case cases[] = {
        {"Yes",
         MessageAnswer::Yes,
         false,
         false,
         true,
         {"DLL.XML was restored from its backup copy."}},
        {"No", MessageAnswer::No, false, false, false, {}},
        {"full disk",
         MessageAnswer::Yes,
         false,
         true,
         false,
         {"There was an error restoring DLL.XML from its backup copy (/fsx/dll.xml: No space left "
          "on device). DLL.XML was left as it was."}},
        {"unreadable backup",
         MessageAnswer::Yes,
         true,
         false,
         false,
         {"There was an error restoring DLL.XML from its backup copy (/fsx/dll.xml.orig: "
          "Permission denied). DLL.XML was left as it was."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryFileSystem files;
        ScriptedMessageBox messages;
        files.Put("/fsx/dll.xml", "damaged\r\n");
        files.Put("/fsx/dll.xml.orig", Fixture("dll_xml_clean.xml"));
        if (c.unreadableBackup) {
            files.FailReadOf("/fsx/dll.xml.orig");
        }
        if (c.fullDisk) {
            files.FailWriteOf("/fsx/dll.xml");
        }
        CheckReportWindow report(messages, files, "/fsx/dll.xml", "damaged\r\n", kBaseXml);
        RecordingCheckReportView view;
        report.Attach(view);
        messages.Answer(c.answer);
        report.RestoreBackup();
        EXPECT_EQ(files.Get("/fsx/dll.xml"),
                  c.restored ? Fixture("dll_xml_clean.xml") : "damaged\r\n");
        EXPECT_EQ(files.Get("/fsx/dll.xml.orig"), Fixture("dll_xml_clean.xml"));
        EXPECT_EQ(report.wroteDllXml(), c.restored);
        EXPECT_EQ(view.closed, c.restored);
        const std::vector<std::string> texts = messages.texts();
        ASSERT_FALSE(texts.empty());
        EXPECT_THAT(texts[0], HasSubstr("backup copy"));
        EXPECT_EQ(std::vector<std::string>(texts.begin() + 1, texts.end()), c.tail);
    }
}

// An empty backup is never written; one with more errors than dll.xml is
// named in the question, whose default answer is then No.
TEST(CheckReportRestore, AnEmptyOrWorseBackupIsNamedAndNotTheDefault) {
    const std::string damaged = Damaged();  // 3 errors
    struct Case {
        const char* what;
        std::string dllXml;
        std::string backup;
        std::string first;  // the first message
        MessageButtons buttons;
    };
    const std::string question =
        "Do you want to replace your DLL.XML file with its backup copy DLL.XML.ORIG? The backup "
        "copy stays as it is.";
    const std::vector<Case> cases = {
        {"empty", damaged, "",
         "The backup copy is empty. It cannot replace DLL.XML, which was left as it was.",
         MessageButtons::Ok},
        {"worse", "<SimBase.Document Type=\"Launch\"></SimBase.Document>\r\n<x>\r\n", damaged,
         "The backup copy has 3 errors; DLL.XML has 2. " + question,
         MessageButtons::YesNoDefaultNo},
        {"better", damaged, Fixture("dll_xml_clean.xml"), question, MessageButtons::YesNo},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryFileSystem files;
        ScriptedMessageBox messages;
        files.Put("/fsx/dll.xml", c.dllXml);
        files.Put("/fsx/dll.xml.orig", c.backup);
        CheckReportWindow report(messages, files, "/fsx/dll.xml", c.dllXml, kBaseXml);
        RecordingCheckReportView view;
        report.Attach(view);
        if (c.buttons != MessageButtons::Ok) {
            messages.Answer(MessageAnswer::No);
        }
        report.RestoreBackup();
        ASSERT_EQ(messages.shown().size(), 1u);
        EXPECT_EQ(messages.shown()[0].text, c.first);
        EXPECT_EQ(messages.shown()[0].buttons, c.buttons);
        EXPECT_EQ(files.Get("/fsx/dll.xml"), c.dllXml);
        EXPECT_FALSE(report.wroteDllXml());
    }
}

TEST(CheckReportRestore, IsOfferedOnlyWhenThereIsABackup) {
    MemoryFileSystem files;
    ScriptedMessageBox messages;
    files.Put("/fsx/dll.xml", "damaged\r\n");
    CheckReportWindow report(messages, files, "/fsx/dll.xml", "damaged\r\n", kBaseXml);
    RecordingCheckReportView view;
    report.Attach(view);
    ASSERT_EQ(view.visible.count(ReportCommand::RestoreBackup), 1u);
    EXPECT_FALSE(view.visible.at(ReportCommand::RestoreBackup));
}

TEST(PreviewCheck, TheSaveQuestionNamesTheErrorsOfAnEditedText) {
    MemoryFileSystem files;
    ScriptedMessageBox messages;
    PreviewWindow preview(messages, files, "/fsx/dll.xml", Fixture("dll_xml_clean.xml"));
    RecordingPreviewView view;
    preview.Attach(view);
    preview.TextEdited(
        "<SimBase.Document>\r\n\t<Launch.Addon>\r\n\t\t<Name>A &amp; B</Name>\r\n"
        "\t\t<Path>a.dll</Path>\r\n</SimBase.Document>");
    messages.Answer(MessageAnswer::No);
    preview.Save();
    ASSERT_EQ(messages.texts().size(), 1u);
    EXPECT_THAT(messages.texts()[0], StartsWith("This DLL.XML has 1 error, so the simulator may "
                                                "load none or only some of its add-ons. The first "
                                                "is on line 5: "));
    EXPECT_THAT(messages.texts()[0], EndsWith(kSaveQuestion));
    EXPECT_FALSE(files.Has("/fsx/dll.xml"));

    // A clean text gets the plain question.
    messages.clear();
    preview.TextEdited(Fixture("dll_xml_clean.xml"));
    messages.Answer(MessageAnswer::No);
    preview.Save();
    EXPECT_THAT(messages.texts(), ElementsAre(kSaveQuestion));
}

}  // namespace
}  // namespace tavlo::test
