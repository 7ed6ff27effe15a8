// The Qt preview window as a view over PreviewWindow: its controls and
// places, and that its buttons and edits reach the logic. What Save writes
// is tested on the logic (tests/window_logic/preview_test.cpp).

#include "ui/Form2.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QGuiApplication>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/memory_file_system.h"
#include "tests/support/scripted_message_box.h"
#include "ui/section_text_box.h"
#include "window_logic/preview_window.h"
#include "window_logic/window_layout.h"

namespace tavlo::test {
namespace {

constexpr const char* kPath = "/fsx/dll.xml";
const std::string kPreview =
    "<SimBase.Document Type=\"Launch\" version=\"1,0\">\r\n\t<Launch.Addon>\r\n"
    "\t\t<Name>A</Name>\r\n\t\t<Path>A.dll</Path>\r\n\t</Launch.Addon>\r\n</SimBase.Document>";

QRect Pixels(const ControlPlace& p) {
    return QRect(p.left / 15, p.top / 15, p.width / 15, p.height / 15);
}

class Form2View : public ::testing::Test {
protected:
    MemoryFileSystem files;
    ScriptedMessageBox messages;
    PreviewWindow preview{messages, files, kPath, kPreview};
};

TEST_F(Form2View, ControlsStandAtTheirPlaces) {
    Form2 form2(preview);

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
    EXPECT_TRUE(form2.List1->isHidden());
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
    const QFontMetrics metrics(form2.Text1->font());
    EXPECT_EQ(metrics.horizontalAdvance(QStringLiteral("iiii")),
              metrics.horizontalAdvance(QStringLiteral("WWWW")))
        << form2.Text1->font().family().toStdString();

    // The text box shows the logic's text in lines, and gives it back with its CR LF.
    EXPECT_EQ(form2.Text1->blockCount(), 6);
    EXPECT_EQ(FromTextBox(*form2.Text1), kPreview);

    form2.show();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE((form2.geometry().center() - screen.center()).manhattanLength(), 2);
}

TEST_F(Form2View, ARepairShowsWhatItChangedUnderTheText) {
    PreviewWindow repair(
        messages, files, kPath, kPreview,
        {"line 3: wrote \"&amp;\" for a bare \"&\"", "line 9: added </Launch.Addon>"});
    Form2 form2(repair);
    form2.show();
    EXPECT_FALSE(form2.List1->isHidden());
    ASSERT_EQ(form2.List1->count(), 2);
    EXPECT_EQ(form2.List1->item(1)->text().toStdString(), "line 9: added </Launch.Addon>");
    for (const ControlPlace& p : kForm2RepairPlaces) {
        const QString name = QString::fromLatin1(p.name.data(), static_cast<int>(p.name.size()));
        auto* control = form2.findChild<QWidget*>(name);
        ASSERT_NE(control, nullptr) << p.name;
        EXPECT_EQ(control->geometry(), Pixels(p)) << p.name;
    }
}

// An edit, then Save: the logic writes the edited text and the window closes.
TEST_F(Form2View, SaveReachesTheLogicWithTheEditedText) {
    Form2 form2(preview);
    form2.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form2));
    form2.Text1->setPlainText(QString::fromUtf8("<A>\n\t<B>caf\u00e9</B>\n</A>"));
    form2.Text1->moveCursor(QTextCursor::End);
    QTest::keyClick(form2.Text1, Qt::Key_Return);
    QTest::keyClicks(form2.Text1, "<C/>");
    messages.Answer(MessageAnswer::Yes);
    QTest::mouseClick(form2.Command1, Qt::LeftButton);

    EXPECT_EQ(preview.text(), "<A>\r\n\t<B>caf\xE9</B>\r\n</A>\r\n<C/>");
    EXPECT_TRUE(preview.saved());
    EXPECT_EQ(files.Get(kPath), "<A>\r\n\t<B>caf\xE9</B>\r\n</A>\r\n<C/>\r\n");
    EXPECT_FALSE(form2.isVisible());
    EXPECT_EQ(form2.result(), QDialog::Accepted);
}

TEST_F(Form2View, NoKeepsTheWindowOpen) {
    Form2 form2(preview);
    form2.show();
    messages.Answer(MessageAnswer::No);
    form2.Command1->click();
    EXPECT_TRUE(form2.isVisible());
    EXPECT_FALSE(preview.saved());
    EXPECT_TRUE(files.writes().empty());
}

TEST_F(Form2View, CancelAndTheCloseBoxReachTheLogicAndWriteNothing) {
    const std::vector<std::pair<const char*, std::function<void(Form2&)>>> ways = {
        {"Cancel", [](Form2& f) { QTest::mouseClick(f.Command2, Qt::LeftButton); }},
        {"close box", [](Form2& f) { f.close(); }},
        {"Esc", [](Form2& f) { QTest::keyClick(&f, Qt::Key_Escape); }},
    };
    for (const auto& [way, close] : ways) {
        Form2 form2(preview);
        form2.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form2)) << way;
        close(form2);
        EXPECT_FALSE(form2.isVisible()) << way;
        EXPECT_EQ(form2.result(), QDialog::Rejected) << way;
    }
    EXPECT_FALSE(preview.saved());
    EXPECT_TRUE(files.writes().empty());
    EXPECT_TRUE(messages.shown().empty());
}

}  // namespace
}  // namespace tavlo::test
