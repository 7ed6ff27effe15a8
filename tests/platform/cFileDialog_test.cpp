#include "platform/cFileDialog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "file_dialog_record.h"
#include "tests/support/scripted_file_dialogs.h"

namespace tavlo {
namespace {

using test::ScriptedFileDialogs;
using ::testing::ElementsAre;
using namespace std::string_literals;

// Paths as the platform's dialogs give them.
std::string Path(std::initializer_list<const char*> parts) {
    std::string path;
    for (const char* part : parts) {
        if (!path.empty()) {
            path += kFileDialogSeparator;
        }
        path += part;
    }
    return path;
}

std::string Padded(const std::string& text, std::size_t size) {
    std::string buffer = text;
    buffer.resize(size, '\0');
    return buffer;
}

class cFileDialogTest : public ::testing::Test {
protected:
    ScriptedFileDialogs dialogs_;
    cFileDialog dialog_{dialogs_};
};

TEST_F(cFileDialogTest, AFreshRecordHoldsOnlyItsSizeAndTheFirstFilter) {
    dialogs_.Cancel();
    dialog_.ShowOpen();

    ASSERT_EQ(dialogs_.calls().size(), 1u);
    const auto& call = dialogs_.calls()[0];
    EXPECT_FALSE(call.save);
    EXPECT_EQ(call.structSize, kFileDialogRecordSize);
    EXPECT_EQ(call.filterIndex, 1u);
    EXPECT_EQ(call.flags, 0u);
    EXPECT_EQ(call.owner, 0);
    EXPECT_FALSE(call.filterList);
    EXPECT_FALSE(call.initialDir);
    EXPECT_FALSE(call.defaultExt);
    EXPECT_FALSE(call.title);
    EXPECT_EQ(call.maxFile, 1024u);
    EXPECT_EQ(call.maxFileTitle, 1024u);
    EXPECT_EQ(call.file, std::string(1024, '\0'));
    EXPECT_EQ(call.fileTitle, std::string(1024, '\0'));
}

TEST_F(cFileDialogTest, TheRecordSizeIsThatOfThe32BitWindowsRecord) {
    if (kFileDialogSeparator == '/' || sizeof(void*) == 4) {
        EXPECT_EQ(kFileDialogRecordSize, 76u);
    } else {
        EXPECT_EQ(kFileDialogRecordSize, 136u);  // the same fields in a 64-bit program
    }
}

TEST_F(cFileDialogTest, ACancelledDialogSetsCancel) {
    dialogs_.Cancel();
    dialog_.ShowOpen();
    EXPECT_TRUE(dialog_.Cancel());
    EXPECT_EQ(dialog_.FileName(), "");

    dialogs_.Cancel();
    dialog_.ShowSave();
    EXPECT_TRUE(dialog_.Cancel());
    EXPECT_EQ(dialog_.FileName(), "");
}

TEST_F(cFileDialogTest, TheInitialNameIsShownAndSurvivesOnlyACancelledOpen) {
    const std::string initial = Path({"C:", "cfg", "mine.xcf"});
    dialog_.FileName(initial);
    dialog_.FileTitle("mine.xcf");

    dialogs_.Cancel();
    dialog_.ShowOpen();
    EXPECT_EQ(dialogs_.calls()[0].file, Padded(initial, 1024));
    EXPECT_EQ(dialogs_.calls()[0].fileTitle, Padded("mine.xcf", 1024));
    EXPECT_TRUE(dialog_.Cancel());
    EXPECT_EQ(dialog_.FileName(), initial);
    EXPECT_EQ(dialog_.FileTitle(), "mine.xcf");

    dialogs_.Cancel();
    dialog_.ShowSave();
    EXPECT_EQ(dialogs_.calls()[1].file, Padded(initial, 1024));
    EXPECT_EQ(dialog_.FileName(), "");
    EXPECT_EQ(dialog_.FileTitle(), "mine.xcf");
}

TEST_F(cFileDialogTest, OpenGivesThePathAndTheTitle) {
    // A longer initial name stays in the buffer behind the dialog's answer.
    dialog_.FileName(Path({"C:", "a much longer initial name.txt"}));
    dialogs_.Choose(Path({"C:", "b.xcf"}), "b.xcf");
    dialog_.ShowOpen();
    EXPECT_FALSE(dialog_.Cancel());
    EXPECT_EQ(dialog_.FileName(), Path({"C:", "b.xcf"}));
    EXPECT_EQ(dialog_.FileTitle(), "b.xcf");
}

TEST_F(cFileDialogTest, SaveGivesThePathAndLeavesTheTitle) {
    dialog_.FileTitle("before");
    dialogs_.Choose(Path({"C:", "cfg", "new"}), "new");
    dialog_.ShowSave();
    EXPECT_TRUE(dialogs_.calls()[0].save);
    EXPECT_FALSE(dialog_.Cancel());
    EXPECT_EQ(dialog_.FileName(), Path({"C:", "cfg", "new"}));
    EXPECT_EQ(dialog_.FileTitle(), "before");
}

TEST_F(cFileDialogTest, TheRecordCarriesOverToTheNextDialog) {
    dialog_.Filter("Text|*.txt|Configuration|*.xcf");
    dialog_.InitDir(Path({"C:", "start"}));
    dialog_.DialogTitle("Pick one");
    dialog_.DefaultExt("xcf");
    dialog_.hwnd(0x1234);

    dialogs_.Cancel();
    dialog_.ShowOpen();
    dialogs_.Choose(Path({"C:", "a.xcf"}), "a.xcf", 2);
    dialog_.ShowOpen();
    EXPECT_EQ(dialog_.FilterIndex(), 2);
    dialogs_.Choose(Path({"C:", "b.xcf"}));
    dialog_.ShowSave();
    EXPECT_FALSE(dialog_.Cancel());

    ASSERT_EQ(dialogs_.calls().size(), 3u);
    EXPECT_EQ(dialogs_.calls()[0].filterIndex, 1u);
    EXPECT_EQ(dialogs_.calls()[1].filterIndex, 1u);
    EXPECT_EQ(dialogs_.calls()[2].filterIndex, 2u);
    for (const auto& call : dialogs_.calls()) {
        EXPECT_EQ(call.filterList, "Text\0*.txt\0Configuration\0*.xcf\0\0"s);
        EXPECT_EQ(call.initialDir, Path({"C:", "start"}) + "\0\0"s);
        EXPECT_EQ(call.title, "Pick one");
        EXPECT_EQ(call.defaultExt, "xcf\0\0"s);
        EXPECT_EQ(call.owner, 0x1234);
    }
    EXPECT_EQ(dialog_.Filter(), "Text|*.txt|Configuration|*.xcf");
    EXPECT_EQ(dialog_.InitDir(), Path({"C:", "start"}));
    EXPECT_EQ(dialog_.DialogTitle(), "Pick one");
    EXPECT_EQ(dialog_.DefaultExt(), "xcf");
    EXPECT_EQ(dialog_.hwnd(), 0x1234);
}

TEST_F(cFileDialogTest, PropertiesSetBetweenDialogsReachTheRecord) {
    dialog_.FilterIndex(3);
    dialog_.DialogTitle("First");
    dialogs_.Cancel();
    dialog_.ShowOpen();
    dialog_.Filter("");
    dialog_.DialogTitle("");
    dialogs_.Cancel();
    dialog_.ShowOpen();

    EXPECT_EQ(dialogs_.calls()[0].filterIndex, 3u);
    EXPECT_EQ(dialogs_.calls()[0].title, "First");
    EXPECT_EQ(dialogs_.calls()[1].filterList, "\0\0"s);
    // An empty title leaves the dialog its own.
    EXPECT_FALSE(dialogs_.calls()[1].title);
    EXPECT_EQ(dialog_.DialogTitle(), "");
}

TEST_F(cFileDialogTest, FlagsPassThroughAndOnlyOpenAddsExplorerForMultiSelection) {
    const std::uint32_t kOverwritePrompt = 0x2;
    dialog_.flags(kOfnAllowMultiSelect | kOverwritePrompt);
    dialogs_.Cancel();
    dialog_.ShowOpen();
    dialogs_.Cancel();
    dialog_.ShowSave();

    EXPECT_EQ(dialogs_.calls()[0].flags, kOfnAllowMultiSelect | kOfnExplorer | kOverwritePrompt);
    EXPECT_EQ(dialogs_.calls()[0].maxFile, 8192u);
    EXPECT_EQ(dialogs_.calls()[0].maxFileTitle, 8192u);
    EXPECT_EQ(dialogs_.calls()[1].flags, kOfnAllowMultiSelect | kOverwritePrompt);
    EXPECT_EQ(dialogs_.calls()[1].maxFile, 1024u);
    EXPECT_EQ(dialog_.flags(), kOfnAllowMultiSelect | kOverwritePrompt);
}

TEST_F(cFileDialogTest, MultiSelectionOfSeveralFilesIsSplitAndAppended) {
    dialog_.flags(kOfnAllowMultiSelect);
    dialog_.FileTitle("kept");
    const std::string folder = Path({"D:", "data"});
    dialogs_.Choose(folder + "\0one.txt\0two.txt\0three.txt\0"s, "one.txt");
    dialog_.ShowOpen();

    EXPECT_EQ(dialog_.FileName(), Padded(folder + "\0one.txt\0two.txt\0three.txt\0\0"s, 8192));
    EXPECT_EQ(dialog_.FileTitle(), "kept");

    std::string dir;
    std::vector<std::string> files;
    std::int32_t count = 0;
    dialog_.ParseMultiFileName(dir, files, count);
    EXPECT_EQ(dir, folder);
    EXPECT_THAT(files, ElementsAre("one.txt", "two.txt", "three.txt"));
    EXPECT_EQ(count, 3);

    // A second call appends behind the entries the caller already has.
    dialog_.ParseMultiFileName(dir, files, count);
    EXPECT_THAT(files,
                ElementsAre("one.txt", "two.txt", "three.txt", "one.txt", "two.txt", "three.txt"));
    EXPECT_EQ(count, 6);

    // The count decides where they go; entries behind it are dropped.
    files = {"a", "b", "c", "d"};
    count = 1;
    dialog_.ParseMultiFileName(dir, files, count);
    EXPECT_THAT(files, ElementsAre("a", "one.txt", "two.txt", "three.txt"));
    EXPECT_EQ(count, 4);
}

TEST_F(cFileDialogTest, MultiSelectionOfOneFileGivesTheFolderWithItsSeparator) {
    dialog_.flags(kOfnAllowMultiSelect);
    dialogs_.Choose(Path({"D:", "data", "one.txt"}) + "\0"s);
    dialog_.ShowOpen();

    std::string dir;
    std::vector<std::string> files = {"earlier", "entries"};
    std::int32_t count = 2;
    dialog_.ParseMultiFileName(dir, files, count);
    EXPECT_EQ(dir, Path({"D:", "data", ""}));
    EXPECT_THAT(files, ElementsAre("one.txt"));
    EXPECT_EQ(count, 1);
}

TEST_F(cFileDialogTest, ParseMultiFileNameRefusesANameWithoutTwoNulsAndChangesNothing) {
    dialog_.FileName(Path({"D:", "data", "one.txt"}));
    std::string dir = "before";
    std::vector<std::string> files = {"x"};
    std::int32_t count = 1;

    EXPECT_THROW(dialog_.ParseMultiFileName(dir, files, count), std::invalid_argument);
    count = -1;
    dialog_.flags(kOfnAllowMultiSelect);
    dialogs_.Choose("D:\0a\0"s);
    dialog_.ShowOpen();
    EXPECT_THROW(dialog_.ParseMultiFileName(dir, files, count), std::invalid_argument);

    EXPECT_EQ(dir, "before");
    EXPECT_THAT(files, ElementsAre("x"));
    EXPECT_EQ(count, -1);
}

TEST_F(cFileDialogTest, NamesLongerThanTheBufferAreRefusedBeforeAnyDialog) {
    EXPECT_THROW(dialog_.FileName(std::string(1025, 'a')), std::invalid_argument);
    EXPECT_EQ(dialog_.FileName(), "");
    dialog_.FileName(std::string(1024, 'a'));
    EXPECT_EQ(dialog_.FileName().size(), 1024u);

    dialog_.FileTitle(std::string(1025, 't'));
    EXPECT_THROW(dialog_.ShowOpen(), std::invalid_argument);
    EXPECT_THROW(dialog_.ShowSave(), std::invalid_argument);
    EXPECT_TRUE(dialogs_.calls().empty());

    // The larger buffer of a multi-selection takes it.
    dialog_.flags(kOfnAllowMultiSelect);
    dialogs_.Cancel();
    dialog_.ShowOpen();
    ASSERT_EQ(dialogs_.calls().size(), 1u);
    EXPECT_EQ(dialogs_.calls()[0].file, Padded(std::string(1024, 'a'), 8192));
    EXPECT_EQ(dialogs_.calls()[0].fileTitle, Padded(std::string(1025, 't'), 8192));
    EXPECT_THROW(dialog_.ShowSave(), std::invalid_argument);
}

TEST_F(cFileDialogTest, AFilterLongerThan32767CharactersOverflows) {
    dialog_.Filter("Text|*.txt");
    EXPECT_THROW(dialog_.Filter(std::string(32768, 'f')), std::overflow_error);
    EXPECT_EQ(dialog_.Filter(), "Text|*.txt");
    dialog_.Filter(std::string(32767, 'f'));
    EXPECT_EQ(dialog_.Filter().size(), 32767u);
}

TEST_F(cFileDialogTest, CancelErrorIsOnlyStored) {
    EXPECT_FALSE(dialog_.CancelError());
    dialog_.CancelError(true);
    EXPECT_TRUE(dialog_.CancelError());
    dialogs_.Cancel();
    EXPECT_NO_THROW(dialog_.ShowOpen());
    EXPECT_TRUE(dialog_.Cancel());
}

TEST_F(cFileDialogTest, CancelIsResetByTheNextDialog) {
    dialogs_.Cancel();
    dialog_.ShowSave();
    dialogs_.Choose(Path({"C:", "a.xcf"}));
    dialog_.ShowSave();
    EXPECT_FALSE(dialog_.Cancel());
}

}  // namespace
}  // namespace tavlo
