#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "window_logic/what_changed_view.h"

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace tavlo {

class WhatChangedWindow;

// "What Changed..." as Qt shows it, over its logic (WhatChangedWindow).
class Form5 : public QDialog, public WhatChangedView {
public:
    Form5(WhatChangedWindow& logic, QWidget* parent = nullptr);
    ~Form5() override;

    WhatChangedWindow& logic() { return logic_; }

    void List1_Click(int row);  // a snapshot
    void List2_Click(int row);  // a change
    void Command1_Click();      // Restore This...
    void Command2_Click();      // Compare Files...
    void Command3_Click();      // Close

    // WhatChangedView
    void ShowCaption(const std::string& caption) override;
    void ShowSnapshots(const std::vector<std::string>& snapshots) override;
    void ShowSnapshotSelection(int index) override;
    void ShowSummary(const std::string& summary) override;
    void ShowChanges(const std::vector<std::string>& changes) override;
    void ShowChangeSelection(int index) override;
    void ShowChangeLines(const std::string& snapshotLines,
                         const std::string& currentLines) override;
    void ShowLinesCaptions(const std::string& olderCaption,
                           const std::string& newerCaption) override;
    void EnableCommand(WhatChangedCommand command, bool enabled) override;
    void Close() override;

    QListWidget* List1 = nullptr;
    QLabel* Label1 = nullptr;
    QListWidget* List2 = nullptr;
    QLabel* Label2 = nullptr;
    QPlainTextEdit* Text1 = nullptr;
    QLabel* Label3 = nullptr;
    QPlainTextEdit* Text2 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;

protected:
    void reject() override;

private:
    QPushButton* ButtonOf(WhatChangedCommand command) const;

    WhatChangedWindow& logic_;
    bool closing_ = false;
};

}  // namespace tavlo
