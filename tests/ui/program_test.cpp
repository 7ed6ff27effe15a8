// The program's start-up after a crash: the main window shows first, and the
// removal of the crashed writes' leftovers runs behind it while the user
// works.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <atomic>
#include <chrono>
#include <future>
#include <mutex>

#ifndef _WIN32
#include <pwd.h>
#include <unistd.h>
#endif

#include "platform/shell_folder.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_folder.h"
#include "tests/ui/form1_harness.h"
#include "ui/program.h"

namespace tavlo::test {
namespace {

// The clean-up's file system: each removal notes whether the main window had
// been shown, then waits until the test lets it end.
class HeldCleanup : public MemoryFileSystem {
public:
    std::size_t RemoveStaleTemporaryFiles(const std::string& folder) override {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            folders_.push_back(folder);
            shownAtEachRemoval_.push_back(shown.load());
        }
        ++removals;
        // A clean-up that holds up the window would wait for ever.
        release_.wait_for(std::chrono::seconds(10));
        return 2;
    }
    void Release() { letGo_.set_value(); }
    std::vector<std::string> folders() const {
        const std::lock_guard<std::mutex> lock(mutex_);
        return folders_;
    }
    std::vector<bool> shownAtEachRemoval() const {
        const std::lock_guard<std::mutex> lock(mutex_);
        return shownAtEachRemoval_;
    }

    std::atomic<bool> shown{false};
    std::atomic<int> removals{0};

private:
    std::promise<void> letGo_;
    std::shared_future<void> release_ = letGo_.get_future().share();
    mutable std::mutex mutex_;
    std::vector<std::string> folders_;
    std::vector<bool> shownAtEachRemoval_;
};

// Sets the clean-up's flag when the window it watches is shown.
class ShowWatcher : public QObject {
public:
    explicit ShowWatcher(HeldCleanup& cleanup) : cleanup_(cleanup) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            cleanup_.shown = true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    HeldCleanup& cleanup_;
};

TEST(Program, ShowsTheWindowBeforeTheCleanUpAndAnswersTheUserWhileItRuns) {
    Form1Harness h;
    h.UseMemory();
    h.WriteDllXml(kSomeDllXml);
    h.WriteBaseXml();
    for (const char* name : {"Alpha", "Beta"}) {
        h.WriteApp(std::string(name) + ".section", Section(name));
    }
    HeldCleanup cleanup;
    {
        Program program(h.services(), cleanup);
        // Lets the clean-up end before the program waits for it, should the
        // test stop early.
        struct Released {
            HeldCleanup& c;
            bool done = false;
            ~Released() {
                if (!done) {
                    c.Release();
                }
            }
        } released{cleanup};
        ShowWatcher watcher(cleanup);
        program.form().installEventFilter(&watcher);

        // Start returns with the window shown while the clean-up still runs.
        program.Start();
        EXPECT_TRUE(program.form().isVisible());
        ASSERT_TRUE(QTest::qWaitFor([&] { return cleanup.removals.load() == 1; }, 5000));
        EXPECT_EQ(cleanup.shownAtEachRemoval(), std::vector<bool>{true})
            << "the clean-up began before the window was shown";

        // Meanwhile the window takes the user's commands: ">" moves Alpha.
        QTest::mouseClick(program.form().Button("Command3"), Qt::LeftButton);
        EXPECT_EQ(Items(*program.form().List2), (Names{"Alpha"}));
        EXPECT_EQ(cleanup.removals.load(), 1) << "the first folder is still being cleaned";

        cleanup.Release();
        released.done = true;
        program.form().removeEventFilter(&watcher);
    }  // the program waits for the clean-up of the rest as it goes
    EXPECT_EQ(cleanup.folders(),
              (Names{h.app.path(), h.Join(h.Join(h.appData.path(), "Microsoft"), "FSX")}));
    EXPECT_EQ(cleanup.shownAtEachRemoval(), (std::vector<bool>{true, true}));
}

#ifndef _WIN32
// A home with a Wine prefix and a Proton prefix holding several launch
// files: once the window shows, its list offers each of them, and the seed's
// own file is the one worked on.
TEST(Program, ListsTheLaunchFilesOfTheWinePrefixesOnceTheWindowShows) {
    const passwd* pw = ::getpwuid(::getuid());
    ASSERT_TRUE(pw && pw->pw_name);
    const std::string user = std::string("drive_c/users/") + pw->pw_name;
    TempFolder home;
    const ScopedEnv homeVariable("HOME", home.path());
    const ScopedEnv noPrefix("WINEPREFIX", std::nullopt);
    const std::string wine = ".wine/";
    const std::string roaming = wine + user + "/AppData/Roaming/";
    home.write(roaming + "Microsoft/FSX/dll.xml", kSomeDllXml);
    home.write(roaming + "Lockheed Martin/Prepar3D v5/exe.xml", kSomeDllXml);
    home.write(wine + "drive_c/ProgramData/Lockheed Martin/Prepar3D v4/dll.xml", kSomeDllXml);
    home.write(wine + user +
                   "/AppData/Local/Packages/Microsoft.FlightSimulator_8wekyb3d8bbwe/LocalCache/"
                   "exe.xml",
               kSomeDllXml);
    home.write(
        ".local/share/Steam/steamapps/compatdata/1250410/pfx/drive_c/users/steamuser/"
        "AppData/Roaming/Microsoft Flight Simulator/exe.xml",
        kSomeDllXml);
    home.write(roaming + "Microsoft/FSX-SE/notes.txt", "not a launch file");

    Form1Harness h;
    h.WriteBaseXml();
    WindowServices services = h.services();
    services.specialFolder = &GetSpecialFolderPath;
    services.findLaunchFiles = [&h] { return FindLaunchFiles(h.native, LaunchFileFolders()); };
    Program program(std::move(services), h.memory);
    program.Start();
    QComboBox* list = program.form().Combo1;
    ASSERT_TRUE(QTest::qWaitFor([list] { return list->count() > 0; }, 5000));
    std::vector<std::string> entries;
    for (int i = 0; i < list->count(); ++i) {
        entries.push_back(list->itemText(i).toStdString());
    }
    EXPECT_EQ(entries, (std::vector<std::string>{
                           "FSX \u2014 dll.xml", "Prepar3D v4 (all users) \u2014 dll.xml",
                           "Prepar3D v5 \u2014 exe.xml", "MSFS 2020 (Store) \u2014 exe.xml",
                           "MSFS 2020 (Steam) \u2014 exe.xml"}));
    EXPECT_EQ(list->currentIndex(), 0);
    const std::string fsx = home.path() + "/" + roaming + "Microsoft/FSX/dll.xml";
    EXPECT_EQ(program.form().logic().dllXmlPath(), fsx);
    EXPECT_EQ(program.form().Label1->text().toStdString(), fsx);
    EXPECT_TRUE(h.messages.texts().empty());
}
#endif

}  // namespace
}  // namespace tavlo::test
