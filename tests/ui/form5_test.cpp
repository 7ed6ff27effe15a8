// The Qt "What Changed..." window (Form5) and the main window's "Checkpoint"
// and "What Changed..." buttons: the controls at their places with names a
// screen reader can say, and a user's clicks through the window reaching its
// logic: a snapshot chosen, a change's lines, a restore, two files compared.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "tests/ui/form1_harness.h"
#include "ui/Form5.h"
#include "ui/ansi_text.h"
#include "ui/section_text_box.h"
#include "window_logic/snapshots.h"
#include "window_logic/what_changed_window.h"
#include "window_logic/window_layout.h"

namespace tavlo::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

const std::chrono::sys_seconds kNow = std::chrono::sys_days{std::chrono::year{2026} / 12 / 24} +
                                      std::chrono::hours{19} + std::chrono::minutes{38};

// The file now, against kSomeDllXml: Old's path changed, a block added.
constexpr const char* kNewer =
    "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n"
    "<SimBase.Document Type=\"Launch\" version=\"1,0\">\r\n"
    "\t<Launch.Addon>\r\n"
    "\t\t<Name>Old</Name>\r\n"
    "\t\t<Path>new.dll</Path>\r\n"
    "\t\t<Unknown x=\"1\">kept</Unknown>\r\n"
    "\t</Launch.Addon>\r\n"
    "\t<Launch.Addon>\r\n"
    "\t\t<Name>Added</Name>\r\n"
    "\t</Launch.Addon>\r\n"
    "</SimBase.Document>\r\n";

std::vector<std::string> Rows(const QListWidget& list) {
    std::vector<std::string> rows;
    for (int i = 0; i < list.count(); ++i) {
        rows.push_back(FromQString(list.item(i)->text()));
    }
    return rows;
}

void ClickRow(QListWidget& list, int row) {
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                      list.visualItemRect(list.item(row)).center());
}

// The main window over memory files, its clock at kNow, with a snapshot of
// kSomeDllXml an hour ago and kNewer in dll.xml.
class Form5View : public ::testing::Test {
protected:
    Form5View() {
        h.UseMemory();
        h.WriteBaseXml();
        h.WriteDllXml(kSomeDllXml);
        form = &h.StartForm([](WindowServices& s) { s.clock = [] { return kNow; }; });
        h.messages.clear();
        const LaunchFileHistory earlier{h.app.path(), [] { return kNow - std::chrono::hours{1}; }};
        KeepCheckpoint(h.memory, earlier, h.dllXmlPath(), "before installing X");
        h.memory.Put(h.dllXmlPath(), kNewer);
    }

    // Clicks "What Changed..." and plays the user in the window it opens.
    void OpenWhatChanged(const std::function<void(Form5&)>& user) {
        int opened = 0;
        form->runWhatChanged = [&](Form5& form5) {
            ++opened;
            EXPECT_TRUE(form5.isModal());
            EXPECT_EQ(form5.parentWidget(), form);
            form5.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&form5));
            user(form5);
        };
        QTest::mouseClick(form->Button("Command18"), Qt::LeftButton);
        EXPECT_EQ(opened, 1);
    }

    Form1Harness h;
    Form1* form = nullptr;
};

TEST_F(Form5View, ControlsStandAtTheirPlacesWithNamesAndCaptionsThatFit) {
    OpenWhatChanged([this](Form5& form5) {
        EXPECT_EQ(form5.size(), QSize(TwipsToPixels(kForm5Width), TwipsToPixels(kForm5Height)));
        EXPECT_EQ(FromQString(form5.windowTitle()), "What Changed - " + h.dllXmlPath());
        for (const ControlPlace& p : kForm5Places) {
            const QString name =
                QString::fromLatin1(p.name.data(), static_cast<int>(p.name.size()));
            auto* control = form5.findChild<QWidget*>(name);
            ASSERT_NE(control, nullptr) << p.name;
            EXPECT_EQ(control->geometry(),
                      QRect(p.left / 15, p.top / 15, p.width / 15, p.height / 15))
                << p.name;
            EXPECT_FALSE(control->accessibleName().isEmpty()) << p.name;
            QString caption;
            int room = control->width();
            if (auto* button = qobject_cast<QPushButton*>(control)) {
                caption = button->text();
                room -= 8;
            } else if (auto* label = qobject_cast<QLabel*>(control); label && name != "Label1") {
                caption = label->text();
            }
            if (!caption.isEmpty()) {
                EXPECT_LE(control->fontMetrics().horizontalAdvance(caption), room) << p.name;
                EXPECT_LE(control->fontMetrics().height(), control->height()) << p.name;
                EXPECT_EQ(control->accessibleName(), caption) << p.name;
            }
        }
        EXPECT_EQ(form5.List1->accessibleName().toStdString(), "Snapshots");
        EXPECT_EQ(form5.List2->accessibleName().toStdString(), "Changes since the snapshot");
        EXPECT_EQ(form5.Text1->accessibleName().toStdString(), "In the snapshot");
        EXPECT_EQ(form5.Text2->accessibleName().toStdString(), "In the file now");
        EXPECT_TRUE(form5.Text1->isReadOnly() && form5.Text2->isReadOnly());
        form5.Command3->click();
        EXPECT_EQ(form5.result(), QDialog::Rejected);
    });
}

TEST_F(Form5View, AUserChoosesAChangeRestoresAndComparesTwoFiles) {
    const std::string older = h.Join(h.app.path(), "older.xml");
    const std::string newer = h.Join(h.app.path(), "newer.xml");
    h.memory.Put(older, kNewer);
    h.memory.Put(newer, kSomeDllXml);
    OpenWhatChanged([&](Form5& form5) {
        EXPECT_THAT(Rows(*form5.List1),
                    ElementsAre("2026-12-24 18:38:00 UTC: before installing X"));
        EXPECT_EQ(form5.List1->currentRow(), 0);
        EXPECT_EQ(FromQString(form5.Label1->text()),
                  "Since the snapshot of 2026-12-24 18:38:00 UTC: 1 block added, 1 changed.");
        ASSERT_THAT(Rows(*form5.List2),
                    ElementsAre(HasSubstr("<Path> changed from \"old.dll\" to \"new.dll\""),
                                "The block \"Added\" was added."));

        // The second change: only the file now holds its lines.
        ClickRow(*form5.List2, 1);
        EXPECT_EQ(form5.List2->currentRow(), 1);
        EXPECT_EQ(FromTextBox(*form5.Text1), "");
        EXPECT_EQ(FromTextBox(*form5.Text2),
                  "\t<Launch.Addon>\r\n\t\t<Name>Added</Name>\r\n\t</Launch.Addon>");
        ClickRow(*form5.List2, 0);
        EXPECT_THAT(FromTextBox(*form5.Text1), HasSubstr("<Path>old.dll</Path>"));
        EXPECT_THAT(FromTextBox(*form5.Text2), HasSubstr("<Path>new.dll</Path>"));

        // "Restore This..." asks with what it changes and writes.
        ASSERT_TRUE(form5.Command1->isEnabled());
        h.messages.Answer(MessageAnswer::Yes);
        QTest::mouseClick(form5.Command1, Qt::LeftButton);
        EXPECT_EQ(h.Read(h.dllXmlPath()), kSomeDllXml);
        ASSERT_EQ(h.messages.texts().size(), 2u);
        EXPECT_THAT(h.messages.texts()[0], HasSubstr(": 1 block removed, 1 changed."));
        EXPECT_EQ(Rows(*form5.List1).size(), 2u);  // the file as it was, kept first
        EXPECT_EQ(form5.List2->count(), 0);

        // "Compare Files...": the two files the user chooses.
        h.dialogs.Choose(older);
        h.dialogs.Choose(newer);
        QTest::mouseClick(form5.Command2, Qt::LeftButton);
        EXPECT_EQ(h.dialogs.unusedAnswers(), 0u);
        EXPECT_EQ(FromQString(form5.Label1->text()),
                  "From " + older + " to " + newer + ": 1 block removed, 1 changed.");
        EXPECT_EQ(form5.List1->currentRow(), -1);
        EXPECT_FALSE(form5.Command1->isEnabled());
        EXPECT_EQ(form5.Label2->text().toStdString(), "In the first file");
        EXPECT_EQ(form5.Label3->text().toStdString(), "In the second file");
        EXPECT_EQ(form5.Text1->accessibleName().toStdString(), "In the first file");
        EXPECT_EQ(form5.List2->count(), 2);

        // Back to a snapshot.
        ClickRow(*form5.List1, 1);
        EXPECT_TRUE(form5.Command1->isEnabled());
        EXPECT_EQ(form5.Label2->text().toStdString(), "In the snapshot");
        QTest::keyClick(&form5, Qt::Key_Escape);  // as the close box
        EXPECT_FALSE(form5.isVisible());
    });
}

// "Checkpoint" asks for a note in a small modal question; Cancel keeps
// nothing, OK keeps the file with the note.
TEST_F(Form5View, CheckpointAsksForANote) {
    int asked = 0;
    bool accept = false;
    form->askText = [&](QInputDialog& question) {
        ++asked;
        EXPECT_TRUE(question.isModal());
        EXPECT_EQ(question.parentWidget(), form);
        EXPECT_EQ(question.windowTitle().toStdString(), "Checkpoint");
        EXPECT_THAT(question.labelText().toStdString(), HasSubstr("before installing X"));
        EXPECT_EQ(question.textValue(), QString());
        EXPECT_EQ(question.font(), form->font());
        question.setTextValue(QStringLiteral("after the update"));
        accept ? question.accept() : question.reject();
    };
    QTest::mouseClick(form->Button("Command17"), Qt::LeftButton);
    EXPECT_TRUE(h.messages.texts().empty());
    accept = true;
    QTest::mouseClick(form->Button("Command17"), Qt::LeftButton);
    EXPECT_EQ(asked, 2);
    ASSERT_EQ(h.messages.texts().size(), 1u);
    EXPECT_THAT(h.messages.texts()[0], HasSubstr("was kept in Tavlo's history as "));

    OpenWhatChanged([](Form5& form5) {
        EXPECT_THAT(Rows(*form5.List1),
                    ElementsAre("2026-12-24 19:38:00 UTC: after the update",
                                "2026-12-24 18:38:00 UTC: before installing X"));
        form5.Command3->click();
    });
}

}  // namespace
}  // namespace tavlo::test
