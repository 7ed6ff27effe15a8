#pragma once

#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "window_logic/main_commands.h"
#include "window_logic/main_view.h"
#include "window_logic/main_window.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QInputDialog;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace tavlo {

class Form2;
class Form3;
class Form4;
class Form5;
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
    // "What Changed..." and the question of "Checkpoint": the dialog's
    // result (accept or reject) is the answer.
    std::function<void(Form5&)> runWhatChanged;
    std::function<void(QInputDialog&)> askText;

    // Event handlers, one per control event.
    void List1_Click(int row);
    void List2_Click(int row);
    void List1_DblClick();
    void List2_DblClick();
    void Check1_Click(bool checked);
    void Text1_Change();
    void Combo1_Click(int index);
    // A click on the button of a row of kMainCommands.
    void Command_Click(const MainCommandRow& row);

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
    void ShowCommandCaption(MainCommand command, const std::string& caption) override;
    void Close() override;
    std::intptr_t Handle() const override;
    void RunPreview(PreviewWindow& preview) override;
    void RunCheckReport(CheckReportWindow& report) override;
    void RunProgress(ProgressWindow& progress) override;
    void RunWhatChanged(WhatChangedWindow& window) override;
    std::optional<std::string> AskText(const std::string& title,
                                       const std::string& prompt) override;
    void ShowLaunchFiles(const std::vector<std::string>& entries, int chosen) override;
    void PostToWindow(std::function<void()> work) override;

protected:
    // The first showing tells the logic the window is up.
    void showEvent(QShowEvent* event) override;

private:
    void createControls();
    void createButtons();
    void createLists();
    void connectEvents();
    void fitCaptionFont();
    ListBox* ListOf(WindowList list) const;
    // Hands an edit of the text box to the logic before anything else runs.
    void Flush();

    std::unique_ptr<MainWindow> logic_;
    bool textEdited_ = false;
    bool showingText_ = false;
    bool shownOnce_ = false;  // the logic has been told the window is up
    // The buttons of kMainCommands, row by row.
    std::array<QPushButton*, kMainCommands.size()> buttons_{};

public:
    // The button of a command, and the button named control (nullptr for
    // a name that is no command's).
    QPushButton* ButtonOf(MainCommand command) const { return buttons_[RowIndex(command)]; }
    QPushButton* Button(std::string_view control) const;

    // The other controls, named as the program names them.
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
    QLabel* Label4 = nullptr;
    QComboBox* Combo1 = nullptr;
};

}  // namespace tavlo
