#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "window_logic/main_view.h"
#include "window_logic/main_window.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace tavlo {

class Form2;
class Form3;
class Form4;
class ListBox;

// The main window as Qt shows it: the controls, their events forwarded to
// the window logic (MainWindow), and what the logic says shown.
class Form1 : public QWidget, public MainView {
public:
    explicit Form1(WindowServices services, QWidget* parent = nullptr);
    ~Form1() override;

    // Start-up.
    void Form_Load();
    MainWindow& logic() { return *logic_; }

    // How the modal windows run. Empty: exec(). Tests drive them from here.
    std::function<void(Form2&)> runPreview;
    std::function<void(Form3&)> runCheckReport;
    std::function<void(Form4&)> runProgress;

    // Event handlers, one per control event.
    void List1_Click(int row);
    void List2_Click(int row);
    void List1_DblClick();
    void List2_DblClick();
    void Check1_Click(bool checked);
    void Text1_Change();
    void Command1_Click() {
        Flush();
        logic_->PreviewAndSave();
    }
    void Command2_Click() {
        Flush();
        logic_->SaveSection();
    }
    void Command3_Click() {
        Flush();
        logic_->MoveToBuildList();
    }
    void Command4_Click() {
        Flush();
        logic_->MoveToLibraryList();
    }
    void Command5_Click() {
        Flush();
        logic_->SaveConfiguration();
    }
    void Command6_Click() {
        Flush();
        logic_->MoveUp();
    }
    void Command7_Click() {
        Flush();
        logic_->MoveDown();
    }
    void Command8_Click() {
        Flush();
        logic_->Browse();
    }
    void Command9_Click() {
        Flush();
        logic_->LoadConfiguration();
    }
    void Command10_Click() {
        Flush();
        logic_->ExtractSections();
    }
    void Command11_Click() {
        Flush();
        logic_->Exit();
    }
    void Command12_Click() {
        Flush();
        logic_->OpenXmlFolder();
    }
    void Command13_Click() {
        Flush();
        logic_->OpenDllXml();
    }
    void Command14_Click() {
        Flush();
        logic_->RegistryCheck();
    }
    void Command15_Click() {
        Flush();
        logic_->CheckDllXml();
    }

    // MainView
    void ShowCaption(const std::string& caption) override;
    void ShowDllXmlPath(const std::string& path) override;
    void ShowSectionText(const std::string& text) override;
    void ShowModeCaption(const std::string& caption) override;
    void ShowExtractMode(bool extractMode) override;
    void AddListEntry(WindowList list, const std::string& name) override;
    void RemoveListEntry(WindowList list, int index) override;
    void ChangeListEntry(WindowList list, int index, const std::string& name) override;
    void ClearList(WindowList list) override;
    void ShowListSelection(WindowList list, int index) override;
    void ShowActiveList(WindowList list) override;
    void EnableCommand(MainCommand command, bool enabled) override;
    void Close() override;
    std::intptr_t Handle() const override;
    void RunPreview(PreviewWindow& preview) override;
    void RunCheckReport(CheckReportWindow& report) override;
    void RunProgress(ProgressWindow& progress) override;

private:
    void createControls();
    void createButtons();
    void createLists();
    void connectEvents();
    void fitCaptionFont();
    ListBox* ListOf(WindowList list) const;
    QPushButton* ButtonOf(MainCommand command) const;
    // Hands an edit of the text box to the logic before anything else runs.
    void Flush();

    std::unique_ptr<MainWindow> logic_;
    bool textEdited_ = false;
    bool showingText_ = false;

public:
    // Controls, named as the program names them.
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command4 = nullptr;
    QPushButton* Command5 = nullptr;
    QPushButton* Command6 = nullptr;
    QPushButton* Command7 = nullptr;
    QPushButton* Command8 = nullptr;
    QPushButton* Command9 = nullptr;
    QPushButton* Command10 = nullptr;
    QPushButton* Command11 = nullptr;
    QPushButton* Command12 = nullptr;
    QPushButton* Command13 = nullptr;
    QPushButton* Command14 = nullptr;
    QPushButton* Command15 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QPlainTextEdit* Text1 = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Image2 = nullptr;
    ListBox* List1 = nullptr;
    ListBox* List2 = nullptr;
    QCheckBox* Check1 = nullptr;
    QGroupBox* Frame1 = nullptr;
};

}  // namespace tavlo
