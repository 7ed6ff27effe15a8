#pragma once

#include <QWidget>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>

#include "core/file_system.h"
#include "core/message_box.h"
#include "core/section_library.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace tavlo {

class FileDialogBackend;
class Form2;
class ListBox;
class RegistryAccess;
class Shell;

// What the main window works with, handed in when it is made, so tests can
// pass scripted doubles and temporary folders.
struct Form1Services {
    MessageBox* messages = nullptr;
    FileSystem* files = nullptr;
    std::string appFolder;  // ANSI, no trailing separator
    // GetSpecialFolderPath(folder id, flags): ANSI path or empty text.
    std::function<std::string(std::int32_t, std::int32_t)> specialFolder;
    FileDialogBackend* dialogs = nullptr;
    Shell* shell = nullptr;
    RegistryAccess* registry = nullptr;
    // Shows the preview window modally and returns when it has closed. Empty:
    // QDialog::exec(). Tests drive the window from here instead.
    std::function<void(Form2&)> runPreview;
};

class Form1 : public QWidget {
public:
    explicit Form1(Form1Services services, QWidget* parent = nullptr);
    ~Form1() override;

    // Start-up: caption, dll.xml location and backup, the section library,
    // the template, the first section selected.
    void Form_Load();

    // DllXmlPath is the caption of Label1.
    std::string DllXmlPath() const;
    void SetDllXmlPath(const std::string& path);

    const SectionTable& sectionTable() const { return SectionTable_; }
    const std::string& baseTemplate() const { return BaseTemplate_; }

    // Event handlers, one per control event.
    void List1_Click();
    void List2_Click();
    void List1_DblClick();
    void List2_DblClick();
    void Check1_Click();
    void Command1_Click();   // Preview/Save
    void Command2_Click();   // Save Section
    void Command3_Click();   // >
    void Command4_Click();   // <
    void Command5_Click();   // Save Configuration
    void Command6_Click();   // Move Up
    void Command7_Click();   // Move Down
    void Command8_Click();   // Browse
    void Command9_Click();   // Load Configuration
    void Command10_Click();  // Extract Sections
    void Command11_Click();  // Exit
    void Command12_Click();  // Open XML Folder
    void Command13_Click();  // Open DLL.XML
    void Command14_Click();  // Registry Check

private:
    void createControls();
    void createButtons();
    void createLists();
    void connectEvents();
    void fitCaptionFont();

    void LocateDllXml();
    void ApplyEnableRules();
    void ShowLibraryMarker();
    void ShowBuildMarker();
    // Clears the library list and loads the files of the mode into it; a scan
    // that fails is reported and gives false.
    bool ReloadLibrary(bool extractMode);
    // LoadSectionFiles into SectionTable and the library list; throws on a
    // failed scan.
    void AppendLibraryFiles(bool extractMode);
    void ReportScanFailure(const std::exception& failure, bool extractMode);
    MessageAnswer Ask(const std::string& text, MessageButtons buttons);
    std::string Text1Text() const;
    void SetText1Text(const std::string& text);
    void ExtractSections(const std::string& sourcePath);

    Form1Services services_;
    SectionTable SectionTable_;
    std::string BaseTemplate_;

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
