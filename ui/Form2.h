#pragma once

#include <QDialog>
#include <string>

#include "core/file_system.h"
#include "core/message_box.h"

class QPlainTextEdit;
class QPushButton;

namespace tavlo {

// The preview window: shows an assembled dll.xml, lets the user edit it, and
// "Save" writes it over the file at DllXmlPath after the one-time backup.
// Closing it by "Cancel" or the close box writes nothing.
class Form2 : public QDialog {
public:
    Form2(MessageBox& messages, FileSystem& files, std::string dllXmlPath, const std::string& text,
          QWidget* parent = nullptr);
    ~Form2() override;

    const std::string& DllXmlPath() const { return dllXmlPath_; }
    // The text of Text1 as ANSI with CR LF line ends.
    std::string Text1Text() const;

    void Command1_Click();  // Save
    void Command2_Click();  // Cancel

    QPlainTextEdit* Text1 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;

private:
    // Backs dll.xml up once, makes its folder and writes the text; a failure
    // is reported and gives false.
    bool WriteDllXml();

    MessageBox& messages_;
    FileSystem& files_;
    std::string dllXmlPath_;
};

}  // namespace tavlo
