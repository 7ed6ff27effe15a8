// Snapshots: every command that writes dll.xml keeps it as it was in its
// history first, a copy that cannot be kept stops the write, the history
// keeps its newest 50 and its first, and "Checkpoint" keeps one on request.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/dll_xml_repair.h"
#include "core/launch_file_history.h"
#include "tests/support/temp_folder.h"
#include "tests/window_logic/window_harness.h"
#include "window_logic/check_report_window.h"
#include "window_logic/preview_window.h"
#include "window_logic/snapshots.h"
#include "window_logic/what_changed_window.h"

namespace tavlo::test {
namespace {

using std::chrono::sys_days;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// The fixed time of every snapshot these tests make.
const std::chrono::sys_seconds kNow = sys_days{std::chrono::year{2026} / 12 / 24} +
                                      std::chrono::hours{19} + std::chrono::minutes{38} +
                                      std::chrono::seconds{3};
constexpr const char* kFirstName = "2026-12-24_19-38-03_00.xml";

std::string Damaged() {
    return Fixture("dll_xml_damaged.xml");
}

// A file that a check finds clean and that differs from kSomeDllXml, with a
// block field the commands do not know.
const std::string kOtherDllXml =
    "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n"
    "<SimBase.Document Type=\"Launch\" version=\"1,0\">\r\n"
    "\t<Launch.Addon>\r\n"
    "\t\t<Name>Other</Name>\r\n"
    "\t\t<Path>other.dll</Path>\r\n"
    "\t\t<Unknown attr=\"1\">kept</Unknown>\r\n"
    "\t</Launch.Addon>\r\n"
    "</SimBase.Document>\r\n";

// The main window over the memory file system, its clock stopped at kNow.
class Snapshots : public ::testing::Test {
protected:
    Snapshots() { h.UseMemory(); }

    MainWindow& Start() {
        h.WriteBaseXml();
        h.WriteApp("A.section", Section("A"));
        MainWindow& window = h.Start([](WindowServices& s) { s.clock = [] { return kNow; }; });
        h.messages.clear();
        return window;
    }

    std::string historyFolder() const {
        return h.Join(h.Join(h.app.path(), "history"), HistoryFolderName(h.dllXmlPath()));
    }
    std::string snapshotPath(const std::string& name = kFirstName) const {
        return h.Join(historyFolder(), name);
    }
    std::vector<std::string> history() { return h.memory.ListByExtension(historyFolder(), ""); }
    // Where in the order of writes path was written; -1 when it was not.
    int WriteIndex(const std::string& path) {
        const std::vector<std::string>& writes = h.memory.writes();
        const auto it = std::find(writes.begin(), writes.end(), path);
        return it == writes.end() ? -1 : static_cast<int>(it - writes.begin());
    }

    WindowHarness h;
};

// A command that writes dll.xml, from the user's first click to its end, and
// what the file holds before and after it.
struct WritingCommand {
    const char* what;
    std::string before;  // dll.xml before the command
    std::string backup;  // dll.xml.orig, or empty for none before start-up
    std::function<void(WindowHarness&)> run;
    std::string after;    // what the command writes
    const char* notDone;  // the end of the message when the copy cannot be kept
};

std::vector<WritingCommand> WritingCommands() {
    const std::string preview =
        "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n"
        "<SimBase.Document Type=\"Launch\" version=\"1,0\">\r\n" +
        Section("A") + "</SimBase.Document>\r\n\r\n";
    const auto save = [](PreviewWindow& p, RecordingPreviewView&) { p.Save(); };
    return {
        {"Preview/Save", kSomeDllXml, "",
         [save](WindowHarness& h) {
             h.MoveRight({"A"});
             h.view.onPreview = save;
             h.messages.Answer(MessageAnswer::Yes);
             h.window->PreviewAndSave();
         },
         preview, " DLL.XML was not saved."},
        {"Repair's save", Damaged(), "",
         [save](WindowHarness& h) {
             h.view.onCheckReport = [](CheckReportWindow& report, RecordingCheckReportView&) {
                 report.Repair();
             };
             h.view.onPreview = save;
             h.messages.Answer(MessageAnswer::Yes);
             h.window->CheckDllXml();
         },
         RepairDllXml(Damaged(), kBaseXml).text, " DLL.XML was not saved."},
        {"the report's Restore Backup", Damaged(), kSomeDllXml,
         [](WindowHarness& h) {
             h.view.onCheckReport = [](CheckReportWindow& report, RecordingCheckReportView&) {
                 report.RestoreBackup();
             };
             h.messages.Answer(MessageAnswer::Yes);
             h.window->CheckDllXml();
         },
         kSomeDllXml, " DLL.XML was left as it was."},
        {"the restore a clean check offers", kOtherDllXml, kSomeDllXml,
         [](WindowHarness& h) {
             h.messages.Answer(MessageAnswer::Yes);
             h.window->CheckDllXml();
         },
         kSomeDllXml, " DLL.XML was left as it was."},
    };
}

TEST_F(Snapshots, EveryCommandThatWritesDllXmlKeepsItAsItWasFirst) {
    for (const WritingCommand& c : WritingCommands()) {
        SCOPED_TRACE(c.what);
        h.memory = MemoryFileSystem();
        h.WriteDllXml(c.before);
        if (!c.backup.empty()) {
            h.memory.Put(h.backupPath(), c.backup);
        }
        Start();
        c.run(h);
        EXPECT_EQ(h.Read(h.dllXmlPath()), c.after);
        EXPECT_THAT(history(), ElementsAre(kFirstName));
        EXPECT_EQ(h.Read(snapshotPath()), c.before);
        EXPECT_GE(WriteIndex(snapshotPath()), 0);
        EXPECT_LT(WriteIndex(snapshotPath()), WriteIndex(h.dllXmlPath()));
        // The one-time backup is what it was: the file as start-up found it.
        EXPECT_EQ(h.Read(h.backupPath()), c.backup.empty() ? c.before : c.backup);
        EXPECT_EQ(h.messages.unusedAnswers(), 0u);
    }
}

TEST_F(Snapshots, ACopyThatCannotBeKeptStopsTheWriteAndSaysWhy) {
    for (const WritingCommand& c : WritingCommands()) {
        SCOPED_TRACE(c.what);
        h.memory = MemoryFileSystem();
        h.WriteDllXml(c.before);
        if (!c.backup.empty()) {
            h.memory.Put(h.backupPath(), c.backup);
        }
        h.memory.FailWriteOf(snapshotPath());  // a full disk
        Start();
        c.run(h);
        EXPECT_EQ(h.Read(h.dllXmlPath()), c.before);
        EXPECT_EQ(WriteIndex(h.dllXmlPath()), -1);
        EXPECT_THAT(history(), IsEmpty());
        const std::vector<std::string> texts = h.messages.texts();
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts.back(), "There was an error keeping a copy of " + h.dllXmlPath() +
                                    " as it is now in Tavlo's history " + historyFolder() + " (" +
                                    snapshotPath() + ": No space left on device)." + c.notDone);
    }
}

// "Restore This..." in the window "What Changed..." opens on the file Label1
// shows: the file as it is goes into the history before the snapshot is
// written over it, and a copy that cannot be kept stops the restore.
TEST_F(Snapshots, WhatChangedsRestoreKeepsTheFileAsItWasFirst) {
    const std::string earlier = "2026-12-24_18-38-03_00.xml";
    for (const bool full : {false, true}) {
        SCOPED_TRACE(full ? "a full disk" : "room enough");
        h.memory = MemoryFileSystem();
        h.WriteDllXml(kOtherDllXml);
        h.memory.Put(snapshotPath(earlier), kSomeDllXml);
        if (full) {
            h.memory.FailWriteOf(snapshotPath());
        }
        MainWindow& window = Start();
        h.view.onWhatChanged = [](WhatChangedWindow& what) {
            EXPECT_EQ(what.snapshotEntries(), std::vector<std::string>{"2026-12-24 18:38:03 UTC"});
            what.SnapshotSelected(0);
            what.RestoreSnapshot();
        };
        h.messages.Answer(MessageAnswer::Yes);
        const int runs = h.view.whatChangedRuns;
        window.WhatChanged();
        EXPECT_EQ(h.view.whatChangedRuns, runs + 1);
        EXPECT_EQ(h.messages.unusedAnswers(), 0u);
        const std::vector<std::string> texts = h.messages.texts();
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_THAT(texts[0], HasSubstr("Do you want to restore " + h.dllXmlPath() +
                                        " from its snapshot of 2026-12-24 18:38:03 UTC?"));
        if (full) {
            EXPECT_EQ(h.Read(h.dllXmlPath()), kOtherDllXml);
            EXPECT_EQ(WriteIndex(h.dllXmlPath()), -1);
            EXPECT_THAT(history(), ElementsAre(earlier));
            EXPECT_EQ(texts[1], "There was an error keeping a copy of " + h.dllXmlPath() +
                                    " as it is now in Tavlo's history " + historyFolder() + " (" +
                                    snapshotPath() + ": No space left on device). " +
                                    h.dllXmlPath() + " was left as it was.");
        } else {
            EXPECT_EQ(h.Read(h.dllXmlPath()), kSomeDllXml);
            EXPECT_THAT(history(), ElementsAre(earlier, kFirstName));
            EXPECT_EQ(h.Read(snapshotPath()), kOtherDllXml);
            EXPECT_GE(WriteIndex(snapshotPath()), 0);
            EXPECT_LT(WriteIndex(snapshotPath()), WriteIndex(h.dllXmlPath()));
        }
        EXPECT_EQ(h.Read(h.backupPath()), kOtherDllXml);
    }
}

// "Disable" and "Enable" write the section's own file in Tavlo's folder,
// never a launch file: dll.xml changes only at the next Preview/Save, which
// keeps it first, so these keep nothing.
TEST_F(Snapshots, TurningAnEntryOffOrOnWritesNoLaunchFile) {
    h.WriteDllXml(kSomeDllXml);
    MainWindow& window = Start();
    h.MoveRight({"A"});
    h.window->Select(WindowList::Build, 0);
    for (const char* state : {"True", "False"}) {
        SCOPED_TRACE(state);
        const std::size_t before = h.memory.writes().size();
        window.DisableOrEnable();
        const std::vector<std::string> writes(
            h.memory.writes().begin() + static_cast<std::ptrdiff_t>(before),
            h.memory.writes().end());
        EXPECT_THAT(writes, ElementsAre(h.AppFile("A.section")));
        EXPECT_THAT(h.Read(h.AppFile("A.section")),
                    HasSubstr("<Disabled>" + std::string(state) + "</Disabled>"));
    }
    EXPECT_EQ(h.Read(h.dllXmlPath()), kSomeDllXml);
    EXPECT_THAT(history(), IsEmpty());
}

TEST_F(Snapshots, TheFirstWriteOfAFileThatWasNotThereKeepsNothing) {
    Start();
    h.MoveRight({"A"});
    h.view.onPreview = [](PreviewWindow& p, RecordingPreviewView&) { p.Save(); };
    h.messages.Answer(MessageAnswer::Yes);
    h.window->PreviewAndSave();
    EXPECT_TRUE(h.Has(h.dllXmlPath()));
    EXPECT_THAT(history(), IsEmpty());
    EXPECT_THAT(h.messages.texts(), ElementsAre(HasSubstr("Are you sure"), "DLL.XML file saved!"));
}

// Each save keeps the file as the save before it left it, and a save that
// finds the file as the newest snapshot holds it keeps no second copy.
TEST_F(Snapshots, SavesInOneSecondAreToldApartAndTheSameStateIsKeptOnce) {
    h.WriteDllXml(kSomeDllXml);
    Start();
    // A checkpoint holds the file as it is: the first save keeps no other copy.
    KeepCheckpoint(h.memory, LaunchFileHistory{h.app.path(), [] { return kNow; }}, h.dllXmlPath(),
                   "");
    h.MoveRight({"A"});
    std::string edited = "first edit";
    h.view.onPreview = [&edited](PreviewWindow& p, RecordingPreviewView&) {
        p.TextEdited(edited);
        p.Save();
    };
    for (const char* text : {"first edit", "second edit"}) {
        edited = text;
        h.messages.Answer(MessageAnswer::Yes);
        h.window->PreviewAndSave();
    }
    EXPECT_EQ(h.Read(h.dllXmlPath()), "second edit\r\n");
    EXPECT_THAT(history(), ElementsAre(kFirstName, "2026-12-24_19-38-03_01.xml"));
    EXPECT_EQ(h.Read(snapshotPath()), kSomeDllXml);
    EXPECT_EQ(h.Read(snapshotPath("2026-12-24_19-38-03_01.xml")), "first edit\r\n");
}

TEST_F(Snapshots, TheHistoryKeepsItsNewestFiftyAndItsFirst) {
    h.WriteDllXml(kSomeDllXml);
    Start();
    // 60 earlier snapshots, one a minute, each with a note, and a file of the
    // user's that is no snapshot.
    std::vector<std::string> names;
    for (int i = 0; i < 60; ++i) {
        const SnapshotStamp stamp{kNow - std::chrono::hours{2} + std::chrono::minutes{i}, 0};
        names.push_back(SnapshotFileName(stamp));
        h.memory.Put(snapshotPath(names.back()), "state " + std::to_string(i));
        h.memory.Put(snapshotPath(SnapshotNoteFileName(stamp)), "note " + std::to_string(i));
    }
    h.memory.Put(snapshotPath("mine.xml"), "the user's");
    // One that cannot be removed stays, and the save goes on.
    h.memory.FailRemoveOf(snapshotPath(names[5]));

    h.MoveRight({"A"});
    h.view.onPreview = [](PreviewWindow& p, RecordingPreviewView&) { p.Save(); };
    h.messages.Answer(MessageAnswer::Yes);
    h.window->PreviewAndSave();

    std::vector<std::string> expected = {names[0], names[5]};
    expected.insert(expected.end(), names.begin() + 11, names.end());
    expected.push_back(kFirstName);
    std::vector<std::string> kept;
    for (const std::string& name : history()) {
        if (ParseSnapshotFileName(name)) {
            kept.push_back(name);
        }
    }
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, expected);
    EXPECT_EQ(kept.size(), 52u);  // the first, the newest 50 and the one that stayed
    EXPECT_TRUE(h.Has(snapshotPath("mine.xml")));
    EXPECT_TRUE(h.Has(snapshotPath("2026-12-24_17-38-03_00.txt")));   // the first's note
    EXPECT_FALSE(h.Has(snapshotPath("2026-12-24_17-39-03_00.txt")));  // a removed one's
    EXPECT_TRUE(h.Has(snapshotPath("2026-12-24_17-43-03_00.txt")));   // the stayed one's
    EXPECT_EQ(h.Read(snapshotPath()), kSomeDllXml);
    EXPECT_EQ(h.Read(h.dllXmlPath()).substr(0, 5), "<?xml");
}

TEST(CheckpointTest, KeepsTheFileWithItsNoteEvenWhenTheNewestHoldsTheSame) {
    MemoryFileSystem files;
    const LaunchFileHistory history{"/data", [] { return kNow; }};
    const std::string folder = HistoryFolderOf(files, history, "/fsx/dll.xml");
    EXPECT_EQ(KeepCheckpoint(files, history, "/fsx/dll.xml", "before installing X"),
              "There is no file at /fsx/dll.xml to keep in Tavlo's history.");
    EXPECT_THAT(files.ListByExtension(folder, ""), IsEmpty());

    files.Put("/fsx/dll.xml", kSomeDllXml);
    EXPECT_EQ(KeepCheckpoint(files, history, "/fsx/dll.xml", "before installing X"),
              "A copy of /fsx/dll.xml as it is now was kept in Tavlo's history as " + folder + "/" +
                  kFirstName + ".");
    EXPECT_EQ(KeepCheckpoint(files, history, "/fsx/dll.xml", ""),
              "A copy of /fsx/dll.xml as it is now was kept in Tavlo's history as " + folder +
                  "/2026-12-24_19-38-03_01.xml.");
    EXPECT_THAT(
        files.ListByExtension(folder, ""),
        ElementsAre("2026-12-24_19-38-03_00.txt", kFirstName, "2026-12-24_19-38-03_01.xml"));
    EXPECT_EQ(files.Get(folder + "/2026-12-24_19-38-03_00.txt"), "before installing X\r\n");
    EXPECT_EQ(files.Get(folder + "/" + kFirstName), kSomeDllXml);
    EXPECT_EQ(files.Get("/fsx/dll.xml"), kSomeDllXml);

    // A snapshot that cannot be written leaves no note behind.
    files.FailWriteOf(folder + "/2026-12-24_19-38-03_02.xml");
    EXPECT_EQ(KeepCheckpoint(files, history, "/fsx/dll.xml", "again"),
              "There was an error keeping a copy of /fsx/dll.xml as it is now in Tavlo's history " +
                  folder + " (" + folder +
                  "/2026-12-24_19-38-03_02.xml: No space left on device). Nothing was kept.");
    EXPECT_FALSE(files.Has(folder + "/2026-12-24_19-38-03_02.txt"));
}

// The main window's "Checkpoint": the note asked for, Cancel keeping
// nothing, OK keeping the file as Label1 names it with the note beside it.
TEST_F(Snapshots, CheckpointAsksForANoteAndKeepsTheFile) {
    struct Case {
        const char* what;
        bool dllXml;                      // a dll.xml is there
        std::optional<std::string> note;  // typed, or none for Cancel
        std::vector<std::string> history;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"Cancel", true, std::nullopt, {}, {}},
        {"a note",
         true,
         "before installing X",
         {"2026-12-24_19-38-03_00.txt", kFirstName},
         {"kept"}},
        {"no note", true, "", {kFirstName}, {"kept"}},
        {"no dll.xml", false, "mine", {}, {"There is no file at "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        h.memory = MemoryFileSystem();
        if (c.dllXml) {
            h.WriteDllXml(kSomeDllXml);
        }
        MainWindow& window = Start();
        h.view.ClearLog();
        h.view.textAnswer = c.note;
        window.Checkpoint();
        EXPECT_THAT(h.view.log,
                    ElementsAre("asks \"Checkpoint\": A note to keep with this copy (you may "
                                "leave it empty), such as \"before installing X\":"));
        EXPECT_THAT(history(), ::testing::ElementsAreArray(c.history));
        const std::vector<std::string> texts = h.messages.texts();
        ASSERT_EQ(texts.size(), c.messages.size());
        if (!texts.empty() && c.dllXml) {
            EXPECT_EQ(texts[0], "A copy of " + h.dllXmlPath() +
                                    " as it is now was kept in Tavlo's history as " +
                                    snapshotPath() + ".");
            EXPECT_EQ(h.Read(snapshotPath()), kSomeDllXml);
        } else if (!texts.empty()) {
            EXPECT_EQ(texts[0],
                      "There is no file at " + h.dllXmlPath() + " to keep in Tavlo's history.");
        }
        if (c.dllXml && c.note && !c.note->empty()) {
            EXPECT_EQ(h.Read(snapshotPath("2026-12-24_19-38-03_00.txt")), *c.note + "\r\n");
        }
    }
}

// "What Changed..." opens on the file Label1 shows: after "Browse" on
// another file, on that one's history.
TEST_F(Snapshots, WhatChangedOpensOnTheFileTheWindowWorksOn) {
    h.WriteDllXml(kSomeDllXml);
    MainWindow& window = Start();
    h.view.textAnswer = "before installing X";
    window.Checkpoint();
    std::vector<std::vector<std::string>> seen;
    h.view.onWhatChanged = [&seen](WhatChangedWindow& what) {
        seen.push_back(what.snapshotEntries());
        what.Close();
    };
    window.WhatChanged();
    const std::string other = h.Join(h.app.path(), "other.xml");
    h.memory.Put(other, kOtherDllXml);
    h.dialogs.Choose(other);
    window.Browse();
    window.WhatChanged();
    EXPECT_THAT(
        seen, ElementsAre(ElementsAre("2026-12-24 19:38:03 UTC: before installing X"), IsEmpty()));
}

// On the real file system: a data folder where the history cannot be made (a
// file named "history" is in its place) stops the save.
TEST(SnapshotOnDisk, AHistoryThatCannotBeMadeStopsTheSave) {
    WindowHarness h;
    h.WriteBaseXml();
    h.WriteApp("A.section", Section("A"));
    h.WriteApp("history", "not a folder");
    h.WriteDllXml(kSomeDllXml);
    h.Start([](WindowServices& s) { s.clock = [] { return kNow; }; });
    h.messages.clear();
    h.MoveRight({"A"});
    h.view.onPreview = [](PreviewWindow& p, RecordingPreviewView&) { p.Save(); };
    h.messages.Answer(MessageAnswer::Yes);
    h.window->PreviewAndSave();
    EXPECT_EQ(h.Read(h.dllXmlPath()), kSomeDllXml);
    ASSERT_EQ(h.messages.texts().size(), 2u);
    EXPECT_THAT(h.messages.texts()[1],
                AllOf(HasSubstr("There was an error keeping a copy of " + h.dllXmlPath()),
                      HasSubstr("DLL.XML was not saved.")));
    EXPECT_EQ(h.Read(h.AppFile("history")), "not a folder");
    ASSERT_EQ(h.view.previews.size(), 1u);
    EXPECT_FALSE(h.view.previews[0].saved);
}

// On the real file system: a save keeps a snapshot, and the history of the
// 60 before it is pruned.
TEST(SnapshotOnDisk, ASaveKeepsAndPrunesOnDisk) {
    WindowHarness h;
    h.WriteBaseXml();
    h.WriteApp("A.section", Section("A"));
    h.WriteDllXml(kSomeDllXml);
    h.Start([](WindowServices& s) { s.clock = [] { return kNow; }; });
    h.messages.clear();
    const LaunchFileHistory history{h.app.path(), {}};
    const std::string folder = HistoryFolderOf(h.native, history, h.dllXmlPath());
    h.native.CreateFolders(folder);
    for (int i = 0; i < 60; ++i) {
        h.native.WriteAll(
            h.Join(folder,
                   SnapshotFileName({kNow - std::chrono::hours{1} + std::chrono::seconds{i}, 0})),
            "old");
    }
    h.MoveRight({"A"});
    h.view.onPreview = [](PreviewWindow& p, RecordingPreviewView&) { p.Save(); };
    h.messages.Answer(MessageAnswer::Yes);
    h.window->PreviewAndSave();
    const std::vector<std::string> kept = h.native.ListByExtension(folder, ".xml");
    EXPECT_EQ(kept.size(), 51u);
    EXPECT_EQ(h.native.ReadAll(h.Join(folder, kFirstName)), kSomeDllXml);
    EXPECT_TRUE(h.native.Exists(h.Join(folder, "2026-12-24_18-38-03_00.xml")));
    EXPECT_FALSE(h.native.Exists(h.Join(folder, "2026-12-24_18-38-04_00.xml")));
}

}  // namespace
}  // namespace tavlo::test
