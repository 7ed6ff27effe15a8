#include "ui/Form3.h"

#include <QGuiApplication>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>

#include "ui/Form2.h"
#include "ui/ansi_text.h"
#include "ui/control_places.h"
#include "ui/fonts.h"
#include "ui/section_text_box.h"
#include "window_logic/check_report_window.h"
#include "window_logic/check_report_window_captions.h"
#include "window_logic/window_layout.h"

namespace tavlo {
namespace {

template <typename W>
W* Named(W* widget, const char* name, const QString& accessibleName) {
    return NamedControl(widget, name, accessibleName, kForm3Places);
}

}  // namespace
Form3::Form3(CheckReportWindow& logic, QWidget* parent) : QDialog(parent), logic_(logic) {
    SetUpFixedDialog(*this, "Form3", QString::fromLatin1(kCheckReportCaption), kForm3Width,
                     kForm3Height);

    List1 = Named(new QListWidget(this), "List1", QString::fromLatin1(kReportProblemsName));
    SetUpWrappingList(*List1);
    Text1 = Named(new QPlainTextEdit(this), "Text1", QString::fromLatin1(kReportTextName));
    SetUpSectionTextBox(*Text1);
    Text1->setReadOnly(true);
    fill_ = new SlicedTextFill(*Text1);
    const auto button = [this](const char* name, ReportCommand command) {
        const QString caption = QString::fromLatin1(ReportCommandCaption(command));
        QPushButton* made = Named(new QPushButton(caption, this), name, caption);
        SetUpButton(*made);
        return made;
    };
    Command1 = button("Command1", ReportCommand::Repair);
    Command2 = button("Command2", ReportCommand::RestoreBackup);
    Command3 = button("Command3", ReportCommand::Close);
    Command4 = button("Command4", ReportCommand::ForgetTrust);
    SetTabOrder(*this, kForm3TabOrder);
    // Centred on the screen, as the preview is.
    CentreOnScreen(*this, parent);
    connect(List1, &QListWidget::currentRowChanged, this, &Form3::List1_Click);
    connect(Command1, &QPushButton::clicked, this, &Form3::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form3::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &Form3::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &Form3::Command4_Click);
    logic_.Attach(*this);
}

Form3::~Form3() = default;

void Form3::List1_Click(int row) {
    if (row >= 0) {
        logic_.ProblemSelected(row);
    }
}

void Form3::Command1_Click() {
    logic_.Repair();
}

void Form3::Command2_Click() {
    logic_.RestoreBackup();
}

void Form3::Command3_Click() {
    logic_.Close();
}

void Form3::Command4_Click() {
    logic_.ForgetTrustChoice();
}

void Form3::reject() {
    if (closing_) {
        QDialog::reject();
        return;
    }
    logic_.Close();
}

void Form3::ShowCaption(const std::string& caption) {
    setWindowTitle(ToQString(caption));
}

void Form3::ShowProblems(const std::vector<std::string>& problems) {
    const QSignalBlocker quiet(List1);
    List1->clear();
    for (const std::string& problem : problems) {
        List1->addItem(ToQString(problem));
    }
}

void Form3::ShowProblemSelection(int index) {
    const QSignalBlocker quiet(List1);
    List1->setCurrentRow(index);
}

void Form3::ShowFileText(const std::string& text) {
    pendingLine_ = 0;
    fill_->Start(text, fillingText_, [this] {
        if (pendingLine_ > 0 && fill_->HasLine(static_cast<std::size_t>(pendingLine_))) {
            ShowFileLine(pendingLine_);
        }
    });
}

// The line is selected and scrolled into view.
void Form3::ShowFileLine(int line) {
    pendingLine_ = 0;
    if (line > 0 && !fill_->HasLine(static_cast<std::size_t>(line))) {
        pendingLine_ = line;
        return;
    }
    QTextCursor cursor(Text1->document());
    if (line > 0) {
        const QTextBlock block = Text1->document()->findBlockByNumber(line - 1);
        if (block.isValid()) {
            cursor.setPosition(block.position());
            cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        }
    }
    Text1->setTextCursor(cursor);
    Text1->centerCursor();
}

QPushButton* Form3::ButtonOf(ReportCommand command) const {
    switch (command) {
        case ReportCommand::Repair:
            return Command1;
        case ReportCommand::RestoreBackup:
            return Command2;
        case ReportCommand::Close:
            return Command3;
        case ReportCommand::ForgetTrust:
            return Command4;
    }
    return nullptr;
}

void Form3::ShowCommand(ReportCommand command, bool visible) {
    ButtonOf(command)->setVisible(visible);
}

void Form3::EnableCommand(ReportCommand command, bool enabled) {
    ButtonOf(command)->setEnabled(enabled);
}

void Form3::RunPreview(PreviewWindow& preview) {
    Form2 form2(preview, this);
    if (runPreview) {
        runPreview(form2);
    } else {
        form2.exec();
    }
}

void Form3::Close() {
    closing_ = true;
    QDialog::reject();
}

}  // namespace tavlo
