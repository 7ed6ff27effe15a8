#pragma once

// cFileDialog: the program's Open and Save dialogs. Set the properties, call
// ShowOpen or ShowSave, read Cancel and then FileName. The dialog record stays
// with the object, so what one dialog leaves in it (the filter the user chose,
// the title, the starting folder) carries over to the next dialog it shows.
//
// Texts are ANSI. Getters and setters share the member's name.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_dialog_backend.h"

namespace tavlo {

// The dialog option bits the class itself looks at (OFN_ALLOWMULTISELECT and
// OFN_EXPLORER of the Windows headers, which define those names as macros).
inline constexpr std::uint32_t kOfnAllowMultiSelect = 0x200;
inline constexpr std::uint32_t kOfnExplorer = 0x80000;

class cFileDialog {
public:
    static constexpr std::size_t kBufferSize = 1024;
    static constexpr std::size_t kMultiSelectBufferSize = 8192;

    explicit cFileDialog(FileDialogBackend& backend);
    ~cFileDialog();
    cFileDialog(const cFileDialog&) = delete;
    cFileDialog& operator=(const cFileDialog&) = delete;

    // True when the last dialog ended without a choice (cancelled or failed).
    bool Cancel() const { return Cancel_; }

    // Stored and returned; a cancel never becomes an error.
    bool CancelError() const { return CancelError_; }
    void CancelError(bool bCancelError) { CancelError_ = bCancelError; }

    // The name given to the dialog and the result read back. After an open
    // dialog with kOfnAllowMultiSelect it is the whole buffer, NULs included
    // (see ParseMultiFileName). Setting more than 1,024 characters throws
    // std::invalid_argument.
    const std::string& FileName() const { return FileName_; }
    void FileName(const std::string& sFilename);

    // The name without its folder, given to and read back from an open dialog.
    const std::string& FileTitle() const { return FileTitle_; }
    void FileTitle(const std::string& vNewValue) { FileTitle_ = vNewValue; }

    // "Description|pattern|Description|pattern"; ':' separates like '|'.
    // Setting more than 32,767 characters throws std::overflow_error.
    const std::string& Filter() const { return Filter_; }
    void Filter(const std::string& sFilter);

    // 1-based index of the filter shown; after a dialog, the one the user chose.
    std::int32_t FilterIndex() const;
    void FilterIndex(std::int32_t lFilterIndex);

    // Extension added to a name typed without one.
    const std::string& DefaultExt() const { return DefaultExt_; }
    void DefaultExt(const std::string& sDefaultExt);

    // The dialog's title; empty: the system's own.
    std::string DialogTitle() const;
    void DialogTitle(const std::string& vNewValue);

    // Dialog option bits, passed to the dialog as they are.
    std::uint32_t flags() const { return flags_; }
    void flags(std::uint32_t vNewValue) { flags_ = vNewValue; }

    // The owner window; 0 for none.
    std::intptr_t hwnd() const;
    void hwnd(std::intptr_t vNewValue);

    // The folder the dialog starts in.
    const std::string& InitDir() const { return InitDir_; }
    void InitDir(const std::string& vNewValue);

    // Show the dialog. A FileName or FileTitle that does not fit the buffer
    // throws std::invalid_argument before anything is shown.
    void ShowOpen();
    void ShowSave();

    // Splits the multi-selection FileName holds. Several files: sDir becomes
    // the folder (no trailing separator) and the names are appended behind the
    // lFileCount entries sFiles already has. One file: sDir becomes its folder
    // with the trailing separator, sFiles holds its name alone and lFileCount
    // is 1. Throws std::invalid_argument, changing nothing, when FileName
    // holds no two NULs in a row or lFileCount is negative.
    void ParseMultiFileName(std::string& sDir, std::vector<std::string>& sFiles,
                            std::int32_t& lFileCount) const;

private:
    static std::string TrimAtNull(const std::string& text);
    void PrepareBuffers(std::size_t size);

    FileDialogBackend& backend_;
    std::unique_ptr<FileDialogRecord> record_;

    std::string FileName_;
    std::string FileTitle_;
    std::string Filter_;
    std::string DefaultExt_;
    std::string InitDir_;
    std::uint32_t flags_ = 0;
    bool CancelError_ = false;
    bool Cancel_ = false;

    // The texts the record points to.
    std::string filterList_;
    std::string defaultExtText_;
    std::string initDirText_;
    std::string titleText_;
    std::string fileBuffer_;
    std::string titleBuffer_;
};

}  // namespace tavlo
