// The launch files' drop-down list (Combo1): what it offers, which file it
// chooses at start, and that a choice there opens the file as "Browse" does.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/code_page.h"
#include "tests/window_logic/window_harness.h"
#include "window_logic/launch_file_choice.h"

namespace tavlo::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;

// One error: a block without its end tag before the next one.
constexpr const char* kDamagedDllXml =
    "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n"
    "<SimBase.Document Type=\"Launch\" version=\"1,0\">\r\n"
    "\t<Launch.Addon>\r\n"
    "\t\t<Name>Broken</Name>\r\n"
    "\t\t<Path>broken.dll</Path>\r\n"
    "\t<Launch.Addon>\r\n"
    "\t\t<Name>Next</Name>\r\n"
    "\t\t<Path>next.dll</Path>\r\n"
    "\t</Launch.Addon>\r\n"
    "</SimBase.Document>\r\n";

// How the start-up check and a choice's check tell of it.
constexpr const char* kDamagedSaid =
    "Your DLL.XML file has 1 error, so the simulator may load none or only some of its add-ons. "
    "The first is on line 6: the block \"Broken\"";

// What the list shows of its entries, in UTF-8.
std::vector<std::string> Shown(const RecordingMainView& view) {
    std::vector<std::string> shown;
    for (const std::string& entry : view.launchFiles.entries) {
        shown.push_back(AnsiToUtf8(entry));
    }
    return shown;
}

// A search that ends only when the test lets it (or after some seconds, so a
// window that wrongly waits for it shows as a failure, not a hang); it then
// gives what it was given, or fails. Its copies hold one token, which tells
// the test when the last of them has gone: the window's and the thread's.
class HeldSearch {
public:
    std::function<std::vector<FoundLaunchFile>()> Search(std::vector<FoundLaunchFile> found,
                                                         bool fails = false) {
        auto token = std::make_shared<Token>();
        token->shared = shared_;
        return [token, found = std::move(found), fails]() -> std::vector<FoundLaunchFile> {
            Shared& shared = *token->shared;
            shared.released.wait_for(std::chrono::seconds(20));
            shared.ended = true;
            if (fails) {
                throw std::bad_alloc();
            }
            return found;
        };
    }
    void Release() { shared_->release.set_value(); }
    bool ended() const { return shared_->ended; }
    // Waits until no copy of the search is left; false after some seconds.
    bool AllGone() { return gone_.wait_for(std::chrono::seconds(20)) == std::future_status::ready; }

private:
    struct Shared {
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        std::atomic<bool> ended = false;
        std::promise<void> gone;
    };
    struct Token {
        std::shared_ptr<Shared> shared;
        ~Token() {
            if (shared) {
                shared->gone.set_value();
            }
        }
    };
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
    std::future<void> gone_ = shared_->gone.get_future();
};

class LaunchFileChoice : public ::testing::Test {
protected:
    void SetUp() override {
        h.UseMemory();
        h.WriteBaseXml();
        h.WriteApp("Weather.section", Section("Weather"));
    }
    void TearDown() override {
        EXPECT_EQ(h.dialogs.unusedAnswers(), 0u);
        EXPECT_EQ(h.messages.unusedAnswers(), 0u);
    }
    std::string Under(const std::string& relative) const {
        return h.Join(h.appData.path(), relative);
    }
    // The window over a search that finds files, counting its runs.
    MainWindow& Start() {
        return h.Start([this](WindowServices& s) {
            s.findLaunchFiles = [this] {
                ++searches;
                return found;
            };
        });
    }
    // The seed's dll.xml, one of Prepar3D v5 (damaged), and MSFS 2020's exe.xml.
    void PutThreeFiles() {
        h.WriteDllXml(kSomeDllXml);
        h.memory.Put(p3dDll, kDamagedDllXml);
        h.memory.Put(msfsExe, kSomeDllXml);
        found = {{"FSX", LaunchFileKind::DllXml, h.dllXmlPath(), ""},
                 {"Prepar3D v5", LaunchFileKind::DllXml, p3dDll, ""},
                 {"MSFS 2020 (Steam)", LaunchFileKind::ExeXml, msfsExe, ""}};
    }

    WindowHarness h;
    std::vector<FoundLaunchFile> found;
    std::atomic<int> searches = 0;  // counted on the search's thread
    const std::string p3dDll = Under("Lockheed Martin/Prepar3D v5/dll.xml");
    const std::string msfsExe = Under("Microsoft Flight Simulator/exe.xml");
};

// The seed's file is worked on as before; the search runs once, and when
// its result reaches the window the list chooses the file worked on.
TEST_F(LaunchFileChoice, WithTheSeedsFileStartUpIsAsBeforeAndTheListFollows) {
    PutThreeFiles();
    h.view.holdPostedWork = true;
    MainWindow& window = Start();
    EXPECT_EQ(h.view.dllXmlPath, h.dllXmlPath());
    EXPECT_THAT(h.messages.texts(), IsEmpty());
    EXPECT_EQ(h.Read(h.backupPath()), kSomeDllXml);
    EXPECT_THAT(h.view.launchFiles.entries, IsEmpty());

    ASSERT_TRUE(h.view.RunPostedWork());
    EXPECT_EQ(searches, 1);
    EXPECT_THAT(Shown(h.view),
                ElementsAre("FSX \xE2\x80\x94 dll.xml", "Prepar3D v5 \xE2\x80\x94 dll.xml",
                            "MSFS 2020 (Steam) \xE2\x80\x94 exe.xml"));
    EXPECT_EQ(h.view.launchFiles.selected, 0);
    // Listing reads, copies and checks nothing else.
    EXPECT_FALSE(h.Has(p3dDll + ".orig"));
    EXPECT_THAT(h.messages.texts(), IsEmpty());
    EXPECT_TRUE(ShowsTheWindow(h.view, window));
}

// With the seed's file the search waits for the window to show: under Wine a
// search beside the window being made slows the making.
TEST_F(LaunchFileChoice, WithTheSeedsFileTheSearchBeginsOnceTheWindowShows) {
    PutThreeFiles();
    std::atomic<bool> shown = false;
    std::atomic<bool> searchedBeforeShown = false;
    WindowServices s = h.services();
    s.findLaunchFiles = [&] {
        searchedBeforeShown = !shown;
        ++searches;
        return found;
    };
    h.view.Forget();
    MainWindow window(h.view, std::move(s));
    window.Start();
    // A search begun by start-up would have posted its result by now.
    EXPECT_FALSE(h.view.WaitForPostedWork(std::chrono::milliseconds(200)));
    EXPECT_EQ(searches, 0);

    shown = true;
    window.WindowShown();
    ASSERT_TRUE(h.view.RunPostedWork());
    EXPECT_EQ(searches, 1);
    EXPECT_FALSE(searchedBeforeShown);
    EXPECT_EQ(h.view.launchFiles.entries.size(), 3u);
    // Told again (the window shown once more): no second search.
    window.WindowShown();
    EXPECT_FALSE(h.view.WaitForPostedWork(std::chrono::milliseconds(50)));
    EXPECT_EQ(searches, 1);
}

// Without the seed's file the first one found is worked on, backed up and
// checked, and nobody is told of the missing one.
TEST_F(LaunchFileChoice, WithoutTheSeedsFileTheFirstFoundIsChosen) {
    PutThreeFiles();
    h.memory.Remove(h.dllXmlPath());
    found.erase(found.begin());
    MainWindow& window = Start();

    EXPECT_EQ(searches, 1);
    EXPECT_EQ(h.view.dllXmlPath, p3dDll);
    EXPECT_EQ(h.Read(p3dDll + ".orig"), kDamagedDllXml);
    EXPECT_FALSE(h.Has(h.backupPath()));
    ASSERT_EQ(h.messages.texts().size(), 1u);
    EXPECT_THAT(h.messages.texts()[0], StartsWith(kDamagedSaid));
    EXPECT_EQ(h.view.launchFiles.selected, 0);
    EXPECT_EQ(h.view.library.entries, Names{"Weather"});

    // The search's own result, when it reaches the window, changes nothing.
    EXPECT_EQ(searches, 1);
    EXPECT_THAT(Shown(h.view), ElementsAre("Prepar3D v5 \xE2\x80\x94 dll.xml",
                                           "MSFS 2020 (Steam) \xE2\x80\x94 exe.xml"));
    EXPECT_EQ(h.view.launchFiles.selected, 0);
    EXPECT_TRUE(ShowsTheWindow(h.view, window));
}

// Nothing found, or a search that fails: today's start-up and message; the
// list then offers the path where the seed's file belongs.
TEST_F(LaunchFileChoice, WhenNoneIsFoundStartUpSaysWhatItAlwaysSaid) {
    h.view.holdPostedWork = true;
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "the search fails" : "nothing found");
        h.messages.clear();
        MainWindow& window = h.Start([fails](WindowServices& s) {
            s.findLaunchFiles = [fails]() -> std::vector<FoundLaunchFile> {
                if (fails) {
                    throw std::bad_alloc();
                }
                return {};
            };
        });
        EXPECT_EQ(h.view.dllXmlPath, h.dllXmlPath());
        EXPECT_THAT(h.messages.texts(), ElementsAre(kNoDllXmlMessage));
        EXPECT_FALSE(h.Has(h.backupPath()));
        EXPECT_THAT(h.view.launchFiles.entries, IsEmpty());

        ASSERT_TRUE(h.view.RunPostedWork());
        EXPECT_THAT(h.view.launchFiles.entries, ElementsAre(h.dllXmlPath()));
        EXPECT_EQ(h.view.launchFiles.selected, 0);
        EXPECT_TRUE(ShowsTheWindow(h.view, window));
    }
}

// A choice makes the file the one worked on: Label1 shows it, its backup is
// made once and it is checked. Choosing it again, or no entry, does nothing.
TEST_F(LaunchFileChoice, ChoosingAnEntryOpensThatFile) {
    PutThreeFiles();
    MainWindow& window = Start();
    h.view.ClearLog();

    h.view.ChooseLaunchFile(window, 1);
    EXPECT_EQ(h.view.dllXmlPath, p3dDll);
    EXPECT_EQ(window.dllXmlPath(), p3dDll);
    EXPECT_EQ(h.Read(p3dDll + ".orig"), kDamagedDllXml);
    ASSERT_EQ(h.messages.texts().size(), 1u);
    EXPECT_THAT(h.messages.texts()[0], StartsWith(kDamagedSaid));
    EXPECT_EQ(h.view.launchFiles.selected, 1);
    EXPECT_EQ(h.view.launchFiles.entries.size(), 3u);
    EXPECT_TRUE(ShowsTheWindow(h.view, window));

    h.messages.clear();
    h.memory.Put(p3dDll, kSomeDllXml);
    const std::size_t writes = h.memory.writes().size();
    window.LaunchFileChosen(1);
    window.LaunchFileChosen(3);
    window.LaunchFileChosen(-1);
    EXPECT_EQ(h.memory.writes().size(), writes);
    EXPECT_THAT(h.messages.texts(), IsEmpty());

    // The backup keeps the first version it saw.
    h.view.ChooseLaunchFile(window, 0);
    h.view.ChooseLaunchFile(window, 1);
    EXPECT_EQ(h.Read(p3dDll + ".orig"), kDamagedDllXml);
    EXPECT_EQ(h.view.dllXmlPath, p3dDll);
    EXPECT_THAT(h.messages.texts(), IsEmpty());

    // The commands work on the chosen file.
    h.view.ChooseLaunchFile(window, 2);
    window.OpenDllXml();
    ASSERT_EQ(h.shell.calls().size(), 1u);
    EXPECT_EQ(h.shell.calls()[0].parameters, msfsExe);
}

// Browsing to a file and choosing it in the list run the same routine: the
// view is told the same, the same messages come, the same files are written.
TEST_F(LaunchFileChoice, ChoosingAnEntryDoesWhatBrowsingToItDoes) {
    struct Run {
        std::vector<std::string> log;
        std::vector<std::string> messages;
        std::vector<std::string> writes;
        std::string backup;
    };
    const auto run = [this](bool browse) {
        PutThreeFiles();
        if (h.Has(p3dDll + ".orig")) {
            h.memory.Remove(p3dDll + ".orig");
        }
        h.messages.clear();
        MainWindow& window = Start();
        h.view.ClearLog();
        const std::size_t before = h.memory.writes().size();
        if (browse) {
            h.dialogs.Choose(p3dDll);
            window.Browse();
        } else {
            window.LaunchFileChosen(1);
        }
        const std::vector<std::string>& all = h.memory.writes();
        return Run{
            h.view.log, h.messages.texts(),
            std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()),
            h.Read(p3dDll + ".orig")};
    };
    const Run chosen = run(false);
    const Run browsed = run(true);
    EXPECT_EQ(chosen.log, browsed.log);
    EXPECT_EQ(chosen.messages, browsed.messages);
    EXPECT_EQ(chosen.writes, browsed.writes);
    EXPECT_THAT(chosen.writes, ElementsAre(p3dDll + ".orig"));
    EXPECT_EQ(chosen.backup, kDamagedDllXml);
    EXPECT_EQ(chosen.messages.size(), 1u);
}

// A file picked with "Browse" that the list does not hold becomes its last
// entry, shown as its path, and stays there when another one is chosen.
TEST_F(LaunchFileChoice, BrowseAddsTheChosenFile) {
    PutThreeFiles();
    MainWindow& window = Start();
    const std::string elsewhere = Under("Backups/My FSX/dll.xml");
    h.memory.Put(elsewhere, kSomeDllXml);

    h.dialogs.Choose(elsewhere);
    window.Browse();
    EXPECT_EQ(h.view.launchFiles.entries.size(), 4u);
    EXPECT_EQ(h.view.launchFiles.entries.back(), elsewhere);
    EXPECT_EQ(h.view.launchFiles.selected, 3);
    EXPECT_EQ(h.view.dllXmlPath, elsewhere);
    EXPECT_EQ(h.Read(elsewhere + ".orig"), kSomeDllXml);
    EXPECT_TRUE(ShowsTheWindow(h.view, window));

    // Browsing to one the list holds chooses that entry.
    h.dialogs.Choose(msfsExe);
    window.Browse();
    EXPECT_EQ(h.view.launchFiles.entries.size(), 4u);
    EXPECT_EQ(h.view.launchFiles.selected, 2);

    h.view.ChooseLaunchFile(window, 3);
    EXPECT_EQ(h.view.dllXmlPath, elsewhere);
    EXPECT_EQ(h.view.launchFiles.entries.size(), 4u);
    EXPECT_TRUE(ShowsTheWindow(h.view, window));
}

// A search that outlasts start-up: start-up goes on without waiting for it
// to end (with the seed's file) or after its short wait (without, as when
// nothing is found). When the result comes the list fills with the files
// found, first, and chooses the file start-up (or "Browse") chose: nothing
// is opened, written or said.
TEST_F(LaunchFileChoice, ASearchThatOutlastsStartUpFillsTheListLater) {
    const std::string elsewhere = Under("Backups/dll.xml");
    const std::string p3d = "Prepar3D v5 \xE2\x80\x94 dll.xml";
    const std::string msfs = "MSFS 2020 (Steam) \xE2\x80\x94 exe.xml";
    struct Case {
        const char* name;
        bool seedThere;
        bool browse;  // the user picks elsewhere while the search runs
        bool fails;
        std::vector<std::string> entries;
        int chosen;
    };
    const Case cases[] = {
        {"the seed's file there", true, false, false, {"FSX \xE2\x80\x94 dll.xml", p3d, msfs}, 0},
        {"no seed's file", false, false, false, {p3d, msfs, AnsiToUtf8(h.dllXmlPath())}, 2},
        {"a file browsed to meanwhile", false, true, false, {p3d, msfs, AnsiToUtf8(elsewhere)}, 2},
        {"a search that fails", false, false, true, {AnsiToUtf8(h.dllXmlPath())}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PutThreeFiles();
        h.memory.Put(elsewhere, kSomeDllXml);
        for (const std::string& copy : {p3dDll + ".orig", h.backupPath(), elsewhere + ".orig"}) {
            if (h.Has(copy)) {
                h.memory.Remove(copy);
            }
        }
        if (!c.seedThere) {
            h.memory.Remove(h.dllXmlPath());
            found.erase(found.begin());
        }
        h.messages.clear();
        h.view.holdPostedWork = true;
        HeldSearch held;
        h.Start([&](WindowServices& s) {
            s.findLaunchFiles = held.Search(found, c.fails);
            s.launchFileSearchWait = kStartUpSearchWait;
        });
        EXPECT_FALSE(held.ended());
        EXPECT_EQ(h.view.dllXmlPath, h.dllXmlPath());
        EXPECT_EQ(h.messages.texts(), c.seedThere ? Names{} : Names{kNoDllXmlMessage});
        EXPECT_THAT(h.view.launchFiles.entries, IsEmpty());
        if (c.browse) {
            h.dialogs.Choose(elsewhere);
            h.window->Browse();
            EXPECT_EQ(h.view.dllXmlPath, elsewhere);
        }
        const std::string shown = h.view.dllXmlPath;
        const std::size_t said = h.messages.texts().size();
        const std::size_t writes = h.memory.writes().size();

        held.Release();
        ASSERT_TRUE(h.view.RunPostedWork());
        EXPECT_EQ(Shown(h.view), c.entries);
        EXPECT_EQ(h.view.launchFiles.selected, c.chosen);
        EXPECT_EQ(h.view.dllXmlPath, shown);
        EXPECT_EQ(h.messages.texts().size(), said);
        EXPECT_EQ(h.memory.writes().size(), writes);
        EXPECT_TRUE(ShowsTheWindow(h.view, *h.window));
    }
}

// The window closes while the search runs, or after its result was posted
// but before that work ran: closing does not wait for the search, and what
// comes after reaches nothing of the window.
TEST_F(LaunchFileChoice, AResultAfterTheWindowHasGoneReachesNothing) {
    for (const bool posted : {false, true}) {
        SCOPED_TRACE(posted ? "closed with the result posted" : "closed while searching");
        PutThreeFiles();
        h.view.holdPostedWork = true;
        HeldSearch held;
        h.Start([&](WindowServices& s) { s.findLaunchFiles = held.Search(found); });
        if (posted) {
            held.Release();
            ASSERT_TRUE(h.view.WaitForPostedWork());
        }
        h.window->Exit();
        EXPECT_TRUE(h.view.closed);
        h.window.reset();
        EXPECT_EQ(held.ended(), posted);
        h.view.ClearLog();

        if (!posted) {
            held.Release();
        }
        ASSERT_TRUE(held.AllGone());
        EXPECT_EQ(h.view.WaitForPostedWork(std::chrono::milliseconds(0)), posted);
        if (posted) {
            ASSERT_TRUE(h.view.RunPostedWork());
        }
        EXPECT_THAT(h.view.log, IsEmpty());
        EXPECT_THAT(h.view.launchFiles.entries, IsEmpty());
    }
}

// A backup that cannot be made is said, and the file is still the one
// worked on and checked.
TEST_F(LaunchFileChoice, AFailedBackupIsSaid) {
    PutThreeFiles();
    MainWindow& window = Start();
    h.memory.FailWriteOf(p3dDll + ".orig");

    h.view.ChooseLaunchFile(window, 1);
    EXPECT_EQ(h.view.dllXmlPath, p3dDll);
    ASSERT_EQ(h.messages.texts().size(), 2u);
    EXPECT_EQ(h.messages.texts()[0], "There was an error making the backup copy " + p3dDll +
                                         ".orig of " + p3dDll + " (" + p3dDll +
                                         ".orig: No space left on device).");
    EXPECT_THAT(h.messages.texts()[1], StartsWith(kDamagedSaid));
    EXPECT_FALSE(h.Has(p3dDll + ".orig"));
}

// What each entry reads: the simulator, a dash, the file's name; the same
// simulator in two Wine prefixes tells its prefix, one without a prefix its
// path.
TEST(LaunchFileEntries, ReadAsSimulatorDashFileAndTellAlikeOnesApart) {
    const std::vector<FoundLaunchFile> found = {
        {"FSX", LaunchFileKind::DllXml, "/home/jo/.wine/drive_c/x/FSX/dll.xml", "/home/jo/.wine"},
        {"FSX", LaunchFileKind::ExeXml, "/home/jo/.wine/drive_c/x/FSX/exe.xml", "/home/jo/.wine"},
        {"FSX", LaunchFileKind::DllXml, "/s/pfx/drive_c/x/FSX/DLL.XML", "/s/pfx"},
        {"Prepar3D v5 (all users)", LaunchFileKind::ExeXml, "C:\\ProgramData\\P\\exe.xml", ""},
        {"Prepar3D v5 (all users)", LaunchFileKind::ExeXml, "D:\\P\\exe.xml", ""},
    };
    const std::vector<LaunchFileEntry> entries = FoundLaunchFileEntries(found);
    ASSERT_EQ(entries.size(), found.size());
    const char* const expected[] = {
        "FSX \xE2\x80\x94 dll.xml (/home/jo/.wine)",
        "FSX \xE2\x80\x94 exe.xml",
        "FSX \xE2\x80\x94 dll.xml (/s/pfx)",
        "Prepar3D v5 (all users) \xE2\x80\x94 exe.xml (C:\\ProgramData\\P\\exe.xml)",
        "Prepar3D v5 (all users) \xE2\x80\x94 exe.xml (D:\\P\\exe.xml)",
    };
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(AnsiToUtf8(entries[i].shown), expected[i]) << i;
        EXPECT_EQ(entries[i].path, found[i].path) << i;
    }
    EXPECT_THAT(FoundLaunchFileEntries({}), IsEmpty());
    EXPECT_EQ(ChosenLaunchFileEntry("/a/b/dll.xml").shown, "/a/b/dll.xml");
}

}  // namespace
}  // namespace tavlo::test
