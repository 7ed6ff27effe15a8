#include "ui/qt_file_dialog_backend.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QThread>
#include <QTimer>
#include <functional>

#include "file_dialog_record.h"
#include "platform/cFileDialog.h"
#include "tests/support/temp_folder.h"
#include "ui/ansi_text.h"

namespace tavlo::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using namespace std::string_literals;

// Runs act on the file dialog once it is shown modally and its own event loop
// runs (closing it while show() still works would leave exec() waiting). A
// dialog that act leaves open is closed with a failure, so no test hangs.
void WhenShown(std::function<void(QFileDialog&)> act) {
    auto* timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, act] {
        auto* dialog = QThread::currentThread()->loopLevel() > 0
                           ? qobject_cast<QFileDialog*>(QApplication::activeModalWidget())
                           : nullptr;
        if (!dialog) {
            if (++*tries > 1000) {
                timer->stop();
                timer->deleteLater();
                ADD_FAILURE() << "no file dialog was shown";
            }
            return;
        }
        timer->stop();
        timer->deleteLater();
        act(*dialog);
        QTimer::singleShot(2000, dialog, [dialog] {
            ADD_FAILURE() << "the dialog did not close";
            dialog->reject();
        });
    });
    timer->start(10);
}

// Types a name into the dialog's file name box.
void TypeName(QFileDialog& dialog, const QString& text) {
    auto* edit = dialog.findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(edit, nullptr);
    edit->setText(text);
}

// The OK button: QFileDialog::accept, reached through QDialog's public slot.
void Accept(QFileDialog& dialog) {
    static_cast<QDialog&>(dialog).accept();
}

TEST(QtFileDialogNameFilters, WindowsFilterListsBecomeQtNameFilters) {
    const std::pair<std::string, QStringList> cases[] = {
        {"DLL.XML file\0dll.xml\0\0"s, {"DLL.XML file ([dD][lL][lL].[xX][mM][lL])"}},
        {"DLL.XML Configuration File (*.xcf)\0*.xcf\0\0"s,
         {"DLL.XML Configuration File (*.xcf) (*.[xX][cC][fF])"}},
        {"Text\0*.txt; *.log\0All files\0*.*\0\0"s,
         {"Text (*.[tT][xX][tT] *.[lL][oO][gG])", "All files (*)"}},
        {"\0\0"s, {}},
        // A description without patterns lists nothing.
        {"Odd\0\0"s, {}},
        {"Notes\0 text\0*.txt\0\0"s, {"Notes ([tT][eE][xX][tT])"}},
    };
    for (const auto& [list, filters] : cases) {
        EXPECT_EQ(QtFileDialogBackend::NameFilters(list.c_str()), filters) << list;
    }
    EXPECT_THAT(QtFileDialogBackend::NameFilters(nullptr), IsEmpty());
}

// A record with buffers of the given size holding what an earlier dialog left.
class QtFileDialogReport : public ::testing::Test {
protected:
    void MakeBuffers(std::size_t size, std::uint32_t flags = 0) {
        file_.assign(size, 'x');
        title_.assign(size, 'y');
        record_.lpstrFile = file_.data();
        record_.nMaxFile = static_cast<std::uint32_t>(size);
        record_.lpstrFileTitle = title_.data();
        record_.nMaxFileTitle = static_cast<std::uint32_t>(size);
        record_.Flags = flags;
        record_.nFilterIndex = 1;
    }
    static QString Native(const char* path) { return QDir::fromNativeSeparators(path); }
    static std::string P(const std::string& path) {
        return QDir::toNativeSeparators(QString::fromStdString(path)).toStdString();
    }

    FileDialogRecord record_{};
    std::string file_;
    std::string title_;
};

TEST_F(QtFileDialogReport, OneFileIsItsFullPathAndItsTitle) {
    MakeBuffers(64);
    ASSERT_TRUE(QtFileDialogBackend::Report(record_, {"/data/FSX/dll.xml"}, 2));
    EXPECT_EQ(file_, P("/data/FSX/dll.xml") + std::string(64 - 17, '\0'));
    EXPECT_EQ(title_, "dll.xml" + std::string(64 - 7, '\0'));
    EXPECT_EQ(record_.nFileOffset, 10u);
    EXPECT_EQ(record_.nFileExtension, 14u);
    EXPECT_EQ(record_.nFilterIndex, 3u);
}

TEST_F(QtFileDialogReport, SeveralFilesAreTheFolderAndEachName) {
    MakeBuffers(64, kOfnAllowMultiSelect);
    ASSERT_TRUE(QtFileDialogBackend::Report(record_, {"/data/one.txt", "/data/two.txt"}, -1));
    EXPECT_EQ(file_, P("/data") + "\0one.txt\0two.txt\0\0"s + std::string(64 - 23, '\0'));
    EXPECT_EQ(record_.nFileOffset, 6u);
    EXPECT_EQ(record_.nFilterIndex, 1u);
    // One file of a multi-selection is its full path.
    ASSERT_TRUE(QtFileDialogBackend::Report(record_, {"/data/one.txt"}, -1));
    EXPECT_EQ(file_, P("/data/one.txt") + std::string(64 - 13, '\0'));
}

TEST_F(QtFileDialogReport, WhatCannotBeWrittenFailsAndChangesNothing) {
    const std::pair<QStringList, const char*> cases[] = {
        {{}, "nothing chosen"},
        {{"/data/a name longer than the buffer.txt"}, "too long"},
        {{"/data/\u65E5\u672C.txt"}, "not in the code page"},
        {{"/data/one.txt", "/other/two.txt"}, "different folders"},
        {{"/data/one.txt", "/data/two.txt", "/data/three.txt"}, "no room for the last NUL"},
    };
    for (const auto& [files, why] : cases) {
        SCOPED_TRACE(why);
        MakeBuffers(32, kOfnAllowMultiSelect);
        EXPECT_FALSE(QtFileDialogBackend::Report(record_, files, 0));
        EXPECT_EQ(file_, std::string(32, 'x'));
        EXPECT_EQ(record_.nFilterIndex, 1u);
    }
}

// The dialogs themselves, shown through cFileDialog.
class QtFileDialogShown : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const {
        return FromQString(QDir::toNativeSeparators(ToQString(folder_.file(name))));
    }

    TempFolder folder_;
    QtFileDialogBackend backend_;
    cFileDialog dialog_{backend_};
};

TEST_F(QtFileDialogShown, OpenHonoursTheRecordAndReportsTheChoice) {
    folder_.write("dll.xml", "x");
    folder_.write("other.txt", "x");
    dialog_.Filter("Text|*.txt|DLL.XML file|dll.xml");
    dialog_.FilterIndex(2);
    dialog_.InitDir(folder_.path());
    dialog_.DialogTitle("Choose one");
    dialog_.DefaultExt("xml");
    WhenShown([this](QFileDialog& d) {
        EXPECT_EQ(d.acceptMode(), QFileDialog::AcceptOpen);
        // Without OFN_FILEMUSTEXIST a typed name need not exist.
        EXPECT_EQ(d.fileMode(), QFileDialog::AnyFile);
        EXPECT_EQ(d.windowTitle(), "Choose one");
        EXPECT_EQ(QDir(d.directory()), QDir(ToQString(folder_.path())));
        EXPECT_EQ(d.nameFilters().size(), 2);
        // The descriptions are shown as the program wrote them.
        EXPECT_EQ(d.selectedNameFilter(), "DLL.XML file");
        EXPECT_EQ(d.defaultSuffix(), "xml");
        d.selectFile(ToQString(folder_.file("dll.xml")));
        Accept(d);
    });

    dialog_.ShowOpen();

    EXPECT_FALSE(dialog_.Cancel());
    EXPECT_EQ(dialog_.FileName(), Path("dll.xml"));
    EXPECT_EQ(dialog_.FileTitle(), "dll.xml");
    EXPECT_EQ(dialog_.FilterIndex(), 2);
}

TEST_F(QtFileDialogShown, SaveStartsAtTheInitialNameAndDoesNotAskBeforeReplacing) {
    folder_.write("mine.xcf", "old");
    dialog_.Filter("DLL.XML Configuration File (*.xcf)|*.xcf");
    dialog_.FileName(folder_.file("mine.xcf"));
    WhenShown([this](QFileDialog& d) {
        EXPECT_EQ(d.acceptMode(), QFileDialog::AcceptSave);
        EXPECT_TRUE(d.testOption(QFileDialog::DontConfirmOverwrite));
        EXPECT_EQ(QDir(d.directory()), QDir(ToQString(folder_.path())));
        EXPECT_THAT(d.selectedFiles(), ElementsAre(ToQString(folder_.file("mine.xcf"))));
        Accept(d);
    });

    dialog_.ShowSave();

    EXPECT_FALSE(dialog_.Cancel());
    EXPECT_EQ(dialog_.FileName(), Path("mine.xcf"));
}

TEST_F(QtFileDialogShown, OverwritePromptAndDefaultExtensionReachTheSaveDialog) {
    dialog_.flags(QtFileDialogBackend::kOverwritePrompt);
    dialog_.DefaultExt("xcf");
    dialog_.InitDir(folder_.path());
    WhenShown([](QFileDialog& d) {
        EXPECT_FALSE(d.testOption(QFileDialog::DontConfirmOverwrite));
        TypeName(d, "typed");
        Accept(d);
    });

    dialog_.ShowSave();

    EXPECT_EQ(dialog_.FileName(), Path("typed.xcf"));
}

TEST_F(QtFileDialogShown, ClosingTheDialogIsACancel) {
    dialog_.FileName("kept");
    WhenShown([](QFileDialog& d) { d.reject(); });
    dialog_.ShowOpen();
    EXPECT_TRUE(dialog_.Cancel());
    EXPECT_EQ(dialog_.FileName(), "kept");
}

TEST_F(QtFileDialogShown, MultiSelectionFillsTheBufferAsWindowsDoes) {
    folder_.write("a.txt", "a");
    folder_.write("b.txt", "b");
    dialog_.flags(kOfnAllowMultiSelect);
    dialog_.InitDir(folder_.path());
    WhenShown([](QFileDialog& d) {
        EXPECT_EQ(d.fileMode(), QFileDialog::ExistingFiles);
        TypeName(d, "\"a.txt\" \"b.txt\"");
        Accept(d);
    });

    dialog_.ShowOpen();

    ASSERT_FALSE(dialog_.Cancel());
    ASSERT_EQ(dialog_.FileName().size(), 8192u);
    std::string dir;
    std::vector<std::string> files;
    std::int32_t count = 0;
    dialog_.ParseMultiFileName(dir, files, count);
    EXPECT_EQ(dir, FromQString(QDir::toNativeSeparators(ToQString(folder_.path()))));
    EXPECT_THAT(files, ElementsAre("a.txt", "b.txt"));
    EXPECT_EQ(count, 2);
}

}  // namespace
}  // namespace tavlo::test
