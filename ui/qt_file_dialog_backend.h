#pragma once

// The Open and Save dialogs shown with QFileDialog, for cFileDialog. The
// dialog is made from the record's parameters and fills the record's buffers
// the way the Windows common dialogs do: the full path of one file, or the
// folder, NUL, each name followed by NUL, and one more NUL for several.

#include <QString>
#include <QStringList>

#include "platform/file_dialog_backend.h"

class QFileDialog;
class QWidget;

namespace tavlo {

class QtFileDialogBackend : public FileDialogBackend {
public:
    // Dialog options the backend takes from the record's Flags besides
    // multi-selection (the values of OFN_OVERWRITEPROMPT and OFN_FILEMUSTEXIST).
    static constexpr std::uint32_t kOverwritePrompt = 0x2;
    static constexpr std::uint32_t kFileMustExist = 0x1000;

    // The dialogs are shown over parent. The record's hwndOwner is not used.
    explicit QtFileDialogBackend(QWidget* parent = nullptr) : parent_(parent) {}
    void SetParent(QWidget* parent) { parent_ = parent; }

    std::int32_t GetOpenFileName(FileDialogRecord& record) override;
    std::int32_t GetSaveFileName(FileDialogRecord& record) override;

    // Qt name filters for a record's filter list (pairs of description and
    // patterns, each ended by NUL, the list by one more NUL): "description
    // (patterns)". Patterns separated by ';' are separated by spaces, "*.*"
    // becomes "*", and letters match in either case, as they do on Windows.
    static QStringList NameFilters(const char* filterList);

    // Sets the dialog up from the record: filters and the selected filter,
    // initial name, folder, title, default extension, the file mode and
    // whether saving over a file asks first.
    static void Configure(QFileDialog& dialog, const FileDialogRecord& record, bool save);

    // Writes the chosen files (absolute paths) into the record's file buffer,
    // the name of one file into its title buffer, nFileOffset and
    // nFileExtension, and nFilterIndex from filterIndex (0-based; -1: none).
    // False, changing nothing, when nothing was chosen, the text does not fit
    // the buffer, a name cannot be written in the ANSI code page, or several
    // files lie in different folders.
    static bool Report(FileDialogRecord& record, const QStringList& files, int filterIndex);

private:
    std::int32_t Show(FileDialogRecord& record, bool save);

    QWidget* parent_;
};

}  // namespace tavlo
