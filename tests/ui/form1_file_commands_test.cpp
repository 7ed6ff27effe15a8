#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QPushButton>

#include "tests/support/memory_file_system.h"
#include "tests/support/recording_shell.h"
#include "tests/support/scripted_file_dialogs.h"
#include "tests/ui/form1_harness.h"
#include "ui/list_box.h"

namespace tavlo::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using namespace std::string_literals;

class Form1FileCommands : public ::testing::Test {
protected:
    void SetUp() override {
        h.files = &memory;
        memory.Put(h.dllXmlPath(), "dll\r\n");
        memory.Put(h.app.path() + "/base.xml", kBaseXml);
        memory.Put(h.app.path() + "/Weather.section", "<Name>Weather</Name>\r\n");
        form = &h.Start([this](Form1Services& s) {
            s.dialogs = &dialogs;
            s.shell = &shell;
        });
        h.messages.clear();
    }
    void TearDown() override {
        EXPECT_EQ(dialogs.unusedAnswers(), 0u);
        EXPECT_THAT(h.messages.texts(), IsEmpty());
    }
    std::intptr_t Owner() const { return static_cast<std::intptr_t>(form->winId()); }

    MemoryFileSystem memory;
    ScriptedFileDialogs dialogs;
    RecordingShell shell;
    Form1Harness h;
    Form1* form = nullptr;
};

TEST_F(Form1FileCommands, BrowseTakesTheChosenNameAsItIs) {
    const std::size_t writes = memory.writes().size();
    dialogs.Choose("/elsewhere/FSX/notes.txt");

    form->Command8->click();

    ASSERT_EQ(dialogs.calls().size(), 1u);
    EXPECT_FALSE(dialogs.calls()[0].save);
    EXPECT_EQ(dialogs.calls()[0].filterList, "DLL.XML file\0dll.xml\0\0"s);
    EXPECT_EQ(dialogs.calls()[0].flags, 0u);
    EXPECT_EQ(dialogs.calls()[0].file, std::string(1024, '\0'));
    EXPECT_EQ(form->DllXmlPath(), "/elsewhere/FSX/notes.txt");
    // Nothing is read, copied or reloaded.
    EXPECT_EQ(memory.writes().size(), writes);
    EXPECT_FALSE(memory.Has("/elsewhere/FSX/notes.txt.orig"));
}

TEST_F(Form1FileCommands, CancelledBrowseKeepsThePath) {
    dialogs.Cancel();
    form->Command8->click();
    EXPECT_EQ(form->DllXmlPath(), h.dllXmlPath());
}

TEST_F(Form1FileCommands, OpenXmlFolderExploresTheFolderThatHoldsTheFile) {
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
        form->SetDllXmlPath(path);
        form->Command12->click();
    }
    ASSERT_EQ(shell.calls().size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(shell.calls()[i],
                  (RecordingShell::Call{Owner(), "explore", cases[i].second, "", "", 1}));
    }
}

TEST_F(Form1FileCommands, OpenXmlFolderWithoutAFolderOpensNothing) {
    form->SetDllXmlPath("dll.xml");
    form->Command12->click();
    EXPECT_THAT(shell.calls(), IsEmpty());
}

TEST_F(Form1FileCommands, OpenDllXmlHandsThePathToNotepadUnchanged) {
    const std::string path = "/home/jo/My FSX; $(rm -rf ~) 'q' \"x\" | *.xml/dll.xml";
    form->SetDllXmlPath(path);

    form->Command13->click();

    EXPECT_THAT(shell.calls(),
                ElementsAre(RecordingShell::Call{Owner(), "open", "notepad", path, "", 1}));
}

TEST_F(Form1FileCommands, ExitClosesTheWindowWithoutAQuestion) {
    form->List2->AddItem("Weather");
    form->show();
    ASSERT_TRUE(form->isVisible());

    form->Command11->click();

    EXPECT_FALSE(form->isVisible());
    EXPECT_THAT(shell.calls(), IsEmpty());
}

}  // namespace
}  // namespace tavlo::test
