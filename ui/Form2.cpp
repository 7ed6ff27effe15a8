#include "ui/Form2.h"

#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <utility>

#include "ui/ansi_text.h"
#include "ui/fonts.h"
#include "ui/form1_layout.h"
#include "ui/section_text_box.h"

namespace tavlo {
namespace {

constexpr const char* kSaveQuestion = "Are you sure you want to save a new DLL.XML file?";
constexpr const char* kSavedMessage = "DLL.XML file saved!";
constexpr const char* kBackupExtension = ".orig";

// Client area and controls, in twips.
constexpr int kForm2Width = 9045;
constexpr int kForm2Height = 8220;
constexpr ControlPlace kText1Place{"Text1", 0, 0, 9045, 7650};
constexpr ControlPlace kCommand1Place{"Command1", 3360, 7725, 1125, 405};
constexpr ControlPlace kCommand2Place{"Command2", 4530, 7725, 1140, 405};

template <typename W>
W* Placed(W* widget, const ControlPlace& place, const QString& accessibleName) {
    widget->setObjectName(
        QString::fromLatin1(place.name.data(), static_cast<qsizetype>(place.name.size())));
    widget->setAccessibleName(accessibleName);
    widget->setGeometry(TwipsRect(place.left, place.top, place.width, place.height));
    return widget;
}

std::string Cause(const FileError& failure) {
    return failure.path() + ": " + failure.reason();
}

}  // namespace

Form2::Form2(MessageBox& messages, FileSystem& files, std::string dllXmlPath,
             const std::string& text, QWidget* parent)
    : QDialog(parent), messages_(messages), files_(files), dllXmlPath_(std::move(dllXmlPath)) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Preview/Save DLL.XML"));
    setFont(DialogFont());
    setModal(true);
    setSizeGripEnabled(false);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(TwipsToPixels(kForm2Width), TwipsToPixels(kForm2Height));

    Text1 = Placed(new QPlainTextEdit(this), kText1Place, QStringLiteral("Preview text"));
    SetUpSectionTextBox(*Text1);
    Text1->setPlainText(ToTextBox(text));

    Command1 = Placed(new QPushButton(QStringLiteral("Save"), this), kCommand1Place,
                      QStringLiteral("Save"));
    Command2 = Placed(new QPushButton(QStringLiteral("Cancel"), this), kCommand2Place,
                      QStringLiteral("Cancel"));
    for (QPushButton* button : {Command1, Command2}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    connect(Command1, &QPushButton::clicked, this, &Form2::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form2::Command2_Click);

    // Centred on the screen, not over the main window.
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(),
                                        screen->availableGeometry()));
    }
}

Form2::~Form2() = default;

std::string Form2::Text1Text() const {
    return FromTextBox(Text1->toPlainText());
}

void Form2::Command1_Click() {
    if (messages_.Show(kSaveQuestion, MessageButtons::YesNo) != MessageAnswer::Yes) {
        return;
    }
    if (!WriteDllXml()) {
        return;
    }
    messages_.Show(kSavedMessage, MessageButtons::Ok);
    accept();
}

void Form2::Command2_Click() {
    reject();
}

bool Form2::WriteDllXml() {
    const std::string backup = dllXmlPath_ + kBackupExtension;
    bool existed = false;
    try {
        existed = files_.Exists(dllXmlPath_);
        if (existed && !files_.Exists(backup)) {
            files_.Copy(dllXmlPath_, backup);
        }
    } catch (const FileError& failure) {
        messages_.Show("There was an error making the backup copy " + backup + " of DLL.XML (" +
                           Cause(failure) + "). DLL.XML was not saved.",
                       MessageButtons::Ok);
        return false;
    }

    const std::string folder = FolderOf(files_, dllXmlPath_);
    try {
        if (!folder.empty()) {
            files_.CreateFolders(folder);
        }
    } catch (const FileError& failure) {
        messages_.Show("There was an error creating the folder " + folder + " for DLL.XML (" +
                           Cause(failure) + "). DLL.XML was not saved.",
                       MessageButtons::Ok);
        return false;
    }

    try {
        WriteTextAndLineEnd(files_, dllXmlPath_, Text1Text());
    } catch (const FileError& failure) {
        messages_.Show("There was an error saving the DLL.XML file " + Cause(failure) + "." +
                           (existed ? " The existing file was left as it was." : ""),
                       MessageButtons::Ok);
        return false;
    }
    return true;
}

}  // namespace tavlo
