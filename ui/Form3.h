#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "window_logic/check_report_view.h"

class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace tavlo {

class CheckReportWindow;
class SlicedTextFill;
class Form2;

// The report of the dll.xml check as Qt shows it, over its logic
// (CheckReportWindow).
class Form3 : public QDialog, public CheckReportView {
public:
    Form3(CheckReportWindow& logic, QWidget* parent = nullptr);
    ~Form3() override;

    CheckReportWindow& logic() { return logic_; }
    // How the preview of a repair runs. Empty: exec().
    std::function<void(Form2&)> runPreview;

    void List1_Click(int row);
    void Command1_Click();  // Repair...
    void Command2_Click();  // Restore Backup...
    void Command3_Click();  // Close
    void Command4_Click();  // Forget Trust Choice...

    // CheckReportView
    void ShowCaption(const std::string& caption) override;
    void ShowProblems(const std::vector<std::string>& problems) override;
    void ShowProblemSelection(int index) override;
    void ShowFileText(const std::string& text) override;
    void ShowFileLine(int line) override;
    void ShowCommand(ReportCommand command, bool visible) override;
    void EnableCommand(ReportCommand command, bool enabled) override;
    void RunPreview(PreviewWindow& preview) override;
    void Close() override;

    QListWidget* List1 = nullptr;
    QPlainTextEdit* Text1 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command4 = nullptr;

protected:
    void reject() override;

private:
    QPushButton* ButtonOf(ReportCommand command) const;

    CheckReportWindow& logic_;
    // The file's text goes in a slice at a time; a line chosen before it
    // has come is shown when it comes.
    SlicedTextFill* fill_ = nullptr;  // owned by Text1
    bool fillingText_ = false;
    int pendingLine_ = 0;
    bool closing_ = false;
};

}  // namespace tavlo
