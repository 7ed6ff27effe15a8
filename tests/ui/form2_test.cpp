#include "ui/Form2.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/native_file_system.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/scripted_message_box.h"
#include "tests/support/temp_folder.h"
#include "tests/ui/form1_harness.h"
#include "ui/list_box.h"

namespace tavlo::test {
namespace {

constexpr const char* kQuestion = "Are you sure you want to save a new DLL.XML file?";
constexpr const char* kSaved = "DLL.XML file saved!";
constexpr const char* kStartupError =
    "Error loading Tavlo. Please make sure base.xml exists in the main Tavlo folder.";

const std::string kPreview =
    "<SimBase.Document>\r\n\t<Launch.Addon>\r\n\t\t<Name>A</Name>\r\n\t</Launch.Addon>\r\n"
    "</SimBase.Document>";

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(Form2Window, ControlsStandAtTheirPlaces) {
    MemoryFileSystem files;
    ScriptedMessageBox messages;
    Form2 form2(messages, files, "/fsx/dll.xml", kPreview);

    EXPECT_EQ(form2.objectName().toStdString(), "Form2");
    EXPECT_EQ(form2.windowTitle().toStdString(), "Preview/Save DLL.XML");
    EXPECT_TRUE(form2.isModal());
    EXPECT_EQ(form2.size(), QSize(603, 548));
    EXPECT_EQ(form2.minimumSize(), form2.maximumSize());

    struct Place {
        QWidget* control;
        const char* name;
        const char* accessibleName;
        QRect rect;
    };
    for (const Place& p : {Place{form2.Text1, "Text1", "Preview text", QRect(0, 0, 603, 510)},
                           Place{form2.Command1, "Command1", "Save", QRect(224, 515, 75, 27)},
                           Place{form2.Command2, "Command2", "Cancel", QRect(302, 515, 76, 27)}}) {
        EXPECT_EQ(form2.findChild<QWidget*>(QString::fromLatin1(p.name)), p.control) << p.name;
        EXPECT_EQ(p.control->geometry(), p.rect) << p.name;
        EXPECT_EQ(p.control->accessibleName().toStdString(), p.accessibleName) << p.name;
    }
    for (QPushButton* button : {form2.Command1, form2.Command2}) {
        EXPECT_EQ(button->text(), button->accessibleName());
        EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()) + 8, button->width());
        EXPECT_LE(button->fontMetrics().height(), button->height());
        EXPECT_FALSE(button->isDefault());
        EXPECT_FALSE(button->autoDefault());
    }

    EXPECT_EQ(form2.Text1->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(form2.Text1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(form2.Text1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_FALSE(form2.Text1->isReadOnly());
    EXPECT_EQ(form2.Text1->font().pointSizeF(), 9.75);
    EXPECT_TRUE(QFontInfo(form2.Text1->font()).fixedPitch());

    // The text box holds lines; the text comes back with its CR LF.
    EXPECT_EQ(form2.Text1->blockCount(), 5);
    EXPECT_EQ(form2.Text1Text(), kPreview);

    form2.show();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE((form2.geometry().center() - screen.center()).manhattanLength(), 2);
}

// A preview of kPreview over a memory file system, shown as Preview/Save shows it.
class Form2Save : public ::testing::Test {
protected:
    static constexpr const char* kPath = "/fsx/dll.xml";
    static constexpr const char* kBackup = "/fsx/dll.xml.orig";

    Form2& Open(const std::string& text = kPreview) {
        form2 = std::make_unique<Form2>(messages, files, kPath, text);
        form2->show();
        return *form2;
    }

    MemoryFileSystem files;
    ScriptedMessageBox messages;
    std::unique_ptr<Form2> form2;
};

TEST_F(Form2Save, WritesTheTextAfterTheOneTimeBackup) {
    files.Put(kPath, "first\r\n");
    messages.Answer(MessageAnswer::Yes);
    Open().Command1_Click();

    EXPECT_EQ(files.Get(kBackup), "first\r\n");
    EXPECT_EQ(files.Get(kPath), kPreview + "\r\n");
    EXPECT_EQ(files.writes(), (std::vector<std::string>{kBackup, kPath}));
    ASSERT_EQ(messages.shown().size(), 2u);
    EXPECT_EQ(messages.shown()[0].text, kQuestion);
    EXPECT_EQ(messages.shown()[0].buttons, MessageButtons::YesNo);
    EXPECT_EQ(messages.shown()[1].text, kSaved);
    EXPECT_EQ(messages.shown()[1].buttons, MessageButtons::Ok);
    EXPECT_FALSE(form2->isVisible());
    EXPECT_EQ(form2->result(), QDialog::Accepted);

    // With both files present the backup keeps the first version.
    messages.Answer(MessageAnswer::Yes);
    Open("second").Command1_Click();
    EXPECT_EQ(files.Get(kBackup), "first\r\n");
    EXPECT_EQ(files.Get(kPath), "second\r\n");
}

TEST_F(Form2Save, WritesTheEditedTextWithItsLineEnds) {
    Form2& f = Open();
    f.Text1->setPlainText(QString::fromUtf8("<A>\n\t<B>caf\u00e9</B>\n</A>"));
    f.Text1->moveCursor(QTextCursor::End);
    QTest::keyClick(f.Text1, Qt::Key_Return);
    QTest::keyClicks(f.Text1, "<C/>");
    messages.Answer(MessageAnswer::Yes);
    QTest::mouseClick(f.Command1, Qt::LeftButton);

    EXPECT_EQ(files.Get(kPath), "<A>\r\n\t<B>caf\xE9</B>\r\n</A>\r\n<C/>\r\n");
    EXPECT_FALSE(files.Has(kBackup));  // there was no dll.xml to back up
    EXPECT_EQ(files.folders(), std::set<std::string>{"/fsx"});
}

TEST_F(Form2Save, NoKeepsThePreviewOpenAndWritesNothing) {
    files.Put(kPath, "first\r\n");
    Form2& f = Open();
    f.Text1->setPlainText(QStringLiteral("edited"));
    messages.Answer(MessageAnswer::No);
    f.Command1_Click();

    EXPECT_TRUE(files.writes().empty());
    EXPECT_EQ(files.Get(kPath), "first\r\n");
    EXPECT_EQ(messages.texts(), std::vector<std::string>{kQuestion});
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.Text1Text(), "edited");
}

TEST_F(Form2Save, CancelAndTheCloseBoxWriteNothing) {
    files.Put(kPath, "first\r\n");
    const std::vector<std::pair<const char*, std::function<void(Form2&)>>> ways = {
        {"Cancel", [](Form2& f) { QTest::mouseClick(f.Command2, Qt::LeftButton); }},
        {"close box", [](Form2& f) { f.close(); }},
    };
    for (const auto& [way, close] : ways) {
        Form2& f = Open();
        close(f);
        EXPECT_FALSE(f.isVisible()) << way;
        EXPECT_EQ(f.result(), QDialog::Rejected) << way;
    }
    EXPECT_TRUE(files.writes().empty());
    EXPECT_EQ(files.Get(kPath), "first\r\n");
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(Form2Save, AFailedWriteLeavesTheOldFileAndSaysWhy) {
    files.Put(kPath, "first\r\n");
    files.FailWriteOf(kPath);
    messages.Answer(MessageAnswer::Yes);
    Form2& f = Open();
    f.Command1_Click();

    EXPECT_EQ(files.Get(kPath), "first\r\n");
    ASSERT_EQ(messages.shown().size(), 2u);
    const std::string& report = messages.shown()[1].text;
    EXPECT_TRUE(Contains(report, std::string(kPath) + ": No space left on device")) << report;
    EXPECT_TRUE(Contains(report, "left as it was")) << report;
    EXPECT_EQ(messages.shown()[1].buttons, MessageButtons::Ok);
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.Text1Text(), kPreview);

    // Once the cause is gone, Save works from the same window.
    files = MemoryFileSystem();
    messages.Answer(MessageAnswer::Yes);
    f.Command1_Click();
    EXPECT_EQ(files.Get(kPath), kPreview + "\r\n");
    EXPECT_EQ(messages.texts().back(), kSaved);
}

TEST_F(Form2Save, AFailedBackupStopsTheWrite) {
    files.Put(kPath, "first\r\n");
    files.FailWriteOf(kBackup);
    messages.Answer(MessageAnswer::Yes);
    Form2& f = Open();
    f.Command1_Click();

    EXPECT_TRUE(files.writes().empty());
    EXPECT_EQ(files.Get(kPath), "first\r\n");
    EXPECT_FALSE(files.Has(kBackup));
    ASSERT_EQ(messages.shown().size(), 2u);
    const std::string& report = messages.shown()[1].text;
    EXPECT_TRUE(Contains(report, std::string(kBackup) + ": No space left on device")) << report;
    EXPECT_TRUE(Contains(report, "not saved")) << report;
    EXPECT_TRUE(f.isVisible());
}

// The same on the real file system.
class Form2Folder : public ::testing::Test {
protected:
    bool Save(const std::string& path) {
        Form2 f(messages, files, path, "<SimBase.Document>\r\n</SimBase.Document>");
        f.show();
        messages.Answer(MessageAnswer::Yes);
        f.Command1_Click();
        return !f.isVisible();
    }

    TempFolder temp;
    NativeFileSystem files;
    ScriptedMessageBox messages;
};

TEST_F(Form2Folder, AMissingFolderIsCreated) {
    EXPECT_TRUE(Save(temp.file("Microsoft/FSX/dll.xml")));
    EXPECT_EQ(temp.read("Microsoft/FSX/dll.xml"), "<SimBase.Document>\r\n</SimBase.Document>\r\n");
    EXPECT_FALSE(temp.exists("Microsoft/FSX/dll.xml.orig"));
    EXPECT_EQ(messages.texts(), (std::vector<std::string>{kQuestion, kSaved}));
}

TEST_F(Form2Folder, APathThroughAFileIsReported) {
    temp.write("Microsoft", "a file, not a folder");
    EXPECT_FALSE(Save(temp.file("Microsoft/FSX/dll.xml")));
    EXPECT_EQ(temp.read("Microsoft"), "a file, not a folder");
    ASSERT_EQ(messages.texts().size(), 2u);
    const std::string report = messages.texts()[1];
    EXPECT_TRUE(Contains(report, temp.file("Microsoft"))) << report;
    EXPECT_TRUE(Contains(report, "not saved")) << report;
}

// "Preview/Save" of the main window, with sections A and B.
class PreviewSave : public ::testing::Test {
protected:
    void Start(bool withTemplate = true) {
        h.files = &memory;
        memory.Put(h.dllXmlPath(), "dll\r\n");
        if (withTemplate) {
            memory.Put(h.app.path() + "/base.xml", kBaseXml);
        }
        memory.Put(h.app.path() + "/A.section", Section("A"));
        memory.Put(h.app.path() + "/B.section", Section("B"));
        form = &h.Start([this](Form1Services& s) {
            s.runPreview = [this](Form2& f) {
                ++previews;
                EXPECT_TRUE(f.isModal());
                EXPECT_EQ(f.DllXmlPath(), h.dllXmlPath());
                shown.push_back(f.Text1Text());
                if (onPreview) {
                    onPreview(f);
                }
            };
        });
    }
    std::string Assembled(const std::string& sections) const {
        return "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n"
               "<SimBase.Document Type=\"Launch\" version=\"1,0\">\r\n" +
               sections + "</SimBase.Document>\r\n";
    }

    MemoryFileSystem memory;
    Form1Harness h;
    Form1* form = nullptr;
    int previews = 0;
    std::vector<std::string> shown;
    std::function<void(Form2&)> onPreview;
};

TEST_F(PreviewSave, PutsTheSectionsInBuildListOrder) {
    Start();
    form->List2->AddItem("A");
    form->List2->AddItem("Missing");
    form->List2->AddItem("B");
    form->Command1_Click();
    // A name without a section adds nothing.
    EXPECT_EQ(shown.back(), Assembled(Section("A") + Section("B")));

    form->List2->SetListIndex(0);
    form->Command7_Click();  // A down
    form->Command7_Click();  // A down again, to the end
    form->Command1_Click();
    EXPECT_EQ(shown.back(), Assembled(Section("B") + Section("A")));

    EXPECT_EQ(form->List2->ListCount(), 3);
    EXPECT_EQ(form->baseTemplate(), kBaseXml);
    EXPECT_EQ(memory.Get(h.dllXmlPath()), "dll\r\n");
}

TEST_F(PreviewSave, EveryPreviewStartsFromTheAssembledText) {
    Start();
    form->List2->AddItem("A");
    onPreview = [](Form2& f) {
        f.Text1->setPlainText(QStringLiteral("edited, then dropped"));
        f.Command2_Click();
    };
    form->Command1_Click();
    form->Command1_Click();
    ASSERT_EQ(previews, 2);
    EXPECT_EQ(shown[0], Assembled(Section("A")));
    EXPECT_EQ(shown[1], shown[0]);
    EXPECT_EQ(memory.Get(h.dllXmlPath()), "dll\r\n");
}

TEST_F(PreviewSave, TheButtonsSaveTheAssembledText) {
    Start();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    form->List1->SetListIndex(1);  // B
    QTest::mouseClick(form->Command3, Qt::LeftButton);
    ASSERT_TRUE(form->Command1->isEnabled());
    onPreview = [this](Form2& f) {
        f.show();
        h.messages.Answer(MessageAnswer::Yes);
        QTest::mouseClick(f.Command1, Qt::LeftButton);
        EXPECT_FALSE(f.isVisible());
    };
    QTest::mouseClick(form->Command1, Qt::LeftButton);

    EXPECT_EQ(previews, 1);
    EXPECT_EQ(memory.Get(h.dllXmlPath()), Assembled(Section("B")) + "\r\n");
    EXPECT_EQ(memory.Get(h.dllXmlPath() + ".orig"), "dll\r\n");
    EXPECT_EQ(h.messages.texts(), (std::vector<std::string>{kQuestion, kSaved}));
}

TEST_F(PreviewSave, AnEmptyTemplateSavesOnlyALineEnd) {
    Start(false);
    ASSERT_EQ(h.messages.texts(), std::vector<std::string>{kStartupError});
    form->List2->AddItem("A");
    onPreview = [this](Form2& f) {
        h.messages.Answer(MessageAnswer::Yes);
        f.Command1_Click();
    };
    form->Command1_Click();

    EXPECT_EQ(shown, std::vector<std::string>{""});
    EXPECT_EQ(memory.Get(h.dllXmlPath()), "\r\n");
}

}  // namespace
}  // namespace tavlo::test
