// The Qt report of the dll.xml check (Form3) and progress window (Form4) as
// views: their controls, places and captions, and that their buttons reach
// the logic.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/text_rules.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/scripted_message_box.h"
#include "tests/window_logic/window_harness.h"
#include "ui/Form2.h"
#include "ui/Form3.h"
#include "ui/Form4.h"
#include "ui/ansi_text.h"
#include "ui/section_text_box.h"
#include "window_logic/check_report_window.h"
#include "window_logic/progress_window.h"
#include "window_logic/window_layout.h"

namespace tavlo::test {
namespace {

constexpr const char* kPath = "/fsx/dll.xml";
// Four lines, the second and the third with a fault.
constexpr const char* kDamaged =
    "<SimBase.Document Type=\"Launch\" version=\"1,0\">\r\n"
    "  <Descr>A & B</Descr>\r\n"
    "  </Launch.Addon>\r\n"
    "</SimBase.Document>\r\n";

QRect Pixels(const ControlPlace& p) {
    return QRect(p.left / 15, p.top / 15, p.width / 15, p.height / 15);
}

template <std::size_t N>
void ExpectPlacesAndCaptionsThatFit(QWidget& window, const std::array<ControlPlace, N>& places) {
    for (const ControlPlace& p : places) {
        const QString name = QString::fromLatin1(p.name.data(), static_cast<int>(p.name.size()));
        auto* control = window.findChild<QWidget*>(name);
        ASSERT_NE(control, nullptr) << p.name;
        EXPECT_EQ(control->geometry(), Pixels(p)) << p.name;
        EXPECT_FALSE(control->accessibleName().isEmpty()) << p.name;
        if (auto* button = qobject_cast<QPushButton*>(control)) {
            EXPECT_EQ(button->accessibleName(), button->text()) << p.name;
            EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()) + 8, button->width())
                << p.name;
            EXPECT_LE(button->fontMetrics().height(), button->height()) << p.name;
        }
    }
}

// The line (from 1) the text box's selection covers whole, or -1.
int SelectedLine(const QPlainTextEdit& box) {
    const QTextCursor cursor = box.textCursor();
    const QTextBlock block = box.document()->findBlock(cursor.selectionStart());
    const bool whole = cursor.selectionStart() == block.position() &&
                       cursor.selectionEnd() == block.position() + block.length() - 1;
    return whole ? block.blockNumber() + 1 : -1;
}

class Form3View : public ::testing::Test {
protected:
    MemoryFileSystem files;
    ScriptedMessageBox messages;
};

TEST_F(Form3View, ControlsStandAtTheirPlacesAndShowTheReport) {
    CheckReportWindow report(messages, files, kPath, kDamaged, kBaseXml);
    ASSERT_GE(report.problemLines().size(), 2u);
    Form3 form3(report);
    EXPECT_EQ(form3.objectName().toStdString(), "Form3");
    EXPECT_EQ(form3.windowTitle().toStdString(), std::string("Check DLL.XML - ") + kPath);
    EXPECT_TRUE(form3.isModal());
    EXPECT_EQ(form3.size(), QSize(TwipsToPixels(kForm3Width), TwipsToPixels(kForm3Height)));
    EXPECT_EQ(form3.minimumSize(), form3.maximumSize());
    ExpectPlacesAndCaptionsThatFit(form3, kForm3Places);
    EXPECT_EQ(form3.Command1->text().toStdString(), "Repair...");
    EXPECT_EQ(form3.Command2->text().toStdString(), "Restore Backup...");
    EXPECT_EQ(form3.Command3->text().toStdString(), "Close");

    ASSERT_EQ(form3.List1->count(), static_cast<int>(report.problemLines().size()));
    for (int i = 0; i < form3.List1->count(); ++i) {
        EXPECT_EQ(form3.List1->item(i)->text().toStdString(), report.problemLines()[i]);
    }
    EXPECT_EQ(form3.List1->currentRow(), 0);
    EXPECT_TRUE(form3.Text1->isReadOnly());
    EXPECT_EQ(FromTextBox(*form3.Text1), kDamaged);
    EXPECT_EQ(SelectedLine(*form3.Text1), report.problemLineNumbers()[0]);

    // A click on another problem shows its line.
    form3.List1->setCurrentRow(1);
    EXPECT_EQ(SelectedLine(*form3.Text1), report.problemLineNumbers()[1]);
    // No backup: nothing to restore.
    form3.show();
    EXPECT_FALSE(form3.Command2->isVisible());
    QTest::mouseClick(form3.Command3, Qt::LeftButton);
    EXPECT_FALSE(form3.isVisible());
}

// A NUL no longer ends what the report shows: its text box holds the whole
// file, each NUL as \0, a UTF-16 file as its characters, and the repair's
// change list quotes a name with a NUL whole.
TEST_F(Form3View, TheTextBoxShowsAFileWithNulsWhole) {
    using namespace std::string_literals;
    const std::string withNul =
        "<SimBase.Document>\r\n\t<Launch.Addon><Name>Al\0pha</Name><Path>a</Path>"
        "</Launch.Addon>\r\n</SimBase.Document>\r\n"s;
    std::string utf16 = "\xFF\xFE";
    for (const char c : std::string(kDamaged)) {
        utf16 += c;
        utf16 += '\0';
    }
    struct Case {
        const char* what;
        std::string bytes;
        std::string shown;
    };
    const Case cases[] = {
        {"a NUL in a name", withNul, Replace(withNul, "\0"s, "\\0")},
        {"UTF-16", utf16, kDamaged},
    };
    for (const Case& c : cases) {
        CheckReportWindow report(messages, files, kPath, c.bytes, kBaseXml);
        Form3 form3(report);
        EXPECT_EQ(FromTextBox(*form3.Text1), c.shown) << c.what;
        ASSERT_FALSE(report.problemLineNumbers().empty()) << c.what;
        EXPECT_EQ(SelectedLine(*form3.Text1), report.problemLineNumbers()[0]) << c.what;
        ASSERT_EQ(form3.List1->count(), static_cast<int>(report.problemLines().size()));
        for (int i = 0; i < form3.List1->count(); ++i) {
            EXPECT_EQ(form3.List1->item(i)->text().toStdString(), report.problemLines()[i]);
        }
    }

    CheckReportWindow report(messages, files, kPath, withNul, kBaseXml);
    Form3 form3(report);
    std::vector<std::string> changes;
    form3.runPreview = [&changes](Form2& form2) {
        for (int i = 0; i < form2.List1->count(); ++i) {
            changes.push_back(FromQString(form2.List1->item(i)->text()));
        }
        form2.Command2->click();
    };
    form3.Command1->click();
    EXPECT_THAT(changes, ::testing::Contains(::testing::AllOf(
                             ::testing::StartsWith("line 2: the block \"Al\\0pha\" could not be "
                                                   "recovered and is left out (line 2: "),
                             ::testing::EndsWith(")"))));
}

TEST_F(Form3View, RestoreBackupReachesTheLogic) {
    files.Put(std::string(kPath) + ".orig", kBaseXml);
    files.Put(kPath, kDamaged);
    CheckReportWindow report(messages, files, kPath, kDamaged, kBaseXml);
    Form3 form3(report);
    form3.show();
    ASSERT_TRUE(form3.Command2->isVisible());
    messages.Answer(MessageAnswer::Yes);
    QTest::mouseClick(form3.Command2, Qt::LeftButton);
    EXPECT_EQ(files.Get(kPath), kBaseXml);
    EXPECT_TRUE(report.wroteDllXml());
    EXPECT_FALSE(form3.isVisible());
}

// "Forget Trust Choice..." is on only for a warning of trust, and a click
// asks and removes the one line from the settings file beside dll.xml, after
// which the list no longer holds the warning.
TEST_F(Form3View, ForgetTrustChoiceReachesTheLogic) {
    const std::string dllXml =
        "<SimBase.Document>\r\n"
        "  <Launch.Addon>\r\n"
        "    <Name>Traffic</Name>\r\n"
        "    <Path>C:\\FSX\\Modules\\Traffic.dll</Path>\r\n"
        "  </Launch.Addon>\r\n"
        "</SimBase.Document>\r\n";
    const std::string cfg = "[Trusted]\r\nC:\\FSX\\Modules\\Traffic.dll.abcdef=-1\r\n[Main]\r\n";
    files.Put(kPath, dllXml);
    files.Put("/fsx/fsx.cfg", cfg);
    CheckReportWindow report(messages, files, kPath, dllXml, kBaseXml);
    Form3 form3(report);
    form3.show();
    EXPECT_EQ(form3.Command4->text().toStdString(), "Forget Trust Choice...");
    ASSERT_EQ(form3.List1->count(), 1);
    EXPECT_EQ(form3.List1->item(0)->text().toStdString(),
              "Warning: line 4: the simulator was told not to trust "
              "\"C:\\FSX\\Modules\\Traffic.dll\" (fsx.cfg, line 2) and will not load it");
    EXPECT_TRUE(form3.Command4->isEnabled());
    messages.Answer(MessageAnswer::Yes);
    QTest::mouseClick(form3.Command4, Qt::LeftButton);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_THAT(messages.shown()[0].text, ::testing::HasSubstr("C:\\FSX\\Modules\\Traffic.dll?"));
    EXPECT_EQ(files.Get("/fsx/fsx.cfg"), "[Trusted]\r\n[Main]\r\n");
    EXPECT_EQ(files.Get("/fsx/fsx.cfg.orig"), cfg);
    EXPECT_EQ(form3.List1->count(), 0);
    EXPECT_FALSE(form3.Command4->isEnabled());
    EXPECT_TRUE(form3.isVisible());

    // Another problem chosen: off.
    files.Put("/fsx/fsx.cfg", cfg);
    CheckReportWindow damaged(messages, files, kPath, kDamaged, kBaseXml);
    Form3 other(damaged);
    EXPECT_FALSE(other.Command4->isEnabled());
}

TEST(Form4View, ControlsStandAtTheirPlacesAndCancelReachesTheLogic) {
    std::atomic<bool> sawCancel{false};
    ProgressWindow progress("Writing extract files...", [&sawCancel](ProgressReport& report) {
        report.Step(1, 4);
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!report.Cancelled() && std::chrono::steady_clock::now() < limit) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        sawCancel = report.Cancelled();
    });
    Form4 form4(progress);
    bool looked = false;
    // Once the window is open: what it shows, then Cancel.
    std::function<void()> look = [&] {
        if (!form4.isVisible() || form4.ProgressBar1->value() != 250) {
            QTimer::singleShot(10, look);
            return;
        }
        looked = true;
        EXPECT_EQ(form4.windowTitle().toStdString(), "Tavlo");
        EXPECT_EQ(form4.size(), QSize(TwipsToPixels(kForm4Width), TwipsToPixels(kForm4Height)));
        ExpectPlacesAndCaptionsThatFit(form4, kForm4Places);
        EXPECT_EQ(form4.Label1->text().toStdString(), "Writing extract files...");
        EXPECT_EQ(form4.Command1->text().toStdString(), "Cancel");
        QTest::mouseClick(form4.Command1, Qt::LeftButton);
        EXPECT_FALSE(form4.Command1->isEnabled());
    };
    QTimer::singleShot(10, look);
    form4.Run();

    EXPECT_TRUE(looked);
    EXPECT_TRUE(progress.Finished());
    EXPECT_TRUE(progress.cancelled());
    EXPECT_TRUE(sawCancel);
    EXPECT_FALSE(form4.isVisible());
}

// What a screen reader hears: the label and the bar are named by what the
// work does; the bar's value in its range, and its description, say how far
// it is.
TEST(Form4View, AScreenReaderHearsWhatTheWorkDoesAndHowFarItIs) {
    const std::string activity = "Extracting the sections of /fsx/dll.xml...";
    std::atomic<bool> second{false};
    ProgressWindow progress(activity, [&second](ProgressReport& report) {
        report.Step(1, 4);
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!second && !report.Cancelled() && std::chrono::steady_clock::now() < limit) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        report.Step(3, 4);
        while (!report.Cancelled() && std::chrono::steady_clock::now() < limit) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    Form4 form4(progress);
    std::vector<std::string> heard;
    int last = -1;
    // What the bar says at each step it shows, then Cancel.
    std::function<void()> listen = [&] {
        const int value = form4.ProgressBar1->value();
        if (!form4.isVisible() || (value != 250 && value != 750) || value == last) {
            QTimer::singleShot(10, listen);
            return;
        }
        QAccessibleInterface* label = QAccessible::queryAccessibleInterface(form4.Label1);
        QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(form4.ProgressBar1);
        ASSERT_NE(label, nullptr);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(label->text(QAccessible::Name).toStdString(), activity);
        EXPECT_EQ(bar->role(), QAccessible::ProgressBar);
        EXPECT_EQ(bar->text(QAccessible::Name).toStdString(), activity);
        ASSERT_NE(bar->valueInterface(), nullptr);
        EXPECT_EQ(bar->valueInterface()->currentValue().toInt(), value);
        EXPECT_EQ(bar->valueInterface()->maximumValue().toInt(), 1000);
        last = value;
        EXPECT_EQ(bar->valueInterface()->minimumValue().toInt(), 0);
        EXPECT_EQ(bar->text(QAccessible::Value).toStdString(), std::to_string(value));
        const QString said = bar->text(QAccessible::Description);
        heard.push_back(said.toStdString());
        // The same words stand in the bar, and fit it.
        EXPECT_EQ(form4.ProgressBar1->text(), said);
        EXPECT_LE(form4.ProgressBar1->fontMetrics().horizontalAdvance(said),
                  form4.ProgressBar1->width() / 2);
        if (value == 250) {
            second = true;
            QTimer::singleShot(10, listen);
        } else {
            QTest::mouseClick(form4.Command1, Qt::LeftButton);
        }
    };
    QTimer::singleShot(10, listen);
    form4.Run();
    EXPECT_EQ(heard, (std::vector<std::string>{"25% (1 of 4)", "75% (3 of 4)"}));
    EXPECT_TRUE(progress.cancelled());
}

TEST(Form4View, AShortCommandOpensNoWindow) {
    int ran = 0;
    ProgressWindow progress("Reading", [&ran](ProgressReport& report) {
        report.Step(1, 1);
        ++ran;
    });
    Form4 form4(progress);
    bool opened = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] { opened = opened || form4.isVisible(); });
    watch.start(1);
    form4.Run();
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(opened);
    EXPECT_FALSE(form4.isVisible());
}

}  // namespace
}  // namespace tavlo::test
