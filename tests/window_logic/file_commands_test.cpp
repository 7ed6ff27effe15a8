// "Browse", "Open XML Folder", "Open DLL.XML", "Exit" and "Registry Check".

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "core/trust_check.h"
#include "tests/window_logic/window_harness.h"
#include "window_logic/preview_window.h"

namespace tavlo::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using namespace std::string_literals;

class FileCommands : public ::testing::Test {
protected:
    void SetUp() override {
        h.UseMemory();
        h.WriteDllXml(kSomeDllXml);
        h.WriteBaseXml();
        h.WriteApp("Weather.section", Section("Weather"));
        window = &h.Start();
        h.messages.clear();
    }
    void TearDown() override {
        EXPECT_EQ(h.dialogs.unusedAnswers(), 0u);
        EXPECT_EQ(h.messages.unusedAnswers(), 0u);
    }
    // The user browses to path.
    void BrowseTo(const std::string& path) {
        h.dialogs.Choose(path);
        window->Browse();
    }

    WindowHarness h;
    MainWindow* window = nullptr;
};

TEST_F(FileCommands, BrowseTakesTheChosenNameAsItIs) {
    const std::size_t writes = h.memory.writes().size();
    BrowseTo("/elsewhere/FSX/notes.txt");

    ASSERT_EQ(h.dialogs.calls().size(), 1u);
    EXPECT_FALSE(h.dialogs.calls()[0].save);
    EXPECT_EQ(h.dialogs.calls()[0].filterList, "DLL.XML or EXE.XML file\0dll.xml;exe.xml\0\0"s);
    EXPECT_EQ(h.dialogs.calls()[0].flags, 0u);
    EXPECT_EQ(h.dialogs.calls()[0].file, std::string(1024, '\0'));
    EXPECT_EQ(h.view.dllXmlPath, "/elsewhere/FSX/notes.txt");
    // Nothing is read, copied or reloaded.
    EXPECT_EQ(h.memory.writes().size(), writes);
    EXPECT_FALSE(h.memory.Has("/elsewhere/FSX/notes.txt.orig"));
    EXPECT_THAT(h.messages.texts(), IsEmpty());
    EXPECT_TRUE(ShowsTheWindow(h.view, *window));
}

TEST_F(FileCommands, CancelledBrowseKeepsThePath) {
    h.dialogs.Cancel();
    h.view.ClearLog();
    window->Browse();
    EXPECT_EQ(h.view.dllXmlPath, h.dllXmlPath());
    EXPECT_THAT(h.view.log, IsEmpty());
}

// The new path is the one every later command works on.
TEST_F(FileCommands, TheBrowsedPathIsWhereThePreviewSaves) {
    BrowseTo("/elsewhere/FSX/dll.xml");
    h.MoveRight({"Weather"});
    h.view.onPreview = [this](PreviewWindow& preview, RecordingPreviewView&) {
        h.messages.Answer(MessageAnswer::Yes);
        preview.Save();
    };
    window->PreviewAndSave();

    ASSERT_EQ(h.view.previews.size(), 1u);
    EXPECT_EQ(h.view.previews[0].dllXmlPath, "/elsewhere/FSX/dll.xml");
    EXPECT_TRUE(h.memory.Has("/elsewhere/FSX/dll.xml"));
    EXPECT_EQ(h.memory.Get(h.dllXmlPath()), kSomeDllXml);
}

TEST_F(FileCommands, OpenXmlFolderExploresTheFolderThatHoldsTheFile) {
    const std::pair<const char*, const char*> cases[] = {
        {"/home/jo/.wine/drive_c/users/jo/AppData/Roaming/Microsoft/FSX/dll.xml",
         "/home/jo/.wine/drive_c/users/jo/AppData/Roaming/Microsoft/FSX/"},
        {"/data/FSX/DLL.XML", "/data/FSX/"},
        // A folder whose name holds "dll.xml" stays as it is.
        {"/data/my dll.xml files/dll.xml", "/data/my dll.xml files/"},
        // A name chosen under another name: its own folder.
        {"/data/FSX/notes.txt", "/data/FSX/"},
        {"/dll.xml", "/"},
    };
    for (const auto& [path, folder] : cases) {
        BrowseTo(path);
        window->OpenXmlFolder();
    }
    ASSERT_EQ(h.shell.calls().size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(h.shell.calls()[i], (RecordingShell::Call{RecordingMainView::kHandle, "explore",
                                                            cases[i].second, "", "", 1}));
    }
}

TEST_F(FileCommands, OpenXmlFolderWithoutAFolderOpensNothing) {
    BrowseTo("dll.xml");
    window->OpenXmlFolder();
    EXPECT_THAT(h.shell.calls(), IsEmpty());
}

TEST_F(FileCommands, OpenDllXmlHandsThePathToNotepadUnchanged) {
    const std::string path = "/home/jo/My FSX; $(rm -rf ~) 'q' \"x\" | *.xml/dll.xml";
    BrowseTo(path);

    window->OpenDllXml();

    EXPECT_THAT(h.shell.calls(), ElementsAre(RecordingShell::Call{RecordingMainView::kHandle,
                                                                  "open", "notepad", path, "", 1}));
}

TEST_F(FileCommands, ExitClosesTheWindowWithoutAQuestion) {
    h.MoveRight({"Weather"});

    window->Exit();

    EXPECT_TRUE(h.view.closed);
    EXPECT_THAT(h.messages.texts(), IsEmpty());
    EXPECT_THAT(h.shell.calls(), IsEmpty());
    EXPECT_EQ(h.memory.Get(h.dllXmlPath()), kSomeDllXml);
}

TEST_F(FileCommands, RegistryCheckAsksFirstAndReadsTheRegistryOnlyOnYes) {
    const std::string ask =
        "We will now check your registry for an invalid setting that could prevent you from "
        "giving permissions to custom FSX gauges. Are you ready to run this check now?";
    h.messages.Answer(MessageAnswer::No);
    window->RegistryCheck();
    EXPECT_THAT(h.messages.texts(), ElementsAre(ask));
    EXPECT_THAT(h.registry.calls(), IsEmpty());

    h.messages.clear();
    h.registry.PutDword(kTrustProvidersKey, kTrustStateValue, 0x00023C00);
    h.messages.Answer(MessageAnswer::Yes);
    window->RegistryCheck();
    EXPECT_THAT(h.messages.texts(),
                ElementsAre(ask, "Registry check passed! No modifications need to be made."));
    EXPECT_TRUE(h.registry.EachKeyClosedOnce());
}

}  // namespace
}  // namespace tavlo::test
