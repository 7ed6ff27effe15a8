#include "ui/Form1.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>

#include "core/text_rules.h"
#include "core/version.h"
#include "platform/shell_folder.h"
#include "ui/ansi_text.h"
#include "ui/fonts.h"
#include "ui/form1_layout.h"
#include "ui/list_box.h"
#include "ui/marker_picture.h"
#include "ui/section_text_box.h"
#include "ui/window_icon.h"

namespace tavlo {
namespace {

constexpr const char* kNoDllXmlMessage =
    "There was no DLL.XML file located where we expected one to be. The proper path for one "
    "will be listed in the main screen. You can save a new one to the above location using "
    "this tool.";
constexpr const char* kLocateErrorMessage =
    "There was an error locating DLL.XML. Please browse to the DLL.XML file on your system.";
constexpr const char* kStartupErrorMessage =
    "Error loading Tavlo. Please make sure base.xml exists in the main Tavlo folder.";
constexpr int kButtonMargin = 8;     // the button's frame and some air
constexpr int kCheckBoxMargin = 20;  // the box and its gap
constexpr const char* kSectionModeCaption = "SECTION Files - Add to the right.";
constexpr const char* kExtractModeCaption = "EXTRACT Files - Save/Add as needed.";

void Place(QWidget* widget, std::string_view name) {
    for (const ControlPlace& p : kForm1Places) {
        if (p.name == name) {
            widget->setGeometry(TwipsRect(p.left, p.top, p.width, p.height));
            return;
        }
    }
}

template <typename W>
W* Named(W* widget, const char* name, const QString& accessibleName) {
    widget->setObjectName(QString::fromLatin1(name));
    widget->setAccessibleName(accessibleName);
    Place(widget, name);
    return widget;
}

}  // namespace

Form1::Form1(Form1Services services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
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

// The window was laid out for the 8 pt Windows dialog font. Where the
// platform's font at 8 pt is wider, step it down until every caption fits its
// control again.
void Form1::fitCaptionFont() {
    QFont font = DialogFont();
    for (double size = font.pointSizeF(); size >= 6.0; size -= 0.25) {
        font.setPointSizeF(size);
        const QFontMetrics metrics(font);
        bool fits = true;
        for (const auto* button : findChildren<QPushButton*>()) {
            if (button != Command3 && button != Command4) {
                fits = fits &&
                       metrics.horizontalAdvance(button->text()) + kButtonMargin <= button->width();
            }
        }
        fits =
            fits && metrics.horizontalAdvance(Check1->text()) + kCheckBoxMargin <= Check1->width();
        for (const QLabel* label : {Label2, Label3}) {
            fits = fits && metrics.horizontalAdvance(label->text()) <= label->width() &&
                   metrics.height() <= label->height();
        }
        if (fits) {
            break;
        }
    }
    setFont(font);
}

Form1::~Form1() = default;

void Form1::createControls() {
    Label1 = Named(new QLabel(QStringLiteral("Label1"), this), "Label1", QStringLiteral("Label1"));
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

    Label2 = Named(new QLabel(QString::fromLatin1(kSectionModeCaption), this), "Label2",
                   QString::fromLatin1(kSectionModeCaption));
    Label3 = Named(new QLabel(QStringLiteral("Build DLL.XML from the list above."), this), "Label3",
                   QStringLiteral("Build DLL.XML from the list above."));
    for (QLabel* label : {Label2, Label3}) {
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    }

    Frame1 =
        Named(new QGroupBox(QStringLiteral("Arrange"), this), "Frame1", QStringLiteral("Arrange"));

    Check1 = Named(new QCheckBox(QStringLiteral("List Extracted"), this), "Check1",
                   QStringLiteral("List Extracted"));
    Check1->setChecked(false);
}

void Form1::createLists() {
    List1 = Named(new ListBox(this), "List1", QStringLiteral("Library list"));
    List2 = Named(new ListBox(this), "List2", QStringLiteral("Build list"));
}

void Form1::createButtons() {
    struct Button {
        QPushButton** control;
        const char* name;
        const char* caption;
        QWidget* parent;
    };
    const Button buttons[] = {
        {&Command1, "Command1", "Preview/Save", this},
        {&Command2, "Command2", "Save Section", this},
        {&Command3, "Command3", ">", this},
        {&Command4, "Command4", "<", this},
        {&Command5, "Command5", "Save Configuration", this},
        {&Command6, "Command6", "Move Up", Frame1},
        {&Command7, "Command7", "Move Down", Frame1},
        {&Command8, "Command8", "Browse", this},
        {&Command9, "Command9", "Load Configuration", this},
        {&Command10, "Command10", "Extract Sections", this},
        {&Command11, "Command11", "Exit", this},
        {&Command12, "Command12", "Open XML Folder", this},
        {&Command13, "Command13", "Open DLL.XML", this},
        {&Command14, "Command14", "Registry Check", this},
    };
    for (const Button& b : buttons) {
        const QString caption = QString::fromLatin1(b.caption);
        *b.control = Named(new QPushButton(caption, b.parent), b.name, caption);
        (*b.control)->setAutoDefault(false);
        (*b.control)->setDefault(false);
    }
    Command3->setFont(ArrowButtonFont());
    Command4->setFont(ArrowButtonFont());
    Command1->setEnabled(false);
    Command5->setEnabled(false);

    QWidget* previous = nullptr;
    for (std::string_view name : kForm1TabOrder) {
        QWidget* next = findChild<QWidget*>(
            QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
        if (previous && next) {
            setTabOrder(previous, next);
        }
        previous = next;
    }
}

void Form1::connectEvents() {
    List1->onClick = [this] { List1_Click(); };
    List2->onClick = [this] { List2_Click(); };
    List1->onDblClick = [this] { List1_DblClick(); };
    List2->onDblClick = [this] { List2_DblClick(); };
    connect(Check1, &QCheckBox::toggled, this, &Form1::Check1_Click);
    connect(Command1, &QPushButton::clicked, this, &Form1::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form1::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &Form1::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &Form1::Command4_Click);
    connect(Command5, &QPushButton::clicked, this, &Form1::Command5_Click);
    connect(Command6, &QPushButton::clicked, this, &Form1::Command6_Click);
    connect(Command7, &QPushButton::clicked, this, &Form1::Command7_Click);
    connect(Command8, &QPushButton::clicked, this, &Form1::Command8_Click);
    connect(Command9, &QPushButton::clicked, this, &Form1::Command9_Click);
    connect(Command10, &QPushButton::clicked, this, &Form1::Command10_Click);
    connect(Command11, &QPushButton::clicked, this, &Form1::Command11_Click);
    connect(Command12, &QPushButton::clicked, this, &Form1::Command12_Click);
    connect(Command13, &QPushButton::clicked, this, &Form1::Command13_Click);
    connect(Command14, &QPushButton::clicked, this, &Form1::Command14_Click);
}

void Form1::Form_Load() {
    try {
        setWindowTitle(ToQString("Tavlo Version " + NumberToText(kVersionMajor) + "." +
                                 NumberToText(kVersionMinor) + "." +
                                 NumberToText(kVersionRevision)));
        LocateDllXml();
        AppendLibraryFiles(false);
        BaseTemplate_ = services_.files->ReadAll(
            AppFilePath(*services_.files, services_.appFolder, "base.xml"));
        if (List1->ListCount() > 0) {
            List1->SetListIndex(0);
        }
    } catch (const std::exception&) {
        Ask(kStartupErrorMessage, MessageButtons::Ok);
    }
}

void Form1::LocateDllXml() {
    List1->Clear();
    try {
        const std::string folder = services_.specialFolder
                                       ? services_.specialFolder(kCsidlAppData, kShgfpTypeCurrent)
                                       : std::string();
        const char sep = services_.files->Separator();
        const std::string path = folder + sep + "Microsoft" + sep + "FSX" + sep + "dll.xml";
        if (!services_.files->Exists(path)) {
            SetDllXmlPath(path);
            Ask(kNoDllXmlMessage, MessageButtons::Ok);
            return;
        }
        SetDllXmlPath(path);
        if (!services_.files->Exists(path + ".orig")) {
            services_.files->Copy(path, path + ".orig");
        }
    } catch (const std::exception&) {
        Ask(kLocateErrorMessage, MessageButtons::Ok);
    }
}

std::string Form1::DllXmlPath() const {
    return FromQString(Label1->text());
}

void Form1::SetDllXmlPath(const std::string& path) {
    Label1->setText(ToQString(path));
    Label1->setAccessibleName(Label1->text());
}

MessageAnswer Form1::Ask(const std::string& text, MessageButtons buttons) {
    return services_.messages->Show(text, buttons);
}

std::string Form1::Text1Text() const {
    return FromTextBox(Text1->toPlainText());
}

void Form1::SetText1Text(const std::string& text) {
    Text1->setPlainText(ToTextBox(text));
}

void Form1::ShowLibraryMarker() {
    Image1->show();
    Image2->hide();
}

void Form1::ShowBuildMarker() {
    Image2->show();
    Image1->hide();
}

void Form1::ApplyEnableRules() {
    const bool hasEntries = List2->ListCount() > 0;
    Command1->setEnabled(hasEntries);
    Command5->setEnabled(!Check1->isChecked() && hasEntries);
}

void Form1::List1_Click() {
    SetText1Text(FindSectionText(SectionTable_, List1->List(List1->ListIndex())));
    ShowLibraryMarker();
}

void Form1::List2_Click() {
    SetText1Text(FindSectionText(SectionTable_, List2->List(List2->ListIndex())));
    ShowBuildMarker();
    ApplyEnableRules();
}

void Form1::Check1_Click() {
    const bool extractMode = Check1->isChecked();
    List1->Clear();
    List2->Clear();
    if (!ReloadLibrary(extractMode)) {
        return;
    }
    Label2->setText(QString::fromLatin1(extractMode ? kExtractModeCaption : kSectionModeCaption));
    Label2->setAccessibleName(Label2->text());
    if (List1->ListCount() > 0) {
        List1->SetListIndex(0);
    }
    ApplyEnableRules();
}

void Form1::AppendLibraryFiles(bool extractMode) {
    LoadSectionFiles(SectionTable_, *services_.files, services_.appFolder, extractMode,
                     [this](const std::string& name) { List1->AddItem(name); });
}

bool Form1::ReloadLibrary(bool extractMode) {
    List1->Clear();
    try {
        AppendLibraryFiles(extractMode);
        return true;
    } catch (const std::exception& failure) {
        ReportScanFailure(failure, extractMode);
        return false;
    }
}

void Form1::ReportScanFailure(const std::exception& failure, bool extractMode) {
    const std::string kind = extractMode ? "EXTRACT" : "SECTION";
    if (const auto* fileError = dynamic_cast<const FileError*>(&failure)) {
        Ask("There was an error reading the " + kind + " file " + fileError->path() + ": " +
                fileError->reason() + ". The list shows the files read before it.",
            MessageButtons::Ok);
    } else if (dynamic_cast<const SectionTableFull*>(&failure)) {
        Ask("There are more than " + NumberToText(SectionTable::kSlots) + " " + kind +
                " files in your Tavlo folder. Only the first " +
                NumberToText(SectionTable::kSlots) + " can be used; please move the others out.",
            MessageButtons::Ok);
    } else {
        Ask(std::string("There was an error loading the ") + kind + " files: " + failure.what(),
            MessageButtons::Ok);
    }
}

}  // namespace tavlo
