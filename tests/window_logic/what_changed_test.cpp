// The "What Changed..." window: the snapshots of a launch file newest first,
// what the file changes against the chosen one in sentences, a change's
// lines in both versions, and "Restore This...", which keeps the file as it
// is now before it writes the snapshot over it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/launch_file_history.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/scripted_file_dialogs.h"
#include "tests/support/scripted_message_box.h"
#include "window_logic/snapshots.h"
#include "window_logic/what_changed_view.h"
#include "window_logic/what_changed_window.h"

namespace tavlo::test {
namespace {

using std::chrono::sys_days;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class RecordingWhatChangedView : public WhatChangedView {
public:
    void ShowCaption(const std::string& text) override { caption = text; }
    void ShowSnapshots(const std::vector<std::string>& entries) override { snapshots = entries; }
    void ShowSnapshotSelection(int index) override { snapshotSelection = index; }
    void ShowSummary(const std::string& text) override { summary = text; }
    void ShowChanges(const std::vector<std::string>& entries) override {
        changes = entries;
        changeSelection = -1;
    }
    void ShowChangeSelection(int index) override { changeSelection = index; }
    void ShowChangeLines(const std::string& snapshot, const std::string& current) override {
        snapshotLines = snapshot;
        currentLines = current;
    }
    void ShowLinesCaptions(const std::string& older, const std::string& newer) override {
        olderCaption = older;
        newerCaption = newer;
    }
    void EnableCommand(WhatChangedCommand command, bool on) override { enabled[command] = on; }
    void Close() override { closed = true; }

    std::string caption;
    std::vector<std::string> snapshots;
    int snapshotSelection = -1;
    std::string summary;
    std::vector<std::string> changes;
    int changeSelection = -1;
    std::string snapshotLines;
    std::string currentLines;
    std::string olderCaption;
    std::string newerCaption;
    std::map<WhatChangedCommand, bool> enabled;
    bool closed = false;
};

const std::chrono::sys_seconds kMorning =
    sys_days{std::chrono::year{2026} / 12 / 24} + std::chrono::hours{9} + std::chrono::minutes{5};

std::string Block(const std::string& name, const std::string& path, const std::string& extra = "") {
    return "\t<Launch.Addon>\r\n\t\t<Name>" + name + "</Name>\r\n\t\t<Path>" + path +
           "</Path>\r\n\t\t<Unknown x=\"1\">kept</Unknown>\r\n" + extra + "\t</Launch.Addon>\r\n";
}

std::string Document(const std::string& blocks) {
    return "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n"
           "<SimBase.Document Type=\"Launch\" version=\"1,0\">\r\n" +
           blocks + "</SimBase.Document>\r\n";
}

const std::string kFirst = Document(Block("A", "a.dll") + Block("B", "b.dll"));
const std::string kSecond =
    Document(Block("A", "a.dll") + Block("B", "b.dll") + Block("C", "c.dll"));
const std::string kNow =
    Document(Block("B", "b.dll") + Block("A", "Modules\\A2.dll") + Block("D", "d.dll"));

class WhatChanged : public ::testing::Test {
protected:
    static constexpr const char* kPath = "/fsx/dll.xml";

    WhatChanged()
        : history{"/data", [this] { return std::chrono::system_clock::time_point(now); }} {}

    // A snapshot of bytes at the clock's time, then the clock a minute on.
    void Snapshot(const std::string& bytes, const std::string& note = "") {
        files.Put(kPath, bytes);
        if (note.empty()) {
            KeepSnapshotOf(files, history, kPath);
        } else {
            KeepCheckpoint(files, history, kPath, note);
        }
        now += std::chrono::minutes{1};
    }
    // The usual history: kFirst with a note, then kSecond; kNow in the file.
    void UsualHistory() {
        Snapshot(kFirst, "before installing X");
        Snapshot(kSecond);
        files.Put(kPath, kNow);
    }
    WhatChangedWindow& Open() {
        view = RecordingWhatChangedView();
        window = std::make_unique<WhatChangedWindow>(messages, files, kPath, history, &dialogs);
        window->Attach(view);
        return *window;
    }
    std::vector<std::string> SnapshotFiles() {
        return files.ListByExtension(HistoryFolderOf(files, history, kPath), ".xml");
    }
    std::string SnapshotFile(const std::string& name) {
        return HistoryFolderOf(files, history, kPath) + "/" + name;
    }

    std::chrono::sys_seconds now = kMorning;
    LaunchFileHistory history;
    MemoryFileSystem files;
    ScriptedMessageBox messages;
    ScriptedFileDialogs dialogs;
    RecordingWhatChangedView view;
    std::unique_ptr<WhatChangedWindow> window;
};

TEST_F(WhatChanged, ListsTheSnapshotsNewestFirstAndComparesTheNewest) {
    UsualHistory();
    Open();
    EXPECT_EQ(view.caption, "What Changed - /fsx/dll.xml");
    EXPECT_THAT(view.snapshots, ElementsAre("2026-12-24 09:06:00 UTC",
                                            "2026-12-24 09:05:00 UTC: before installing X"));
    EXPECT_EQ(view.snapshotSelection, 0);
    EXPECT_EQ(view.olderCaption, "In the snapshot");
    EXPECT_EQ(view.newerCaption, "In the file now");
    EXPECT_EQ(view.summary,
              "Since the snapshot of 2026-12-24 09:06:00 UTC: 1 block added, 1 removed, 1 moved, "
              "1 changed.");
    EXPECT_THAT(view.changes,
                ElementsAre("The block \"B\" was moved from line 8.",
                            "In the block \"A\", <Path> changed from \"a.dll\" to "
                            "\"Modules\\A2.dll\".",
                            "The block \"C\" was removed.", "The block \"D\" was added."));
    EXPECT_TRUE(view.enabled.at(WhatChangedCommand::Restore));
    EXPECT_TRUE(messages.shown().empty());

    // The older one, against the same file.
    const std::size_t writes = files.writes().size();
    window->SnapshotSelected(1);
    EXPECT_EQ(view.summary,
              "Since the snapshot of 2026-12-24 09:05:00 UTC: 1 block added, 1 moved, 1 changed.");
    EXPECT_EQ(view.changes.size(), 3u);
    EXPECT_EQ(files.writes().size(), writes);
}

// One sentence per kind of change, from the snapshot to the file now.
TEST_F(WhatChanged, SaysEachChangeInASentence) {
    struct Case {
        const char* name;
        std::string snapshot;
        std::string current;
        std::vector<std::string> sentences;
    };
    const Case cases[] = {
        {"added",
         Document(Block("A", "a.dll")),
         Document(Block("A", "a.dll") + Block("B", "b.dll")),
         {"The block \"B\" was added."}},
        {"removed",
         Document(Block("A", "a.dll") + Block("B", "b.dll")),
         Document(Block("B", "b.dll")),
         {"The block \"A\" was removed."}},
        {"changed field",
         Document(Block("A", "a.dll", "\t\t<Disabled>False</Disabled>\r\n")),
         Document(Block("A", "a.dll", "\t\t<Disabled>True</Disabled>\r\n")),
         {"In the block \"A\", <Disabled> changed from \"False\" to \"True\"."}},
        {"field added and removed",
         Document(Block("A", "a.dll", "\t\t<NewConsole>False</NewConsole>\r\n")),
         Document(Block("A", "a.dll", "\t\t<CommandLine>-x</CommandLine>\r\n")),
         {"In the block \"A\", an element was added: <CommandLine> holding \"-x\". In the block "
          "\"A\", an element was removed: <NewConsole> that held \"False\"."}},
        {"letter case of the name only",
         Document(Block("A", "a.dll")),
         Document(Block("a", "a.dll")),
         {"In the block \"a\", <Name> changed from \"A\" to \"a\"."}},
        {"a line outside the blocks",
         Document(Block("A", "a.dll")),
         Document("<!-- mine -->\r\n" + Block("A", "a.dll")),
         {"A line was added outside the blocks: <!-- mine -->"}},
        {"a block without a name",
         Document(Block("A", "a.dll")),
         Document(Block("A", "a.dll") + "\t<Launch.Addon>\r\n\t</Launch.Addon>\r\n"),
         {"A block without a name was added."}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        files = MemoryFileSystem();
        Snapshot(test.snapshot);
        files.Put(kPath, test.current);
        Open();
        std::vector<std::string> sentences = test.sentences;
        std::sort(sentences.begin(), sentences.end());
        std::vector<std::string> shown = view.changes;
        std::sort(shown.begin(), shown.end());
        EXPECT_EQ(shown, sentences);
    }

    // A snapshot the same as the file says so, and lists nothing.
    files = MemoryFileSystem();
    Snapshot(kFirst);
    Open();
    EXPECT_EQ(view.summary,
              "/fsx/dll.xml holds the same blocks and text as the snapshot of "
              "2026-12-24 09:12:00 UTC.");
    EXPECT_THAT(view.changes, IsEmpty());
}

TEST_F(WhatChanged, ChoosingAChangeShowsItsLinesInBothVersions) {
    UsualHistory();
    Open();
    // The first change is chosen with the snapshot.
    EXPECT_EQ(view.changeSelection, 0);
    const std::string b =
        "\t<Launch.Addon>\r\n\t\t<Name>B</Name>\r\n\t\t<Path>b.dll</Path>\r\n"
        "\t\t<Unknown x=\"1\">kept</Unknown>\r\n\t</Launch.Addon>";
    EXPECT_EQ(view.snapshotLines, b);
    EXPECT_EQ(view.currentLines, b);

    window->ChangeSelected(1);  // A's path
    EXPECT_EQ(view.snapshotLines,
              "\t<Launch.Addon>\r\n\t\t<Name>A</Name>\r\n\t\t<Path>a.dll</Path>\r\n"
              "\t\t<Unknown x=\"1\">kept</Unknown>\r\n\t</Launch.Addon>");
    EXPECT_EQ(view.currentLines,
              "\t<Launch.Addon>\r\n\t\t<Name>A</Name>\r\n\t\t<Path>Modules\\A2.dll</Path>\r\n"
              "\t\t<Unknown x=\"1\">kept</Unknown>\r\n\t</Launch.Addon>");

    window->ChangeSelected(2);  // C removed: nothing on the file's side
    EXPECT_NE(view.snapshotLines.find("<Name>C</Name>"), std::string::npos);
    EXPECT_EQ(view.currentLines, "");

    window->ChangeSelected(3);  // D added
    EXPECT_EQ(view.snapshotLines, "");
    EXPECT_NE(view.currentLines.find("<Name>D</Name>"), std::string::npos);

    // A block that lost its end tag shows up to the next block.
    files = MemoryFileSystem();
    Snapshot(Document(Block("A", "a.dll") + Block("B", "b.dll")));
    files.Put(kPath, Document("\t<Launch.Addon>\r\n\t\t<Name>A</Name>\r\n\t\t<Path>a.dll</Path>\r\n"
                              "\t\t<Unknown x=\"1\">kept</Unknown>\r\n" +
                              Block("B", "b.dll")));
    Open();
    ASSERT_THAT(view.changes, ElementsAre("The block \"A\" has lost its </Launch.Addon>."));
    EXPECT_EQ(view.currentLines,
              "\t<Launch.Addon>\r\n\t\t<Name>A</Name>\r\n\t\t<Path>a.dll</Path>\r\n"
              "\t\t<Unknown x=\"1\">kept</Unknown>");
}

TEST_F(WhatChanged, RestoreKeepsTheFileAsItIsThenWritesTheSnapshot) {
    UsualHistory();
    Open();
    window->SnapshotSelected(1);
    messages.Answer(MessageAnswer::Yes);
    const std::size_t writesBefore = files.writes().size();
    window->RestoreSnapshot();

    EXPECT_EQ(files.Get(kPath), kFirst);
    EXPECT_THAT(messages.shown(), ::testing::SizeIs(2));
    EXPECT_EQ(messages.shown()[0].text,
              "Do you want to restore /fsx/dll.xml from its snapshot of 2026-12-24 09:05:00 UTC? "
              "It changes /fsx/dll.xml: 1 block removed, 1 moved, 1 changed. The file as it is "
              "now is kept in Tavlo's history first.");
    EXPECT_EQ(messages.shown()[0].buttons, MessageButtons::YesNo);
    EXPECT_EQ(messages.shown()[1].text,
              "/fsx/dll.xml was restored from its snapshot of 2026-12-24 09:05:00 UTC.");
    // The file as it was went into the history before the file was written.
    const std::string kept = SnapshotFile("2026-12-24_09-07-00_00.xml");
    EXPECT_EQ(files.Get(kept), kNow);
    EXPECT_EQ(
        std::vector<std::string>(files.writes().begin() + static_cast<std::ptrdiff_t>(writesBefore),
                                 files.writes().end()),
        (std::vector<std::string>{kept, kPath}));
    EXPECT_TRUE(window->wroteLaunchFile());

    // The list holds the new snapshot; the restored one stays chosen.
    EXPECT_THAT(view.snapshots, ElementsAre("2026-12-24 09:07:00 UTC", "2026-12-24 09:06:00 UTC",
                                            "2026-12-24 09:05:00 UTC: before installing X"));
    EXPECT_EQ(view.snapshotSelection, 2);
    EXPECT_THAT(view.changes, IsEmpty());

    // And the restore can be undone from there.
    messages.clear();
    window->SnapshotSelected(0);
    messages.Answer(MessageAnswer::Yes);
    window->RestoreSnapshot();
    EXPECT_EQ(files.Get(kPath), kNow);
}

// A file that is gone is put back whole; one that differs only in its line
// ends is said to change nothing but how it is written.
TEST_F(WhatChanged, RestoreOverAMissingFileOrOtherLineEnds) {
    Snapshot(kFirst);
    files = [this] {
        MemoryFileSystem copy;
        copy.Put(SnapshotFile("2026-12-24_09-05-00_00.xml"), kFirst);
        return copy;
    }();
    Open();
    EXPECT_EQ(view.summary,
              "There is no file at /fsx/dll.xml now. Since the snapshot of "
              "2026-12-24 09:05:00 UTC: 2 blocks removed; 3 lines outside the blocks "
              "removed.");
    messages.Answer(MessageAnswer::Yes);
    window->RestoreSnapshot();
    EXPECT_EQ(messages.texts()[0],
              "Do you want to restore /fsx/dll.xml from its snapshot of 2026-12-24 09:05:00 UTC? "
              "It changes /fsx/dll.xml: 2 blocks added; 3 lines outside the blocks added. The "
              "file as it is now is kept in Tavlo's history first.");
    EXPECT_EQ(files.Get(kPath), kFirst);
    EXPECT_EQ(SnapshotFiles().size(), 1u);  // no state to keep before

    std::string lf = kFirst;
    lf.erase(std::remove(lf.begin(), lf.end(), '\r'), lf.end());
    files.Put(kPath, lf);
    Open();
    messages.clear();
    messages.Answer(MessageAnswer::Yes);
    window->RestoreSnapshot();
    EXPECT_EQ(messages.texts()[0],
              "Do you want to restore /fsx/dll.xml from its snapshot of 2026-12-24 09:05:00 UTC? "
              "It changes nothing in the blocks and text of /fsx/dll.xml, only how they are "
              "written. The file as it is now is kept in Tavlo's history first.");
    EXPECT_EQ(files.Get(kPath), kFirst);
    EXPECT_EQ(files.Get(SnapshotFile("2026-12-24_09-06-00_00.xml")), lf);
}

TEST_F(WhatChanged, NoWritesNothing) {
    UsualHistory();
    Open();
    const std::size_t writes = files.writes().size();
    messages.Answer(MessageAnswer::No);
    window->RestoreSnapshot();
    EXPECT_EQ(files.writes().size(), writes);
    EXPECT_EQ(files.Get(kPath), kNow);
    EXPECT_EQ(messages.texts().size(), 1u);
    EXPECT_FALSE(window->wroteLaunchFile());
}

// A full disk: under the file, or under the history. The file stays.
TEST_F(WhatChanged, AFailedRestoreLeavesTheFileAndSaysWhy) {
    UsualHistory();
    files.FailWriteOf(kPath);
    Open();
    messages.Answer(MessageAnswer::Yes);
    window->RestoreSnapshot();
    EXPECT_EQ(files.Get(kPath), kNow);
    ASSERT_EQ(messages.texts().size(), 2u);
    EXPECT_EQ(messages.texts()[1],
              "There was an error restoring /fsx/dll.xml from its snapshot of 2026-12-24 09:06:00 "
              "UTC (/fsx/dll.xml: No space left on device). /fsx/dll.xml was left as it was.");
    EXPECT_FALSE(window->wroteLaunchFile());

    files = MemoryFileSystem();
    now = kMorning;
    UsualHistory();
    const std::string kept = SnapshotFile("2026-12-24_09-07-00_00.xml");
    files.FailWriteOf(kept);
    Open();
    messages.clear();
    messages.Answer(MessageAnswer::Yes);
    const std::size_t writes = files.writes().size();
    window->RestoreSnapshot();
    EXPECT_EQ(files.Get(kPath), kNow);
    EXPECT_EQ(files.writes().size(), writes);
    ASSERT_EQ(messages.texts().size(), 2u);
    EXPECT_EQ(messages.texts()[1],
              "There was an error keeping a copy of /fsx/dll.xml as it is now in Tavlo's history " +
                  HistoryFolderOf(files, history, kPath) + " (" + kept +
                  ": No space left on device). /fsx/dll.xml was left as it was.");
}

TEST_F(WhatChanged, WithoutSnapshotsOrWithAnUnreadableOneNothingCanBeRestored) {
    files.Put(kPath, kNow);
    Open();
    EXPECT_THAT(view.snapshots, IsEmpty());
    EXPECT_EQ(view.summary, "There is no snapshot of /fsx/dll.xml in Tavlo's history yet.");
    EXPECT_FALSE(view.enabled.at(WhatChangedCommand::Restore));
    window->RestoreSnapshot();
    EXPECT_TRUE(messages.shown().empty());

    Snapshot(kFirst);
    files.FailReadOf(SnapshotFile("2026-12-24_09-05-00_00.xml"));
    Open();
    EXPECT_EQ(view.summary, "The snapshot of 2026-12-24 09:05:00 UTC cannot be read (" +
                                SnapshotFile("2026-12-24_09-05-00_00.xml") +
                                ": Permission denied).");
    EXPECT_FALSE(view.enabled.at(WhatChangedCommand::Restore));

    // A snapshot that holds the file's very bytes is not written again.
    files = MemoryFileSystem();
    Snapshot(kFirst);
    Open();
    messages.clear();
    window->RestoreSnapshot();
    EXPECT_THAT(messages.texts(),
                ElementsAre("/fsx/dll.xml holds the same bytes as the snapshot of 2026-12-24 "
                            "09:06:00 UTC already. Nothing was written."));
    window->Close();
    EXPECT_TRUE(view.closed);
}

// "Compare Files...": two files chosen one after the other, the first as
// the older, compared as a snapshot is with the file; choosing a snapshot
// again goes back to the history.
TEST_F(WhatChanged, CompareFilesComparesTwoChosenFilesTheFirstAsTheOlder) {
    UsualHistory();
    files.Put("/a/old.xml", kFirst);
    files.Put("/b/new.xml", kNow);
    Open();
    const std::size_t writes = files.writes().size();
    dialogs.Choose("/a/old.xml");
    dialogs.Choose("/b/new.xml");
    window->CompareFiles();

    ASSERT_EQ(dialogs.calls().size(), 2u);
    EXPECT_EQ(dialogs.calls()[0].title, "Compare Files: the first (older) file");
    EXPECT_EQ(dialogs.calls()[1].title, "Compare Files: the second (newer) file");
    EXPECT_FALSE(dialogs.calls()[0].save);
    EXPECT_EQ(dialogs.calls()[0].filterList,
              std::string("Launch files (*.xml)\0*.xml\0All files (*.*)\0*.*\0\0", 48));
    EXPECT_TRUE(window->comparingFiles());
    EXPECT_EQ(view.summary, "From /a/old.xml to /b/new.xml: 1 block added, 1 moved, 1 changed.");
    EXPECT_THAT(view.changes, ElementsAre("The block \"B\" was moved from line 8.",
                                          "In the block \"A\", <Path> changed from \"a.dll\" to "
                                          "\"Modules\\A2.dll\".",
                                          "The block \"D\" was added."));
    EXPECT_EQ(view.snapshotSelection, -1);
    EXPECT_EQ(view.olderCaption, "In the first file");
    EXPECT_EQ(view.newerCaption, "In the second file");
    EXPECT_FALSE(view.enabled.at(WhatChangedCommand::Restore));
    EXPECT_EQ(view.changeSelection, 0);
    window->ChangeSelected(1);
    EXPECT_NE(view.snapshotLines.find("<Path>a.dll</Path>"), std::string::npos);
    EXPECT_NE(view.currentLines.find("<Path>Modules\\A2.dll</Path>"), std::string::npos);
    window->ChangeSelected(2);  // D: only in the second file
    EXPECT_EQ(view.snapshotLines, "");
    EXPECT_NE(view.currentLines.find("<Name>D</Name>"), std::string::npos);
    // Nothing can be restored from two files.
    window->RestoreSnapshot();
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_EQ(files.writes().size(), writes);

    window->SnapshotSelected(1);
    EXPECT_FALSE(window->comparingFiles());
    EXPECT_EQ(view.olderCaption, "In the snapshot");
    EXPECT_EQ(view.newerCaption, "In the file now");
    EXPECT_TRUE(view.enabled.at(WhatChangedCommand::Restore));
    EXPECT_EQ(view.summary,
              "Since the snapshot of 2026-12-24 09:05:00 UTC: 1 block added, 1 moved, 1 changed.");

    // One file twice, and two that differ only in their line ends.
    std::string lf = kFirst;
    lf.erase(std::remove(lf.begin(), lf.end(), '\r'), lf.end());
    files.Put("/b/lf.xml", lf);
    for (const char* second : {"/a/old.xml", "/b/lf.xml"}) {
        dialogs.Choose("/a/old.xml");
        dialogs.Choose(second);
        window->CompareFiles();
        EXPECT_EQ(view.summary,
                  std::string(second) + " holds the same blocks and text as /a/old.xml.");
        EXPECT_THAT(view.changes, IsEmpty());
        EXPECT_EQ(view.snapshotLines, "");
        EXPECT_EQ(view.currentLines, "");
    }
    EXPECT_EQ(files.writes().size(), writes);
}

// A cancelled dialog, a file that cannot be read or is not there: nothing
// is compared and the window shows what it showed.
TEST_F(WhatChanged, CompareFilesThatIsCancelledOrCannotReadChangesNothing) {
    struct Case {
        const char* what;
        std::vector<std::optional<std::string>> chosen;  // none: Cancel
        std::string message;
    };
    const Case cases[] = {
        {"the first cancelled", {std::nullopt}, ""},
        {"the second cancelled", {"/a/old.xml", std::nullopt}, ""},
        {"the first unreadable",
         {"/a/locked.xml", "/a/old.xml"},
         "There was an error reading /a/locked.xml (/a/locked.xml: Permission denied). Nothing "
         "was compared."},
        {"the second not there",
         {"/a/old.xml", "/a/gone.xml"},
         "There was an error reading /a/gone.xml (/a/gone.xml: No such file or directory). "
         "Nothing was compared."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        files = MemoryFileSystem();
        now = kMorning;
        dialogs = ScriptedFileDialogs();
        messages.clear();
        UsualHistory();
        files.Put("/a/old.xml", kFirst);
        files.Put("/a/locked.xml", kFirst);
        files.FailReadOf("/a/locked.xml");
        Open();
        const RecordingWhatChangedView before = view;
        for (const auto& chosen : c.chosen) {
            chosen ? dialogs.Choose(*chosen) : dialogs.Cancel();
        }
        window->CompareFiles();
        EXPECT_EQ(dialogs.calls().size(), c.chosen.size());
        EXPECT_EQ(dialogs.unusedAnswers(), 0u);
        EXPECT_EQ(messages.texts(),
                  c.message.empty() ? std::vector<std::string>{} : std::vector{c.message});
        EXPECT_FALSE(window->comparingFiles());
        EXPECT_EQ(view.summary, before.summary);
        EXPECT_EQ(view.changes, before.changes);
        EXPECT_EQ(view.olderCaption, "In the snapshot");
        EXPECT_TRUE(view.enabled.at(WhatChangedCommand::Restore));
    }

    // A window made without file dialogs asks for none.
    WhatChangedWindow alone(messages, files, kPath, history);
    alone.CompareFiles();
    EXPECT_FALSE(alone.comparingFiles());
}

}  // namespace
}  // namespace tavlo::test
