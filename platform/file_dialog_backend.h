#pragma once

// The Open and Save dialogs behind cFileDialog. The record is the platform's
// (file_dialog_record.h); a backend reads its parameters and fills its
// buffers the way the Windows common dialogs do.

#include <cstdint>

namespace tavlo {

struct FileDialogRecord;

class FileDialogBackend {
public:
    virtual ~FileDialogBackend() = default;

    // Show the dialog modally. 0 when the user cancelled or the dialog failed;
    // otherwise non-zero, with the record's file buffer (and for an open
    // dialog its title buffer and nFilterIndex) filled.
    virtual std::int32_t GetOpenFileName(FileDialogRecord& record) = 0;
    virtual std::int32_t GetSaveFileName(FileDialogRecord& record) = 0;
};

}  // namespace tavlo
