#include "ui/Form5.h"

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <tuple>

#include "ui/ansi_text.h"
#include "ui/control_places.h"
#include "ui/section_text_box.h"
#include "window_logic/what_changed_window.h"
#include "window_logic/what_changed_window_captions.h"
#include "window_logic/window_layout.h"

namespace tavlo {
namespace {

template <typename W>
W* Named(W* widget, const char* name, const QString& accessibleName) {
    return NamedControl(widget, name, accessibleName, kForm5Places);
}

void ShowEntries(QListWidget& list, const std::vector<std::string>& entries) {
    const QSignalBlocker quiet(&list);
    list.clear();
    for (const std::string& entry : entries) {
        list.addItem(ToQString(entry));
    }
}

void ShowRow(QListWidget& list, int index) {
    const QSignalBlocker quiet(&list);
    list.setCurrentRow(index);
}

}  // namespace

Form5::Form5(WhatChangedWindow& logic, QWidget* parent) : QDialog(parent), logic_(logic) {
    SetUpFixedDialog(*this, "Form5", QString::fromLatin1(kWhatChangedCaption), kForm5Width,
                     kForm5Height);

    List1 = Named(new QListWidget(this), "List1", QString::fromLatin1(kWhatChangedSnapshotsName));
    SetUpWrappingList(*List1);
    Label1 = Named(new QLabel(this), "Label1", QString());
    Label1->setTextFormat(Qt::PlainText);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    List2 = Named(new QListWidget(this), "List2", QString::fromLatin1(kWhatChangedChangesName));
    SetUpWrappingList(*List2);

    const auto lines = [this](const char* labelName, QLabel*& label, const char* boxName,
                              QPlainTextEdit*& box) {
        label = Named(new QLabel(this), labelName, QString());
        label->setTextFormat(Qt::PlainText);
        box = Named(new QPlainTextEdit(this), boxName, QString());
        SetUpSectionTextBox(*box);
        box->setReadOnly(true);
    };
    lines("Label2", Label2, "Text1", Text1);
    lines("Label3", Label3, "Text2", Text2);

    const auto button = [this](const char* name, const char* caption) {
        const QString text = QString::fromLatin1(caption);
        QPushButton* made = Named(new QPushButton(text, this), name, text);
        SetUpButton(*made);
        return made;
    };
    Command1 = button("Command1", kWhatChangedRestoreCaption);
    Command2 = button("Command2", kWhatChangedCompareCaption);
    Command3 = button("Command3", kWhatChangedCloseCaption);
    SetTabOrder(*this, kForm5TabOrder);
    CentreOnScreen(*this, parent);

    connect(List1, &QListWidget::currentRowChanged, this, &Form5::List1_Click);
    connect(List2, &QListWidget::currentRowChanged, this, &Form5::List2_Click);
    connect(Command1, &QPushButton::clicked, this, &Form5::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form5::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &Form5::Command3_Click);
    logic_.Attach(*this);
}

Form5::~Form5() = default;

void Form5::List1_Click(int row) {
    if (row >= 0) {
        logic_.SnapshotSelected(row);
    }
}

void Form5::List2_Click(int row) {
    if (row >= 0) {
        logic_.ChangeSelected(row);
    }
}

void Form5::Command1_Click() {
    logic_.RestoreSnapshot();
}

void Form5::Command2_Click() {
    logic_.CompareFiles();
}

void Form5::Command3_Click() {
    logic_.Close();
}

void Form5::reject() {
    if (closing_) {
        QDialog::reject();
        return;
    }
    logic_.Close();
}

void Form5::ShowCaption(const std::string& caption) {
    setWindowTitle(ToQString(caption));
}

void Form5::ShowSnapshots(const std::vector<std::string>& snapshots) {
    ShowEntries(*List1, snapshots);
}

void Form5::ShowSnapshotSelection(int index) {
    ShowRow(*List1, index);
}

void Form5::ShowSummary(const std::string& summary) {
    Label1->setText(ToQString(summary));
    Label1->setAccessibleName(Label1->text());
}

void Form5::ShowChanges(const std::vector<std::string>& changes) {
    ShowEntries(*List2, changes);
}

void Form5::ShowChangeSelection(int index) {
    ShowRow(*List2, index);
}

void Form5::ShowChangeLines(const std::string& snapshotLines, const std::string& currentLines) {
    Text1->setPlainText(ToTextBox(snapshotLines));
    Text2->setPlainText(ToTextBox(currentLines));
}

void Form5::ShowLinesCaptions(const std::string& olderCaption, const std::string& newerCaption) {
    for (const auto& [label, box, caption] :
         {std::tuple{Label2, Text1, &olderCaption}, std::tuple{Label3, Text2, &newerCaption}}) {
        label->setText(ToQString(*caption));
        label->setAccessibleName(label->text());
        box->setAccessibleName(label->text());
    }
}

QPushButton* Form5::ButtonOf(WhatChangedCommand command) const {
    switch (command) {
        case WhatChangedCommand::Restore:
            return Command1;
        case WhatChangedCommand::CompareFiles:
            return Command2;
        case WhatChangedCommand::Close:
            return Command3;
    }
    return nullptr;
}

void Form5::EnableCommand(WhatChangedCommand command, bool enabled) {
    ButtonOf(command)->setEnabled(enabled);
}

void Form5::Close() {
    closing_ = true;
    QDialog::reject();
}

}  // namespace tavlo
