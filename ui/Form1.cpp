#include "ui/Form1.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QIcon>
#include <QInputDialog>
#include <QLabel>
#include <QMetaObject>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>

#include "ui/Form2.h"
#include "ui/Form3.h"
#include "ui/Form4.h"
#include "ui/Form5.h"
#include "ui/ansi_text.h"
#include "ui/control_places.h"
#include "ui/fonts.h"
#include "ui/list_box.h"
#include "ui/marker_picture.h"
#include "ui/section_text_box.h"
#include "ui/window_icon.h"
#include "window_logic/main_window_captions.h"
#include "window_logic/what_changed_window.h"
#include "window_logic/window_layout.h"

namespace tavlo {
namespace {

constexpr int kButtonMargin = 8;     // the button's frame and some air
constexpr int kCheckBoxMargin = 20;  // the box and its gap

template <typename W>
W* Named(W* widget, const char* name, const QString& accessibleName) {
    return NamedControl(widget, name, accessibleName, kForm1Places);
}

}  // namespace

Form1::Form1(WindowServices services, QWidget* parent)
    : QWidget(parent), logic_(std::make_unique<MainWindow>(*this, std::move(services))) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Form1"));
    setWindowIcon(WindowIcon());
    setFont(DialogFont());
    // Fixed single border: no resizing, no maximise button.
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(TwipsToPixels(kForm1Width), TwipsToPixels(kForm1Height));
    createControls();
    createLists();
    createButtons();
    fitCaptionFont();
    connectEvents();
}

Form1::~Form1() = default;

// The window was laid out for the 8 pt Windows dialog font. Where the
// platform's font at 8 pt is wider, step it down until every caption fits its
// control again. Widths grow with the point size, so the steps start where
// the widest caption, measured once, would just fit.
void Form1::fitCaptionFont() {
    struct Caption {
        QString text;
        int room;    // pixels
        int height;  // pixels; 0 when the control's height leaves room enough
    };
    std::vector<Caption> captions;
    for (const auto* button : findChildren<QPushButton*>()) {
        if (!Holds(kForm1ArrowButtons, button->objectName().toStdString())) {
            captions.push_back({button->text(), button->width() - kButtonMargin, 0});
        }
    }
    captions.push_back({Check1->text(), Check1->width() - kCheckBoxMargin, 0});
    for (const QLabel* label : {Label2, Label3, Label4}) {
        captions.push_back({label->text(), label->width(), label->height()});
    }
    const auto fits = [&captions](const QFont& font) {
        const QFontMetrics metrics(font);
        for (const Caption& c : captions) {
            if (metrics.horizontalAdvance(c.text) > c.room ||
                (c.height > 0 && metrics.height() > c.height)) {
                return false;
            }
        }
        return true;
    };

    QFont font = DialogFont();
    const double designed = font.pointSizeF();
    double scale = 1.0;
    const QFontMetricsF metrics(font);
    for (const Caption& c : captions) {
        const double width = metrics.horizontalAdvance(c.text);
        if (width > 0) {
            scale = std::min(scale, c.room / width);
        }
    }
    // One step above the guess, as the widths do not scale exactly.
    const double first = std::min(designed, std::ceil(designed * scale * 4.0) / 4.0 + 0.25);
    for (double size = first; size >= 6.0; size -= 0.25) {
        font.setPointSizeF(size);
        if (fits(font)) {
            break;
        }
    }
    setFont(font);
}

void Form1::createControls() {
    Label1 = Named(new QLabel(this), "Label1", QStringLiteral("Label1"));
    Label1->setAccessibleDescription(QStringLiteral("DLL.XML path"));
    Label1->setTextFormat(Qt::PlainText);
    Label1->setFrameStyle(QFrame::Box | QFrame::Plain);
    Label1->setLineWidth(1);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    Text1 = Named(new QPlainTextEdit(this), "Text1", QStringLiteral("Section text"));
    SetUpSectionTextBox(*Text1);

    const QPixmap marker = QPixmap::fromImage(MarkerPicture());
    for (QLabel** image : {&Image1, &Image2}) {
        const bool first = image == &Image1;
        *image = Named(
            new QLabel(this), first ? "Image1" : "Image2",
            first ? QStringLiteral("Library list marker") : QStringLiteral("Build list marker"));
        (*image)->setFrameStyle(QFrame::Box | QFrame::Plain);
        (*image)->setLineWidth(1);
        (*image)->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        (*image)->setScaledContents(false);
        (*image)->setPixmap(marker);
    }
    Image2->hide();

    // The caption under the library list is the logic's; it starts with the
    // longest it shows, so the font fits both.
    Label2 = Named(new QLabel(QString::fromLatin1(kExtractModeCaption), this), "Label2", QString());
    const QString buildList = QString::fromLatin1(kBuildListCaption);
    Label3 = Named(new QLabel(buildList, this), "Label3", buildList);
    for (QLabel* label : {Label2, Label3}) {
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    }

    const QString arrange = QString::fromLatin1(kArrangeFrameCaption);
    Frame1 = Named(new QGroupBox(arrange, this), "Frame1", arrange);

    const QString listExtracted = QString::fromLatin1(kExtractModeBoxCaption);
    Check1 = Named(new QCheckBox(listExtracted, this), "Check1", listExtracted);
    Check1->setChecked(false);

    // The launch files found; a screen reader names the list by its label.
    const QString launchFile = QString::fromLatin1(kLaunchFileCaption);
    Label4 = Named(new QLabel(launchFile, this), "Label4", launchFile);
    Label4->setTextFormat(Qt::PlainText);
    Label4->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Combo1 = Named(new QComboBox(this), "Combo1", launchFile);
    Combo1->setEditable(false);
    Combo1->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    Label4->setBuddy(Combo1);
}

void Form1::createLists() {
    List1 = Named(new ListBox(this), "List1", QStringLiteral("Library list"));
    List2 = Named(new ListBox(this), "List2", QStringLiteral("Build list"));
}

void Form1::createButtons() {
    const QFont arrows = ArrowButtonFont();
    for (const MainCommandRow& row : kMainCommands) {
        const QString caption = QString::fromLatin1(row.caption);
        QWidget* parent =
            Holds(kFrame1Controls, row.control) ? static_cast<QWidget*>(Frame1) : this;
        const std::string name(row.control);
        QPushButton* button = Named(new QPushButton(caption, parent), name.c_str(), caption);
        SetUpButton(*button);
        if (Holds(kForm1ArrowButtons, row.control)) {
            button->setFont(arrows);
        }
        button->setEnabled(logic_->enabled(row.command));
        buttons_[RowIndex(row.command)] = button;
    }
    SetTabOrder(*this, kForm1TabOrder);
}

QPushButton* Form1::Button(std::string_view control) const {
    const MainCommandRow* row = FindMainCommand(control);
    return row ? ButtonOf(row->command) : nullptr;
}

void Form1::connectEvents() {
    List1->onSelect = [this](int row) { List1_Click(row); };
    List2->onSelect = [this](int row) { List2_Click(row); };
    List1->onDblClick = [this] { List1_DblClick(); };
    List2->onDblClick = [this] { List2_DblClick(); };
    connect(Check1, &QCheckBox::clicked, this, &Form1::Check1_Click);
    connect(Text1, &QPlainTextEdit::textChanged, this, &Form1::Text1_Change);
    // Only the user's choices: the logic's own changes of the list run none.
    connect(Combo1, &QComboBox::activated, this, &Form1::Combo1_Click);
    for (const MainCommandRow& row : kMainCommands) {
        connect(ButtonOf(row.command), &QPushButton::clicked, this,
                [this, &row] { Command_Click(row); });
    }
}

void Form1::Form_Load() {
    logic_->Start();
}

void Form1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous() && !shownOnce_) {
        shownOnce_ = true;
        logic_->WindowShown();
    }
}

void Form1::List1_Click(int row) {
    Flush();
    logic_->LibrarySelected(row);
}

void Form1::List2_Click(int row) {
    Flush();
    logic_->BuildSelected(row);
}

void Form1::List1_DblClick() {
    Flush();
    logic_->LibraryDoubleClicked();
}

void Form1::List2_DblClick() {
    Flush();
    logic_->BuildDoubleClicked();
}

void Form1::Check1_Click(bool checked) {
    Flush();
    logic_->ExtractModeClicked(checked);
}

// An edit reaches the logic before the next event does, so a long text is
// not converted at every key.
void Form1::Text1_Change() {
    if (!showingText_) {
        textEdited_ = true;
    }
}

void Form1::Combo1_Click(int index) {
    Flush();
    logic_->LaunchFileChosen(index);
}

void Form1::Command_Click(const MainCommandRow& row) {
    Flush();
    Run(row, *logic_);
}

void Form1::Flush() {
    if (textEdited_) {
        textEdited_ = false;
        logic_->SectionTextEdited(FromTextBox(*Text1));
    }
}

// --- what the logic shows ------------------------------------------------------

void Form1::ShowCaption(const std::string& caption) {
    setWindowTitle(ToQString(caption));
}

void Form1::ShowDllXmlPath(const std::string& path) {
    Label1->setText(ToQString(path));
    Label1->setAccessibleName(Label1->text());
}

void Form1::ShowSectionText(const std::string& text) {
    showingText_ = true;
    Text1->setPlainText(ToTextBox(text));
    showingText_ = false;
    textEdited_ = false;
}

void Form1::ShowModeCaption(const std::string& caption) {
    Label2->setText(ToQString(caption));
    Label2->setAccessibleName(Label2->text());
}

void Form1::ShowExtractMode(bool extractMode) {
    const QSignalBlocker quiet(Check1);
    Check1->setChecked(extractMode);
}

ListBox* Form1::ListOf(WindowList list) const {
    return list == WindowList::Library ? List1 : List2;
}

void Form1::AddListEntry(WindowList list, const std::string& name) {
    ListOf(list)->AddEntry(name);
}

void Form1::RemoveListEntry(WindowList list, int index) {
    ListOf(list)->RemoveEntry(index);
}

void Form1::ChangeListEntry(WindowList list, int index, const std::string& name) {
    ListOf(list)->ShowEntry(index, name);
}

void Form1::ClearList(WindowList list) {
    ListOf(list)->ClearEntries();
}

void Form1::ShowListSelection(WindowList list, int index) {
    ListOf(list)->ShowIndex(index);
}

void Form1::ShowActiveList(WindowList list) {
    Image1->setVisible(list == WindowList::Library);
    Image2->setVisible(list == WindowList::Build);
}

void Form1::EnableCommand(MainCommand command, bool enabled) {
    if (QPushButton* button = ButtonOf(command)) {
        button->setEnabled(enabled);
    }
}

void Form1::ShowCommandCaption(MainCommand command, const std::string& caption) {
    if (QPushButton* button = ButtonOf(command)) {
        button->setText(ToQString(caption));
        button->setAccessibleName(button->text());
    }
}

void Form1::Close() {
    close();
}

std::intptr_t Form1::Handle() const {
    return static_cast<std::intptr_t>(winId());
}

void Form1::RunPreview(PreviewWindow& preview) {
    Form2 form2(preview, this);
    if (runPreview) {
        runPreview(form2);
    } else {
        form2.exec();
    }
}

void Form1::RunCheckReport(CheckReportWindow& report) {
    Form3 form3(report, this);
    if (runCheckReport) {
        runCheckReport(form3);
    } else {
        form3.exec();
    }
}

void Form1::RunProgress(ProgressWindow& progress) {
    Form4 form4(progress, this);
    if (runProgress) {
        runProgress(form4);
    } else {
        form4.Run();
    }
}

void Form1::ShowLaunchFiles(const std::vector<std::string>& entries, int chosen) {
    const QSignalBlocker quiet(Combo1);
    bool same = Combo1->count() == static_cast<int>(entries.size());
    for (int i = 0; same && i < Combo1->count(); ++i) {
        same = FromQString(Combo1->itemText(i)) == entries[static_cast<std::size_t>(i)];
    }
    if (!same) {
        Combo1->clear();
        for (const std::string& entry : entries) {
            Combo1->addItem(ToQString(entry));
        }
    }
    Combo1->setCurrentIndex(chosen);
    // A long path shows whole in the tip.
    Combo1->setToolTip(Combo1->currentText());
}

void Form1::PostToWindow(std::function<void()> work) {
    // A queued call runs on the thread the window lives on; Qt drops it when
    // the window goes first.
    QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
}

void Form1::RunWhatChanged(WhatChangedWindow& window) {
    Form5 form5(window, this);
    if (runWhatChanged) {
        runWhatChanged(form5);
    } else {
        form5.exec();
    }
}

std::optional<std::string> Form1::AskText(const std::string& title, const std::string& prompt) {
    QInputDialog dialog(this);
    dialog.setObjectName(QStringLiteral("AskText"));
    dialog.setWindowTitle(ToQString(title));
    dialog.setLabelText(ToQString(prompt));
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setTextValue(QString());
    dialog.setModal(true);
    // Plain buttons in the window's own font, as its message boxes have.
    // The dialog makes its buttons when first asked about them.
    dialog.setFont(font());
    static_cast<void>(dialog.okButtonText());
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        button->setIcon(QIcon());
    }
    if (askText) {
        askText(dialog);
    } else {
        dialog.exec();
    }
    if (dialog.result() != QDialog::Accepted) {
        return std::nullopt;
    }
    return FromQString(dialog.textValue());
}

}  // namespace tavlo
