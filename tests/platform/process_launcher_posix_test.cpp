#include "platform/process_launcher.h"

#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "tests/support/temp_folder.h"

namespace tavlo {
namespace {

using test::TempFolder;

// This process has no child left: every process it started has been reaped.
bool NoChildLeft() {
    int status = 0;
    return ::waitpid(-1, &status, WNOHANG) == -1 && errno == ECHILD;
}

// Waits for a file the detached program writes last.
bool AppearsWithin(const TempFolder& folder, const std::string& name, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!folder.exists(name)) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

TEST(ProcessLauncherTest, CaptureGivesTheStandardOutput) {
    ProcessLauncher& launcher = SystemProcessLauncher();
    EXPECT_EQ(launcher.Capture({"printf", "%s|", "a b", "$HOME"}), "a b|$HOME|");
    EXPECT_FALSE(launcher.Capture({"false"}));
    EXPECT_FALSE(launcher.Capture({"tavlo-no-such-program"}));
    EXPECT_FALSE(launcher.Capture({}));
    EXPECT_TRUE(NoChildLeft());
}

TEST(ProcessLauncherTest, StartRunsTheProgramDetachedWithEachArgumentIntact) {
    TempFolder folder;
    const std::string argument = "/home/jo/My FSX; $(touch pwned) 'q' \"x\" | *.xml";
    ProcessLauncher& launcher = SystemProcessLauncher();

    ASSERT_TRUE(launcher.Start(
        {"sh", "-c", R"(printf %s "$1" > arg; pwd > where; mv arg done)", "sh", argument},
        folder.path()));

    EXPECT_TRUE(NoChildLeft());
    ASSERT_TRUE(AppearsWithin(folder, "done", std::chrono::seconds(10)));
    EXPECT_EQ(folder.read("done"), argument);
    EXPECT_EQ(folder.read("where"), folder.path() + "\n");
    EXPECT_FALSE(folder.exists("pwned"));
}

TEST(ProcessLauncherTest, AMissingProgramOrFolderIsReportedAndLeavesNoChild) {
    ProcessLauncher& launcher = SystemProcessLauncher();
    EXPECT_FALSE(launcher.Start({"tavlo-no-such-program", "x"}, ""));
    EXPECT_FALSE(launcher.Start({"true"}, "/tavlo-no-such-folder"));
    EXPECT_FALSE(launcher.Start({}, ""));
    EXPECT_TRUE(launcher.Start({"true"}, ""));
    EXPECT_TRUE(NoChildLeft());
}

}  // namespace
}  // namespace tavlo
