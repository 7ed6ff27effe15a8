#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <set>

#include "tests/support/memory_file_system.h"
#include "tests/ui/form1_harness.h"
#include "ui/ansi_text.h"
#include "ui/form1_layout.h"
#include "ui/list_box.h"
#include "ui/marker_picture.h"
#include "ui/window_icon.h"

namespace tavlo::test {
namespace {

constexpr const char* kNoDllXml =
    "There was no DLL.XML file located where we expected one to be. The proper path for one "
    "will be listed in the main screen. You can save a new one to the above location using "
    "this tool.";
constexpr const char* kStartupError =
    "Error loading Tavlo. Please make sure base.xml exists in the main Tavlo folder.";
constexpr const char* kLocateError =
    "There was an error locating DLL.XML. Please browse to the DLL.XML file on your system.";

// A section as a user might have typed it: spaces, tabs and short lines.
constexpr const char* kAlphaFile =
    "  <Launch.Addon>\r\n"
    "\t <Name>Alpha</Name>\r\n"
    "\r\n"
    "  <Path>a.dll</Path>  \r\n"
    "</Launch.Addon>\r\n";
constexpr const char* kAlphaText =
    "\t<Launch.Addon>\r\n"
    "\t\t<Name>Alpha</Name>\r\n"
    "\t\t<Path>a.dll</Path>\r\n"
    "\t</Launch.Addon>\r\n";

class Form1Start : public ::testing::Test {
protected:
    Form1Harness h;
};

TEST_F(Form1Start, WithoutDllXmlShowsTheExpectedPathAndSaysSo) {
    h.WriteBaseXml();
    h.app.write("Alpha.section", kAlphaFile);
    Form1& form = h.Start();

    EXPECT_EQ(form.windowTitle().toStdString(), "Tavlo Version 1.0.6");
    EXPECT_EQ(form.DllXmlPath(), h.dllXmlPath());
    EXPECT_EQ(form.Label1->accessibleName().toStdString(), h.dllXmlPath());
    EXPECT_EQ(h.messages.texts(), std::vector<std::string>{kNoDllXml});
    EXPECT_FALSE(h.appData.exists("Microsoft/FSX/dll.xml.orig"));

    EXPECT_EQ(Items(*form.List1), std::vector<std::string>{"Alpha"});
    EXPECT_EQ(form.List1->ListIndex(), 0);
    EXPECT_EQ(
        form.Text1->toPlainText().toStdString(),
        "\t<Launch.Addon>\n\t\t<Name>Alpha</Name>\n\t\t<Path>a.dll</Path>\n\t</Launch.Addon>\n");
    EXPECT_FALSE(form.Image1->isHidden());
    EXPECT_TRUE(form.Image2->isHidden());
    EXPECT_EQ(form.baseTemplate(), kBaseXml);
}

TEST_F(Form1Start, MakesTheBackupOnceAndNeverReplacesIt) {
    h.WriteBaseXml();
    const std::string first = "<SimBase.Document>\r\n\t<Launch.Addon/>\r\n</SimBase.Document>\r\n";
    h.WriteDllXml(first);
    h.Start();
    EXPECT_TRUE(h.messages.texts().empty());
    EXPECT_EQ(h.appData.read("Microsoft/FSX/dll.xml.orig"), first);

    h.WriteDllXml("changed since\r\n");
    h.Start();
    EXPECT_EQ(h.appData.read("Microsoft/FSX/dll.xml.orig"), first);
    EXPECT_EQ(h.appData.read("Microsoft/FSX/dll.xml"), "changed since\r\n");
}

TEST_F(Form1Start, WithoutBaseXmlListsSectionsButSelectsNone) {
    h.WriteDllXml("x\r\n");
    h.app.write("Alpha.section", kAlphaFile);
    Form1& form = h.Start();

    EXPECT_EQ(h.messages.texts(), std::vector<std::string>{kStartupError});
    EXPECT_EQ(Items(*form.List1), std::vector<std::string>{"Alpha"});
    EXPECT_EQ(form.List1->ListIndex(), -1);
    EXPECT_TRUE(form.Text1->toPlainText().isEmpty());
    EXPECT_TRUE(form.baseTemplate().empty());
    EXPECT_EQ(form.sectionTable().count, 1);
}

TEST_F(Form1Start, WithNoSectionFilesStillReadsTheTemplate) {
    h.WriteDllXml("x\r\n");
    h.WriteBaseXml();
    h.app.write("notes.txt", "not a section");
    Form1& form = h.Start();

    EXPECT_TRUE(h.messages.texts().empty());
    EXPECT_EQ(form.List1->ListCount(), 0);
    EXPECT_EQ(form.List1->ListIndex(), -1);
    EXPECT_EQ(form.baseTemplate(), kBaseXml);
    EXPECT_FALSE(form.Command1->isEnabled());
    EXPECT_FALSE(form.Command5->isEnabled());
}

TEST_F(Form1Start, MoreThan101SectionFilesStopTheStart) {
    h.WriteDllXml("x\r\n");
    h.WriteBaseXml();
    for (int i = 0; i < 102; ++i) {
        h.app.write("s" + std::to_string(i) + ".section", Section("s" + std::to_string(i)));
    }
    Form1& form = h.Start();

    EXPECT_EQ(h.messages.texts(), std::vector<std::string>{kStartupError});
    EXPECT_EQ(form.List1->ListCount(), 102);
    EXPECT_EQ(form.sectionTable().count, 0);
    EXPECT_TRUE(form.baseTemplate().empty());
    EXPECT_EQ(form.List1->ListIndex(), -1);
}

TEST_F(Form1Start, AnUnreadableSectionFileStopsTheStart) {
    MemoryFileSystem memory;
    h.files = &memory;
    memory.Put(h.app.path() + "/a.section", Section("a"));
    memory.Put(h.app.path() + "/b.section", Section("b"));
    memory.Put(h.app.path() + "/base.xml", kBaseXml);
    memory.FailReadOf(h.app.path() + "/b.section");
    Form1& form = h.Start();

    EXPECT_EQ(h.messages.texts(), (std::vector<std::string>{kNoDllXml, kStartupError}));
    EXPECT_EQ(Items(*form.List1), std::vector<std::string>{"a"});
    EXPECT_TRUE(form.baseTemplate().empty());
}

TEST_F(Form1Start, AFailedBackupIsReportedAndStartUpGoesOn) {
    MemoryFileSystem memory;
    h.files = &memory;
    memory.Put(h.dllXmlPath(), "dll\r\n");
    memory.Put(h.app.path() + "/base.xml", kBaseXml);
    memory.Put(h.app.path() + "/a.section", Section("a"));
    memory.FailWriteOf(h.dllXmlPath() + ".orig");
    Form1& form = h.Start();

    EXPECT_EQ(h.messages.texts(), std::vector<std::string>{kLocateError});
    EXPECT_EQ(form.DllXmlPath(), h.dllXmlPath());
    EXPECT_EQ(form.List1->ListIndex(), 0);
    EXPECT_EQ(form.baseTemplate(), kBaseXml);
}

TEST_F(Form1Start, AFolderQueryThatFailsGivesThePathFromTheRoot) {
    h.WriteBaseXml();
    Form1& form = h.Start([](Form1Services& s) {
        s.specialFolder = [](std::int32_t, std::int32_t) { return std::string(); };
    });
    EXPECT_EQ(form.DllXmlPath(), "/Microsoft/FSX/dll.xml");
    EXPECT_EQ(h.messages.texts(), std::vector<std::string>{kNoDllXml});
}

class Form1Lists : public ::testing::Test {
protected:
    void SetUp() override {
        h.WriteDllXml("x\r\n");
        h.WriteBaseXml();
        h.app.write("Alpha.section", kAlphaFile);
        h.app.write("Beta.section", Section("Beta"));
        h.app.write("Gamma.extract", Section("Gamma"));
        form = &h.Start();
    }

    std::string Text1() const { return form->Text1->toPlainText().toStdString(); }

    Form1Harness h;
    Form1* form = nullptr;
};

TEST_F(Form1Lists, SelectingALibraryEntryShowsItsTextAndLeavesTheButtonsAlone) {
    const int beta = Items(*form->List1)[0] == "Beta" ? 0 : 1;
    form->List1->SetListIndex(beta);
    EXPECT_EQ(Text1(), "\t<Launch.Addon>\n\t\t<Name>Beta</Name>\n\t</Launch.Addon>\n");
    EXPECT_FALSE(form->Command1->isEnabled());
    EXPECT_FALSE(form->Command5->isEnabled());
    EXPECT_FALSE(form->Image1->isHidden());
}

TEST_F(Form1Lists, ArrowKeysMoveTheSelectionAndTheText) {
    form->List1->setFocus();
    form->List1->SetListIndex(0);
    const std::string first = Text1();
    QTest::keyClick(form->List1, Qt::Key_Down);
    EXPECT_EQ(form->List1->ListIndex(), 1);
    EXPECT_NE(Text1(), first);
    QTest::keyClick(form->List1, Qt::Key_Up);
    EXPECT_EQ(form->List1->ListIndex(), 0);
    EXPECT_EQ(Text1(), first);
}

TEST_F(Form1Lists, TheShownTextComesBackByteForByte) {
    const int alpha = Items(*form->List1)[0] == "Alpha" ? 0 : 1;
    form->List1->SetListIndex(alpha);
    // What the box gives back is what the library holds, CR LF and tabs included.
    EXPECT_EQ(FindSectionText(form->sectionTable(), "Alpha"), kAlphaText);
    EXPECT_EQ(FromTextBox(form->Text1->toPlainText()), kAlphaText);
}

TEST_F(Form1Lists, ABuildEntryWithoutASectionEmptiesTheTextAndAppliesTheRules) {
    form->List2->AddItem("Nowhere");
    EXPECT_FALSE(form->Command1->isEnabled());  // adding runs no Click
    form->List2->SetListIndex(0);
    EXPECT_TRUE(form->Text1->toPlainText().isEmpty());
    EXPECT_TRUE(form->Image1->isHidden());
    EXPECT_FALSE(form->Image2->isHidden());
    EXPECT_TRUE(form->Command1->isEnabled());
    EXPECT_TRUE(form->Command5->isEnabled());

    // Back to the library list: the marker moves, the buttons stay.
    form->List1->SetListIndex(1);
    EXPECT_FALSE(form->Image1->isHidden());
    EXPECT_TRUE(form->Image2->isHidden());
    EXPECT_TRUE(form->Command1->isEnabled());
}

TEST_F(Form1Lists, ClickingAnEntryWithTheMouseRunsItsClick) {
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    form->List2->AddItem("Nowhere");
    const QRect rect = form->List2->visualItemRect(form->List2->item(0));
    QTest::mouseClick(form->List2->viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_EQ(form->List2->ListIndex(), 0);
    EXPECT_TRUE(form->Image1->isHidden());
    EXPECT_TRUE(form->Command1->isEnabled());
}

TEST_F(Form1Lists, TheModeSwitchReloadsBothListsEveryTime) {
    form->List2->AddItem("Alpha");
    form->List2->SetListIndex(0);
    ASSERT_TRUE(form->Command5->isEnabled());

    form->Check1->click();
    EXPECT_TRUE(form->Check1->isChecked());
    EXPECT_EQ(Items(*form->List1), std::vector<std::string>{"Gamma"});
    EXPECT_EQ(form->List1->ListIndex(), 0);
    EXPECT_EQ(Text1(), "\t<Launch.Addon>\n\t\t<Name>Gamma</Name>\n\t</Launch.Addon>\n");
    EXPECT_EQ(form->List2->ListCount(), 0);
    EXPECT_EQ(form->Label2->text().toStdString(), "EXTRACT Files - Save/Add as needed.");
    EXPECT_FALSE(form->Command1->isEnabled());
    EXPECT_FALSE(form->Command5->isEnabled());

    // In extract mode "Save Configuration" stays off whatever the build list holds.
    form->List2->AddItem("Gamma");
    form->List2->SetListIndex(0);
    EXPECT_TRUE(form->Command1->isEnabled());
    EXPECT_FALSE(form->Command5->isEnabled());

    form->Check1->click();
    EXPECT_FALSE(form->Check1->isChecked());
    EXPECT_EQ(form->List1->ListCount(), 2);
    EXPECT_EQ(form->List2->ListCount(), 0);
    EXPECT_EQ(form->Label2->text().toStdString(), "SECTION Files - Add to the right.");
    EXPECT_TRUE(h.messages.texts().empty());
}

TEST_F(Form1Lists, SwitchingToAModeWithoutFilesKeepsTextAndMarkers) {
    std::filesystem::remove(h.app.file("Gamma.extract"));
    form->List2->AddItem("Beta");
    form->List2->SetListIndex(0);
    const std::string shown = Text1();

    form->Check1->click();
    EXPECT_EQ(form->List1->ListCount(), 0);
    EXPECT_EQ(form->List2->ListCount(), 0);
    EXPECT_EQ(Text1(), shown);
    EXPECT_FALSE(form->Image2->isHidden());
    EXPECT_FALSE(form->Command1->isEnabled());
    EXPECT_FALSE(form->Command5->isEnabled());
}

TEST_F(Form1Lists, AFailedScanDuringTheModeSwitchIsReported) {
    for (int i = 0; i < 102; ++i) {
        h.app.write("e" + std::to_string(i) + ".extract", Section("e"));
    }
    form->List2->AddItem("Alpha");
    form->List2->SetListIndex(0);
    form->Check1->click();

    ASSERT_EQ(h.messages.texts().size(), 1u);
    EXPECT_NE(h.messages.texts()[0].find("more than 101 EXTRACT files"), std::string::npos);
    EXPECT_EQ(form->List1->ListIndex(), -1);
    EXPECT_EQ(form->List2->ListCount(), 0);
    // The caption and the buttons keep their earlier state.
    EXPECT_EQ(form->Label2->text().toStdString(), "SECTION Files - Add to the right.");
    EXPECT_TRUE(form->Command1->isEnabled());
}

TEST(Form1Window, ControlsStandAtTheirPlacesAndCaptionsFit) {
    Form1Harness h;
    h.WriteBaseXml();
    h.WriteDllXml("x\r\n");
    Form1& form = h.Start();
    EXPECT_EQ(form.size(), QSize(632, 562));
    EXPECT_EQ(form.minimumSize(), form.maximumSize());

    for (const ControlPlace& p : kForm1Places) {
        const QString name = QString::fromLatin1(p.name.data(), static_cast<int>(p.name.size()));
        auto* control = form.findChild<QWidget*>(name);
        ASSERT_NE(control, nullptr) << p.name;
        EXPECT_EQ(control->geometry(), QRect(p.left / 15, p.top / 15, p.width / 15, p.height / 15))
            << p.name;
        EXPECT_FALSE(control->accessibleName().isEmpty()) << p.name;
        QString caption;
        int room = control->width();
        if (auto* button = qobject_cast<QPushButton*>(control)) {
            caption = button->text();
            // the button's frame, and some air beside a word
            room -= button->text().size() > 1 ? 8 : 4;
        } else if (auto* check = qobject_cast<QCheckBox*>(control)) {
            caption = check->text();
            room -= 20;  // the box itself
        } else if (auto* label = qobject_cast<QLabel*>(control); label && name != "Label1") {
            caption = label->text();
        }
        if (!caption.isEmpty()) {
            EXPECT_LE(control->fontMetrics().horizontalAdvance(caption), room) << p.name;
            EXPECT_LE(control->fontMetrics().height(), control->height()) << p.name;
            EXPECT_EQ(control->accessibleName(), caption) << p.name;
        }
    }
    EXPECT_EQ(form.Command6->parentWidget(), form.Frame1);
    EXPECT_EQ(form.Command7->parentWidget(), form.Frame1);
    EXPECT_EQ(form.Text1->accessibleName().toStdString(), "Section text");
    EXPECT_EQ(form.List1->accessibleName().toStdString(), "Library list");
    EXPECT_EQ(form.List2->accessibleName().toStdString(), "Build list");
    EXPECT_EQ(form.Image1->accessibleName().toStdString(), "Library list marker");
    EXPECT_EQ(form.Image2->accessibleName().toStdString(), "Build list marker");
    EXPECT_EQ(form.Label1->accessibleDescription().toStdString(), "DLL.XML path");
    EXPECT_EQ(form.Text1->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(form.Text1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(form.Text1->font().pointSizeF(), 9.75);
    EXPECT_TRUE(form.Text1->font().fixedPitch() || QFontInfo(form.Text1->font()).fixedPitch());
    EXPECT_TRUE(form.Command3->font().bold());
    EXPECT_EQ(form.Command3->font().pointSizeF(), 12.0);
    for (QPushButton* b : form.findChildren<QPushButton*>()) {
        EXPECT_FALSE(b->isDefault()) << b->objectName().toStdString();
        EXPECT_FALSE(b->autoDefault()) << b->objectName().toStdString();
    }
}

TEST(Form1Window, TabWalksTheControlsInTheirOrder) {
    Form1Harness h;
    h.WriteBaseXml();
    h.WriteDllXml("x\r\n");
    Form1& form = h.Start();
    form.Command1->setEnabled(true);
    form.Command5->setEnabled(true);
    std::vector<std::string> order;
    QWidget* w = form.Command1;
    for (std::size_t i = 0; i < kForm1TabOrder.size(); ++i) {
        order.push_back(w->objectName().toStdString());
        w = w->nextInFocusChain();
        while (w->focusPolicy() == Qt::NoFocus || !form.isAncestorOf(w) ||
               (w->parentWidget() && w->parentWidget()->inherits("QAbstractScrollArea") &&
                w->parentWidget() != &form && w->parentWidget() != form.Frame1)) {
            w = w->nextInFocusChain();
        }
    }
    EXPECT_EQ(order, std::vector<std::string>(kForm1TabOrder.begin(), kForm1TabOrder.end()));
}

TEST(MarkerPicture, IsABlackArrowOnSilver) {
    const QImage image = MarkerPicture();
    ASSERT_EQ(image.size(), QSize(30, 30));
    const QRgb black = qRgb(0, 0, 0);
    const QRgb silver = qRgb(192, 192, 192);
    int blackCount = 0;
    for (int y = 0; y < 30; ++y) {
        std::string row;
        for (int x = 0; x < 30; ++x) {
            const QRgb pixel = image.pixel(x, y);
            ASSERT_TRUE(pixel == black || pixel == silver);
            row += pixel == black ? '#' : '.';
            blackCount += pixel == black;
        }
        if (y == 0) {
            EXPECT_EQ(row, std::string(14, '.') + "##" + std::string(14, '.'));
        } else if (y == 7) {
            EXPECT_EQ(row, std::string(7, '.') + std::string(16, '#') + std::string(7, '.'));
        } else if (y == 14) {
            EXPECT_EQ(row, std::string(30, '#'));
        } else if (y >= 15) {
            EXPECT_EQ(row, std::string(8, '.') + std::string(14, '#') + std::string(8, '.')) << y;
        }
    }
    EXPECT_EQ(blackCount, 2 * (1 + 15) * 15 / 2 + 15 * 14);
}

TEST(MarkerPicture, SitsUnstretchedInsideItsBorderAboveEachList) {
    Form1Harness h;
    h.WriteBaseXml();
    h.WriteDllXml("x\r\n");
    Form1& form = h.Start();
    for (QLabel* image : {form.Image1, form.Image2}) {
        EXPECT_EQ(image->pixmap().size(), QSize(30, 30));
        EXPECT_FALSE(image->hasScaledContents());
        EXPECT_EQ(image->contentsRect().size(), QSize(30, 30));
    }
    EXPECT_NEAR(form.Image1->geometry().center().x(), form.List1->geometry().center().x(), 2);
    EXPECT_NEAR(form.Image2->geometry().center().x(), form.List2->geometry().center().x(), 2);
}

TEST(WindowIcon, IsARedAeroplaneIn16Colours) {
    const QImage icon = WindowIconImage();
    ASSERT_EQ(icon.size(), QSize(32, 32));
    std::set<QRgb> colours;
    int red = 0;
    int transparent = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const QRgb p = icon.pixel(x, y);
            if (qAlpha(p) == 0) {
                ++transparent;
                continue;
            }
            colours.insert(p);
            red += p == qRgb(255, 0, 0);
        }
    }
    EXPECT_LE(colours.size(), 16u);
    EXPECT_GT(red, 200);
    EXPECT_GT(transparent, 400);
    // Seen from above the aeroplane is left-right symmetric in outline.
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 16; ++x) {
            EXPECT_EQ(qAlpha(icon.pixel(x, y)), qAlpha(icon.pixel(31 - x, y))) << x << "," << y;
        }
    }
}

}  // namespace
}  // namespace tavlo::test
