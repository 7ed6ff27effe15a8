// The Qt main window as a view: its controls, their places and captions, and
// that what the user does in a widget reaches the window logic and what the
// logic sets shows in the widgets. The behaviour itself is tested on the
// logic (tests/window_logic).

#include <gtest/gtest.h>

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <chrono>
#include <future>
#include <set>
#include <thread>

#include "tavlo/version_numbers.h"
#include "tests/ui/form1_harness.h"
#include "tests/window_logic/command_trace.h"
#include "ui/Form2.h"
#include "ui/Form3.h"
#include "ui/Form5.h"
#include "ui/ansi_text.h"
#include "ui/list_box.h"
#include "ui/marker_picture.h"
#include "ui/section_text_box.h"
#include "ui/window_icon.h"
#include "window_logic/preview_window.h"
#include "window_logic/window_layout.h"

namespace tavlo::test {
namespace {

// Every letter of the box's font is as wide as every other: the sections'
// columns line up whatever font the system gives.
void ExpectOneWidthForEveryLetter(const QPlainTextEdit& box) {
    const QFontMetrics metrics(box.font());
    EXPECT_EQ(metrics.horizontalAdvance(QStringLiteral("iiii")),
              metrics.horizontalAdvance(QStringLiteral("WWWW")))
        << box.font().family().toStdString();
    EXPECT_EQ(metrics.horizontalAdvance(QStringLiteral("....")),
              metrics.horizontalAdvance(QStringLiteral("MMMM")))
        << box.font().family().toStdString();
}

// The widgets show the logic's state, as the recording view does in the
// logic's own tests.
void ExpectTheFormShowsTheLogic(Form1& form) {
    MainWindow& logic = form.logic();
    EXPECT_EQ(form.windowTitle().toStdString(), logic.caption());
    EXPECT_EQ(FromQString(form.Label1->text()), logic.dllXmlPath());
    EXPECT_EQ(FromQString(form.Label1->accessibleName()), logic.dllXmlPath());
    EXPECT_EQ(FromTextBox(*form.Text1), logic.sectionText());
    EXPECT_EQ(form.Label2->text().toStdString(), logic.modeCaption());
    EXPECT_EQ(form.Check1->isChecked(), logic.extractMode());
    EXPECT_EQ(Items(*form.List1), logic.shownNames(WindowList::Library));
    EXPECT_EQ(form.List1->ListIndex(), logic.selection(WindowList::Library));
    EXPECT_EQ(Items(*form.List2), logic.shownNames(WindowList::Build));
    EXPECT_EQ(form.List2->ListIndex(), logic.selection(WindowList::Build));
    for (ListBox* list : {form.List1, form.List2}) {
        const int selected = list->ListIndex();
        EXPECT_EQ(list->selectedItems().size(), selected < 0 ? 0 : 1);
    }
    EXPECT_EQ(!form.Image1->isHidden(), logic.activeList() == WindowList::Library);
    EXPECT_EQ(!form.Image2->isHidden(), logic.activeList() == WindowList::Build);
    EXPECT_EQ(form.Button("Command1")->isEnabled(), logic.enabled(MainCommand::PreviewSave));
    EXPECT_EQ(form.Button("Command5")->isEnabled(), logic.enabled(MainCommand::SaveConfiguration));
    EXPECT_EQ(form.Button("Command16")->text().toStdString(),
              logic.commandCaption(MainCommand::DisableOrEnable));
    std::vector<std::string> launchFiles;
    for (int i = 0; i < form.Combo1->count(); ++i) {
        launchFiles.push_back(FromQString(form.Combo1->itemText(i)));
    }
    std::vector<std::string> held;
    for (const LaunchFileEntry& entry : logic.launchFiles()) {
        held.push_back(entry.shown);
    }
    EXPECT_EQ(launchFiles, held);
    EXPECT_EQ(form.Combo1->currentIndex(), logic.launchFileChoice());
}

// A Form1 over Alpha, Beta and the extract file Gamma, in memory.
class Form1View : public ::testing::Test {
protected:
    void SetUp() override {
        h.UseMemory();
        h.WriteDllXml(kSomeDllXml);
        h.WriteBaseXml();
        for (const char* name : {"Alpha", "Beta"}) {
            h.WriteApp(std::string(name) + ".section", Section(name));
        }
        h.WriteApp("Gamma.extract", Section("Gamma"));
        form = &h.StartForm();
        ASSERT_TRUE(h.messages.texts().empty());
    }

    std::string Text1() const { return FromTextBox(*form->Text1); }
    void Show() {
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    }

    Form1Harness h;
    Form1* form = nullptr;
};

TEST_F(Form1View, ShowsWhatTheLogicSetsAtStart) {
    EXPECT_EQ(form->windowTitle().toStdString(), "Tavlo Version " TAVLO_VERSION_TEXT);
    EXPECT_EQ(FromQString(form->Label1->text()), h.dllXmlPath());
    EXPECT_EQ(Items(*form->List1), (Names{"Alpha", "Beta"}));
    EXPECT_EQ(form->Text1->toPlainText().toStdString(),
              "\t<Launch.Addon>\n\t\t<Name>Alpha</Name>\n\t\t<Path>Alpha.dll</Path>\n"
              "\t</Launch.Addon>\n");
    EXPECT_FALSE(form->Button("Command1")->isEnabled());
    ExpectTheFormShowsTheLogic(*form);
}

TEST_F(Form1View, ShowsWhatTheLogicSetsLater) {
    form->logic().LibrarySelected(1);
    form->logic().MoveToBuildList();
    EXPECT_EQ(Items(*form->List2), Names{"Beta"});
    EXPECT_TRUE(form->Image1->isHidden());
    EXPECT_FALSE(form->Image2->isHidden());
    EXPECT_TRUE(form->Button("Command1")->isEnabled());
    ExpectTheFormShowsTheLogic(*form);

    form->logic().MoveUp();  // nothing above: no change
    form->logic().Select(WindowList::Build, -1);
    EXPECT_TRUE(form->List2->selectedItems().isEmpty());
    ExpectTheFormShowsTheLogic(*form);

    form->logic().ExtractModeClicked(true);
    EXPECT_TRUE(form->Check1->isChecked());
    EXPECT_EQ(form->Label2->text().toStdString(), kExtractModeCaption);
    EXPECT_EQ(Items(*form->List1), Names{"Gamma"});
    EXPECT_TRUE(form->List2->ListCount() == 0);
    ExpectTheFormShowsTheLogic(*form);

    h.dialogs.Choose("/elsewhere/dll.xml");
    form->logic().Browse();
    EXPECT_EQ(form->Label1->text().toStdString(), "/elsewhere/dll.xml");
    ExpectTheFormShowsTheLogic(*form);
}

TEST_F(Form1View, ArrowKeysInTheListReachTheLogic) {
    Show();
    form->List1->setFocus();
    QTest::keyClick(form->List1, Qt::Key_Down);
    EXPECT_EQ(form->logic().selection(WindowList::Library), 1);
    EXPECT_EQ(Text1(), Section("Beta"));
    ExpectTheFormShowsTheLogic(*form);
    QTest::keyClick(form->List1, Qt::Key_Up);
    EXPECT_EQ(form->logic().selection(WindowList::Library), 0);
    EXPECT_EQ(Text1(), Section("Alpha"));
    ExpectTheFormShowsTheLogic(*form);
}

TEST_F(Form1View, MouseClicksAndDoubleClicksReachTheLogic) {
    Show();
    const auto at = [](ListBox* list, int i) {
        return list->visualItemRect(list->item(i)).center();
    };
    QTest::mouseClick(form->List1->viewport(), Qt::LeftButton, {}, at(form->List1, 1));
    EXPECT_EQ(form->logic().selection(WindowList::Library), 1);
    EXPECT_EQ(Text1(), Section("Beta"));

    // As a user does it: a click, then the second press.
    QTest::mouseClick(form->List1->viewport(), Qt::LeftButton, {}, at(form->List1, 0));
    QTest::mouseDClick(form->List1->viewport(), Qt::LeftButton, {}, at(form->List1, 0));
    EXPECT_EQ(form->logic().names(WindowList::Build), Names{"Alpha"});
    ExpectTheFormShowsTheLogic(*form);

    QTest::mouseClick(form->Button("Command3"), Qt::LeftButton);  // Beta, the first entry now
    ASSERT_EQ(form->logic().names(WindowList::Build), (Names{"Alpha", "Beta"}));
    QTest::mouseClick(form->List2->viewport(), Qt::LeftButton, {}, at(form->List2, 0));
    EXPECT_EQ(form->logic().selection(WindowList::Build), 0);
    EXPECT_EQ(form->logic().activeList(), WindowList::Build);
    ExpectTheFormShowsTheLogic(*form);

    QTest::mouseClick(form->Check1, Qt::LeftButton);
    EXPECT_TRUE(form->logic().extractMode());
    ExpectTheFormShowsTheLogic(*form);
}

// What the user types reaches the logic before the next command runs.
// The launch files' list shows the logic's entries; a choice with the
// keyboard reaches the logic, which opens that file.
TEST(Form1LaunchFiles, TheListShowsTheFilesAndAChoiceReachesTheLogic) {
    Form1Harness h;
    h.UseMemory();
    h.WriteBaseXml();
    h.WriteDllXml(kSomeDllXml);
    const std::string p3d = h.Join(h.appData.path(), "Prepar3D v5/dll.xml");
    const std::string msfs = h.Join(h.appData.path(), "MSFS/exe.xml");
    h.memory.Put(p3d, kSomeDllXml);
    h.memory.Put(msfs, kSomeDllXml);
    // The search ends when the test lets it.
    std::promise<void> release;
    Form1& form = h.StartForm([&](WindowServices& s) {
        s.findLaunchFiles = [fsx = h.dllXmlPath(), p3d, msfs,
                             released = release.get_future().share()] {
            released.wait_for(std::chrono::seconds(20));
            return std::vector<FoundLaunchFile>{
                {"FSX", LaunchFileKind::DllXml, fsx, ""},
                {"Prepar3D v5", LaunchFileKind::DllXml, p3d, ""},
                {"MSFS 2020 (Steam)", LaunchFileKind::ExeXml, msfs, ""}};
        };
    });
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.Combo1->count(), 0);
    release.set_value();
    ASSERT_TRUE(QTest::qWaitFor([&form] { return form.Combo1->count() == 3; }, 20000));
    EXPECT_EQ(form.Combo1->itemText(1).toStdString(), "Prepar3D v5 \u2014 dll.xml");
    EXPECT_EQ(form.Combo1->currentIndex(), 0);
    ExpectTheFormShowsTheLogic(form);

    form.Combo1->setFocus();
    QTest::keyClick(form.Combo1, Qt::Key_Down);
    EXPECT_EQ(form.logic().dllXmlPath(), p3d);
    EXPECT_EQ(FromQString(form.Label1->text()), p3d);
    EXPECT_EQ(h.Read(p3d + ".orig"), kSomeDllXml);
    ExpectTheFormShowsTheLogic(form);

    // A choice from the logic (Browse) shows without reporting back.
    h.dialogs.Choose("/elsewhere/dll.xml");
    form.logic().Browse();
    EXPECT_EQ(form.Combo1->count(), 4);
    EXPECT_EQ(form.Combo1->currentText().toStdString(), "/elsewhere/dll.xml");
    EXPECT_EQ(form.logic().dllXmlPath(), "/elsewhere/dll.xml");
    ExpectTheFormShowsTheLogic(form);

    // Up from the browsed file: the one above it.
    QTest::keyClick(form.Combo1, Qt::Key_Up);
    EXPECT_EQ(form.logic().dllXmlPath(), msfs);
    EXPECT_EQ(form.Combo1->currentIndex(), 2);
    ExpectTheFormShowsTheLogic(form);
    EXPECT_TRUE(h.messages.texts().empty());

    // A screen reader hears the list by its label.
    EXPECT_EQ(form.Label4->buddy(), form.Combo1);
    EXPECT_EQ(form.Label4->text().toStdString(), "Launch file:");
    EXPECT_EQ(form.Combo1->accessibleName().toStdString(), "Launch file:");
}

// Work posted from another thread runs on the window's thread, once its
// events are handled; work posted to a window that has gone never runs.
TEST(Form1PostToWindow, PostedWorkRunsOnTheWindowsThread) {
    Form1Harness h;
    h.UseMemory();
    h.WriteBaseXml();
    h.WriteDllXml(kSomeDllXml);
    Form1& form = h.StartForm();
    // Both written on the thread the work runs on.
    bool ran = false;
    std::thread::id ranOn;
    std::thread([&] {
        form.PostToWindow([&] {
            ranOn = std::this_thread::get_id();
            ran = true;
        });
    }).join();
    EXPECT_FALSE(ran);
    ASSERT_TRUE(QTest::qWaitFor([&ran] { return ran; }, 20000));
    EXPECT_EQ(ranOn, std::this_thread::get_id());

    bool lateRan = false;
    std::thread([&] { form.PostToWindow([&lateRan] { lateRan = true; }); }).join();
    h.form.reset();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(lateRan);
}

TEST_F(Form1View, AnEditOfTheTextBoxReachesTheLogicBeforeACommand) {
    Show();
    form->Text1->setPlainText(QStringLiteral("<Name>Typed</Name>"));
    form->Text1->moveCursor(QTextCursor::End);
    QTest::keyClick(form->Text1, Qt::Key_Return);
    QTest::keyClicks(form->Text1, "caf");
    form->Text1->insertPlainText(QString::fromUtf8("\u00e9"));
    QTest::mouseClick(form->Button("Command2"), Qt::LeftButton);

    EXPECT_EQ(h.messages.texts(), std::vector<std::string>{"Section Saved!"});
    EXPECT_EQ(h.memory.Get(h.AppFile("Typed.section")), "<Name>Typed</Name>\r\ncaf\xE9\r\n");
    EXPECT_EQ(form->logic().sectionText(), "<Name>Typed</Name>\r\ncaf\xE9");
}

TEST_F(Form1View, EveryButtonReachesItsCommand) {
    // Two of them, by what they do to the window; the others forward the same way.
    form->Button("Command3")->click();
    EXPECT_EQ(form->logic().names(WindowList::Build), Names{"Alpha"});
    form->Button("Command4")->click();
    EXPECT_EQ(form->logic().names(WindowList::Library), (Names{"Beta", "Alpha"}));
    ExpectTheFormShowsTheLogic(*form);
}

// Each button, found by its control's name and clicked as a user does,
// leaves what its own row's member leaves on the logic alone; as no two rows
// leave the same, a button wired to another row's command fails here.
TEST(Form1Buttons, EachButtonRunsItsOwnRowsCommand) {
    std::vector<std::vector<std::string>> clicks;
    std::vector<std::string> controls;
    for (const MainCommandRow& row : kMainCommands) {
        const std::string control(row.control);
        SCOPED_TRACE(control);
        Form1Harness h;
        h.UseMemory();
        h.WriteBaseXml();
        h.WriteDllXml(kSomeDllXml);
        for (const char* name : kEveryCommandSections) {
            h.WriteApp(std::string(name) + ".section", Section(name));
        }
        const std::vector<std::string> member = MemberTrace(row, h.services());
        // The button runs on the files as the member found them.
        for (const char* name : kEveryCommandSections) {
            h.WriteApp(std::string(name) + ".section", Section(name));
        }

        EveryCommandDoubles doubles;
        Form1& form = h.StartForm([&doubles](WindowServices& s) { doubles.Into(s); });
        CommandTrace::Windows windows;
        form.runPreview = [&windows](Form2&) { ++windows.previews; };
        form.runCheckReport = [&windows](Form3&) { ++windows.checkReports; };
        form.runWhatChanged = [&windows](Form5&) { ++windows.whatChanged; };
        form.askText = [&windows](QInputDialog& question) {
            ++windows.textQuestions;
            question.reject();
        };
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        PrepareEveryCommand(form.logic());
        auto* button = form.findChild<QPushButton*>(QString::fromStdString(control));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button, form.ButtonOf(row.command));
        EXPECT_EQ(button->text().toStdString(), row.caption);
        ASSERT_TRUE(button->isVisible() && button->isEnabled());

        const CommandTrace trace(doubles.messages, doubles.dialogs, doubles.shell);
        QTest::mouseClick(button, Qt::LeftButton);
        windows.closed = !form.isVisible();
        clicks.push_back(trace.Lines(form.logic(), windows));
        EXPECT_EQ(clicks.back(), member);
        controls.push_back(control);
    }
    ExpectAllDifferent(clicks, controls);
}

TEST_F(Form1View, PreviewSaveOpensForm2OverThePreview) {
    form->Button("Command3")->click();
    int previews = 0;
    form->runPreview = [&](Form2& form2) {
        ++previews;
        EXPECT_TRUE(form2.isModal());
        EXPECT_EQ(form2.parentWidget(), form);
        EXPECT_EQ(form2.logic().dllXmlPath(), h.dllXmlPath());
        EXPECT_EQ(FromTextBox(*form2.Text1), form2.logic().text());
        h.messages.Answer(MessageAnswer::Yes);
        form2.Command1->click();
    };
    form->Button("Command1")->click();
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(h.messages.texts(),
              (std::vector<std::string>{"Saving changes the current DLL.XML: 1 block added, 1 "
                                        "removed. Are you sure you want to save a new DLL.XML "
                                        "file?",
                                        "DLL.XML file saved!"}));
    EXPECT_NE(h.memory.Get(h.dllXmlPath()).find(Section("Alpha")), std::string::npos);
}

TEST_F(Form1View, ExitClosesTheWindow) {
    Show();
    form->Button("Command11")->click();
    EXPECT_FALSE(form->isVisible());
}

// A turned-off entry reads "name (off)" in the build list, to the eye and to
// a screen reader, and the button that turns it on says so.
TEST(Form1Disable, TheBuildListAndTheButtonShowTheEntrysState) {
    Form1Harness h;
    h.UseMemory();
    h.WriteBaseXml();
    h.WriteDllXml(kSomeDllXml);
    const std::string off =
        "\t<Launch.Addon>\r\n\t\t<Name>Off</Name>\r\n\t\t<Disabled>True</Disabled>\r\n"
        "\t</Launch.Addon>\r\n";
    h.WriteApp("Off.section", off);
    Form1& form = h.StartForm();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QTest::mouseClick(form.Button("Command3"), Qt::LeftButton);

    EXPECT_EQ(Items(*form.List2), Names{"Off (off)"});
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(form.List2);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->childCount(), 1);
    EXPECT_EQ(list->child(0)->text(QAccessible::Name).toStdString(), "Off (off)");
    QPushButton* button = form.Button("Command16");
    EXPECT_EQ(button->text().toStdString(), "Enable");
    EXPECT_EQ(button->accessibleName().toStdString(), "Enable");
    ExpectTheFormShowsTheLogic(form);

    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(h.Read(h.AppFile("Off.section")),
              "\t<Launch.Addon>\r\n\t\t<Name>Off</Name>\r\n\t\t<Disabled>False</Disabled>\r\n"
              "\t</Launch.Addon>\r\n");
    EXPECT_EQ(Items(*form.List2), Names{"Off"});
    EXPECT_EQ(list->child(0)->text(QAccessible::Name).toStdString(), "Off");
    EXPECT_EQ(button->text().toStdString(), "Disable");
    ExpectTheFormShowsTheLogic(form);
}

TEST(Form1Window, ControlsStandAtTheirPlacesAndCaptionsFit) {
    Form1Harness h;
    h.UseMemory();
    h.WriteBaseXml();
    h.WriteDllXml(kSomeDllXml);
    Form1& form = h.StartForm();
    EXPECT_EQ(form.size(), QSize(632, 601));
    EXPECT_EQ(form.size(), QSize(TwipsToPixels(kForm1Width), TwipsToPixels(kForm1Height)));
    EXPECT_EQ(form.minimumSize(), form.maximumSize());

    std::set<std::string> placed;
    for (const ControlPlace& p : kForm1Places) {
        const QString name = QString::fromLatin1(p.name.data(), static_cast<int>(p.name.size()));
        auto* control = form.findChild<QWidget*>(name);
        ASSERT_NE(control, nullptr) << p.name;
        placed.insert(std::string(p.name));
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
    // Every button has its place, "Check DLL.XML" among them.
    for (QPushButton* button : form.findChildren<QPushButton*>()) {
        EXPECT_TRUE(placed.count(button->objectName().toStdString()))
            << button->objectName().toStdString();
    }
    EXPECT_EQ(form.Button("Command15")->text().toStdString(), "Check DLL.XML");
    EXPECT_GE(form.Button("Command15")->geometry().top(),
              form.Button("Command13")->geometry().bottom());
    EXPECT_GE(form.Button("Command11")->geometry().top(),
              form.Button("Command15")->geometry().bottom());
    EXPECT_LE(form.Button("Command11")->geometry().bottom(), form.height());
    EXPECT_EQ(form.Button("Command6")->parentWidget(), form.Frame1);
    EXPECT_EQ(form.Button("Command7")->parentWidget(), form.Frame1);
    EXPECT_EQ(form.Text1->accessibleName().toStdString(), "Section text");
    EXPECT_EQ(form.List1->accessibleName().toStdString(), "Library list");
    EXPECT_EQ(form.List2->accessibleName().toStdString(), "Build list");
    EXPECT_EQ(form.Image1->accessibleName().toStdString(), "Library list marker");
    EXPECT_EQ(form.Image2->accessibleName().toStdString(), "Build list marker");
    EXPECT_EQ(form.Label1->accessibleDescription().toStdString(), "DLL.XML path");
    EXPECT_EQ(form.Text1->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(form.Text1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(form.Text1->font().pointSizeF(), 9.75);
    ExpectOneWidthForEveryLetter(*form.Text1);
    EXPECT_TRUE(form.Button("Command3")->font().bold());
    EXPECT_EQ(form.Button("Command3")->font().pointSizeF(), 12.0);
    for (QPushButton* b : form.findChildren<QPushButton*>()) {
        EXPECT_FALSE(b->isDefault()) << b->objectName().toStdString();
        EXPECT_FALSE(b->autoDefault()) << b->objectName().toStdString();
    }
    EXPECT_FALSE(form.windowIcon().isNull());
    EXPECT_EQ(form.windowIcon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32),
              WindowIconImage().convertToFormat(QImage::Format_ARGB32));
}

TEST(Form1Window, TabWalksTheControlsInTheirOrder) {
    Form1Harness h;
    h.UseMemory();
    h.WriteBaseXml();
    h.WriteDllXml(kSomeDllXml);
    Form1& form = h.StartForm();
    form.Button("Command1")->setEnabled(true);
    form.Button("Command5")->setEnabled(true);
    std::vector<std::string> order;
    QWidget* w = form.Button("Command1");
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
    h.UseMemory();
    h.WriteBaseXml();
    h.WriteDllXml(kSomeDllXml);
    Form1& form = h.StartForm();
    for (QLabel* image : {form.Image1, form.Image2}) {
        EXPECT_EQ(image->pixmap().size(), QSize(30, 30));
        EXPECT_FALSE(image->hasScaledContents());
        EXPECT_EQ(image->contentsRect().size(), QSize(30, 30));
        EXPECT_EQ(image->pixmap().toImage().convertToFormat(QImage::Format_RGB32),
                  MarkerPicture().convertToFormat(QImage::Format_RGB32));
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
