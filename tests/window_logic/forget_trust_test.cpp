// The report's warnings on modules the simulator was told not to trust, and
// "Forget Trust Choice...", which removes that one line from the simulator's
// settings file after a question and a one-time backup, then checks again.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/memory_file_system.h"
#include "tests/support/scripted_message_box.h"
#include "tests/support/temp_folder.h"
#include "tests/window_logic/recording_main_view.h"
#include "window_logic/check_report_window.h"

namespace tavlo::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

const std::string kFolder = "/p/drive_c/users/u/AppData/Roaming/Microsoft/FSX";
const std::string kDllXml = kFolder + "/dll.xml";
const std::string kCfg = kFolder + "/fsx.cfg";
const std::string kBackup = kCfg + ".orig";
constexpr const char* kTraffic = "c:\\fsx\\modules\\TRAFFIC TOOLBOX.DLL";

std::string Question(const std::string& module) {
    return "Do you want Tavlo to forget that the simulator was told not to trust " + module +
           "? Tavlo removes that one line from " + kCfg +
           " (after keeping a copy of the file as fsx.cfg.orig, once), and the simulator asks "
           "again at its next start whether to trust the module. The simulator must not be "
           "running, or it may write the line back when it ends.";
}

// The report's lines about trust, which other warnings of the check do not
// disturb.
std::vector<std::string> TrustLines(const std::vector<std::string>& lines) {
    std::vector<std::string> found;
    for (const std::string& line : lines) {
        if (line.find("told not to trust") != std::string::npos) {
            found.push_back(line);
        }
    }
    return found;
}

int IndexOf(const CheckReportWindow& report, const std::string& part) {
    const std::vector<std::string>& lines = report.problemLines();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find(part) != std::string::npos) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

class ForgetTrust : public ::testing::Test {
protected:
    void SetUp() override {
        files.Put(kDllXml, Fixture("trust_dll.xml"));
        files.Put(kCfg, Fixture("trust_list_crlf.cfg"));
    }
    MemoryFileSystem files;
    ScriptedMessageBox messages;
    RecordingCheckReportView view;
};

// A module not trusted gets a warning at its <Path>, matched in any letter
// case and with either slash; a trusted one, a relative Path (the
// simulator's folder is not known here) and a line of another section get
// none.
TEST_F(ForgetTrust, TheReportWarnsOfEachModuleTheSimulatorDoesNotTrust) {
    CheckReportWindow report(messages, files, kDllXml, files.Get(kDllXml), "");
    EXPECT_THAT(TrustLines(report.problemLines()),
                ElementsAre("Warning: line 14: the simulator was told not to trust \"c:\\fsx\\"
                            "modules\\TRAFFIC TOOLBOX.DLL\" (fsx.cfg, line 7) and will not load it",
                            "Warning: line 22: the simulator was told not to trust \"C:/FSX/"
                            "Gauges/CAF\xc9 Radio.gau\" (fsx.cfg, line 10) and will not load it"));
    // Without its settings file, or with one that cannot be read, nothing is said of trust.
    MemoryFileSystem bare;
    bare.Put(kDllXml, files.Get(kDllXml));
    EXPECT_THAT(
        TrustLines(
            CheckReportWindow(messages, bare, kDllXml, bare.Get(kDllXml), "").problemLines()),
        IsEmpty());
    bare.Put(kCfg, files.Get(kCfg));
    bare.FailReadOf(kCfg);
    EXPECT_THAT(
        TrustLines(
            CheckReportWindow(messages, bare, kDllXml, bare.Get(kDllXml), "").problemLines()),
        IsEmpty());
    EXPECT_THAT(messages.texts(), IsEmpty());
}

TEST_F(ForgetTrust, TheCommandIsOnOnlyForAWarningOfTrust) {
    CheckReportWindow report(messages, files, kDllXml, files.Get(kDllXml), "");
    report.Attach(view);
    const int traffic = IndexOf(report, "TRAFFIC TOOLBOX");
    ASSERT_GE(traffic, 0);
    report.ProblemSelected(traffic);
    EXPECT_TRUE(view.enabled.at(ReportCommand::ForgetTrust));
    for (int i = 0; i < static_cast<int>(report.problemLines().size()); ++i) {
        report.ProblemSelected(i);
        EXPECT_EQ(view.enabled.at(ReportCommand::ForgetTrust),
                  report.problemLines()[static_cast<std::size_t>(i)].find("told not to trust") !=
                      std::string::npos)
            << report.problemLines()[static_cast<std::size_t>(i)];
    }
}

// Yes: the one line goes, every other byte of the settings file stays, the
// backup holds the file as it was, and the report checks again.
TEST_F(ForgetTrust, YesRemovesTheOneLineAfterABackupAndChecksAgain) {
    const std::string before = files.Get(kCfg);
    const std::string line =
        "C:\\FSX\\Modules\\Traffic Toolbox.dll.oqkqoebelkrwbnhiteqqnweqcbitrbkqrrlllzkr=-1\r\n";
    const std::size_t at = before.find(line);
    ASSERT_NE(at, std::string::npos);
    std::string expected = before;
    expected.erase(at, line.size());

    CheckReportWindow report(messages, files, kDllXml, files.Get(kDllXml), "");
    report.Attach(view);
    report.ProblemSelected(IndexOf(report, "TRAFFIC TOOLBOX"));
    messages.Answer(MessageAnswer::Yes);
    report.ForgetTrustChoice();
    EXPECT_THAT(messages.texts(), ElementsAre(Question(kTraffic)));
    EXPECT_EQ(messages.shown()[0].buttons, MessageButtons::YesNo);
    EXPECT_EQ(files.Get(kCfg), expected);
    EXPECT_EQ(files.Get(kBackup), before);
    EXPECT_EQ(files.Get(kDllXml), Fixture("trust_dll.xml"));
    // The second line of the same module (-2, line 9 before, 8 now) speaks
    // next, and the view shows the new list.
    EXPECT_THAT(TrustLines(view.problems),
                ElementsAre(HasSubstr("TRAFFIC TOOLBOX.DLL\" (fsx.cfg, line 8)"),
                            HasSubstr("Radio.gau\" (fsx.cfg, line 9)")));
    EXPECT_EQ(view.problems, report.problemLines());

    // Once more: the backup is made once and never replaced.
    const std::string once = files.Get(kCfg);
    report.ProblemSelected(IndexOf(report, "TRAFFIC TOOLBOX"));
    messages.Answer(MessageAnswer::Yes);
    report.ForgetTrustChoice();
    EXPECT_EQ(files.Get(kBackup), before);
    EXPECT_NE(files.Get(kCfg), once);
    EXPECT_THAT(TrustLines(report.problemLines()), ElementsAre(HasSubstr("Radio.gau")));
    // The last warning of trust chosen again, the command goes off once it is gone.
    report.ProblemSelected(IndexOf(report, "Radio.gau"));
    messages.Answer(MessageAnswer::Yes);
    report.ForgetTrustChoice();
    EXPECT_THAT(TrustLines(report.problemLines()), IsEmpty());
    EXPECT_FALSE(view.enabled.at(ReportCommand::ForgetTrust));
    EXPECT_EQ(messages.unusedAnswers(), 0u);
}

// Byte for byte on files of every shape: LF, the line last in the file
// without a line end, fields and sections the command does not know.
TEST_F(ForgetTrust, EveryOtherByteStaysWhateverTheLineEnds) {
    struct Case {
        const char* name;
        std::string cfg;
        std::string expected;
    };
    const std::string module = "c:\\fsx\\modules\\TRAFFIC TOOLBOX.DLL";
    const std::vector<Case> cases = {
        {"LF",
         "[Main]\nX=1\n[Trusted]\nC:\\FSX\\Modules\\Traffic Toolbox.dll.abc=-1\nC:\\a.dll.k=1\n",
         "[Main]\nX=1\n[Trusted]\nC:\\a.dll.k=1\n"},
        {"last, without a line end",
         "[Trusted]\r\nC:\\a.dll.k=1\r\nC:\\FSX\\Modules\\Traffic Toolbox.dll.abc=-2",
         "[Trusted]\r\nC:\\a.dll.k=1\r\n"},
        {"unknown lines and bytes around",
         "\xEF\xBB\xBF[Trusted]\r\nodd \x01 line\r\nC:/FSX/Modules/traffic toolbox.dll.abc=-1\r\n"
         "[Other]\r\nC:\\FSX\\Modules\\Traffic Toolbox.dll.abc=-1\r\n",
         "\xEF\xBB\xBF[Trusted]\r\nodd \x01 line\r\n[Other]\r\nC:\\FSX\\Modules\\Traffic "
         "Toolbox.dll.abc=-1\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryFileSystem fs;
        ScriptedMessageBox asked;
        fs.Put(kDllXml, files.Get(kDllXml));
        fs.Put(kCfg, c.cfg);
        CheckReportWindow report(asked, fs, kDllXml, fs.Get(kDllXml), "");
        RecordingCheckReportView shown;
        report.Attach(shown);
        report.ProblemSelected(IndexOf(report, "TRAFFIC TOOLBOX"));
        asked.Answer(MessageAnswer::Yes);
        report.ForgetTrustChoice();
        EXPECT_EQ(fs.Get(kCfg), c.expected);
        EXPECT_EQ(fs.Get(kBackup), c.cfg);
        EXPECT_THAT(asked.texts(), ElementsAre(Question(module)));
    }
}

// No, a settings file that cannot be written or read, and a line gone since
// the check: the settings file stays as it was.
TEST_F(ForgetTrust, NothingChangesWhenTheUserSaysNoOrTheFileCannotBeChanged) {
    const std::string before = files.Get(kCfg);
    struct Case {
        const char* name;
        std::function<void(MemoryFileSystem&)> arrange;
        MessageAnswer answer;
        std::vector<std::string> said;  // after the question
        bool readOnly = false;          // said instead of the question
    };
    const std::vector<Case> cases = {
        {"No", [](MemoryFileSystem&) {}, MessageAnswer::No, {}},
        {"write fails",
         [](MemoryFileSystem& fs) { fs.FailWriteOf(kCfg); },
         MessageAnswer::Yes,
         {"There was an error removing the line from the simulator's settings file (" + kCfg +
          ": No space left on device). fsx.cfg was left as it was."}},
        {"backup fails",
         [](MemoryFileSystem& fs) { fs.FailWriteOf(kBackup); },
         MessageAnswer::Yes,
         {"There was an error removing the line from the simulator's settings file (" + kBackup +
          ": No space left on device). fsx.cfg was left as it was."}},
        {"read fails",
         [](MemoryFileSystem& fs) { fs.FailReadOf(kCfg); },
         MessageAnswer::Yes,
         {"There was an error removing the line from the simulator's settings file (" + kCfg +
          ": Permission denied). fsx.cfg was left as it was."}},
        {"read-only",
         [](MemoryFileSystem& fs) { fs.MarkReadOnly(kCfg); },
         MessageAnswer::Ok,
         {"The simulator's settings file " + kCfg +
          " is read-only, so Tavlo left it as it was. Clear its read-only mark first: while it "
          "is set, the simulator cannot keep a new answer in it either."},
         true},
        {"line gone",
         [before](MemoryFileSystem& fs) {
             std::string cfg = before;
             for (const char* minus : {"=-1\r\n", "=-2\r\n"}) {
                 for (std::size_t at = cfg.find(minus); at != std::string::npos;
                      at = cfg.find(minus)) {
                     cfg.replace(at, 5, "=1\r\n");
                 }
             }
             fs.Put(kCfg, cfg);
         },
         MessageAnswer::Yes,
         {"fsx.cfg no longer says that the simulator must not trust " + std::string(kTraffic) +
          ". Nothing was changed."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryFileSystem fs;
        ScriptedMessageBox asked;
        fs.Put(kDllXml, files.Get(kDllXml));
        fs.Put(kCfg, before);
        CheckReportWindow report(asked, fs, kDllXml, fs.Get(kDllXml), "");
        RecordingCheckReportView shown;
        report.Attach(shown);
        report.ProblemSelected(IndexOf(report, "TRAFFIC TOOLBOX"));
        const std::string cfg = fs.Get(kCfg);
        c.arrange(fs);
        const std::string arranged = fs.Get(kCfg);
        if (!c.readOnly) {
            asked.Answer(c.answer);
        }
        report.ForgetTrustChoice();
        std::vector<std::string> said;
        if (!c.readOnly) {
            said.push_back(Question(kTraffic));
        }
        said.insert(said.end(), c.said.begin(), c.said.end());
        EXPECT_EQ(asked.texts(), said);
        EXPECT_EQ(fs.Get(kCfg), arranged);
        if (c.answer != MessageAnswer::Yes) {
            EXPECT_FALSE(fs.Has(kBackup));
        }
        EXPECT_EQ(cfg, before);
    }
}

}  // namespace
}  // namespace tavlo::test
