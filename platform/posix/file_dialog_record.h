#pragma once

// The parameter record of the file dialogs where the system has no common
// dialogs. It has the fields of the ANSI OPENFILENAME record of Windows, in
// the same order and meaning, so the dialog class fills it the same way on
// every platform.

#include <cstdint>

namespace tavlo {

struct FileDialogRecord {
    std::uint32_t lStructSize = 0;
    std::intptr_t hwndOwner = 0;
    std::intptr_t hInstance = 0;
    const char* lpstrFilter = nullptr;
    char* lpstrCustomFilter = nullptr;
    std::uint32_t nMaxCustFilter = 0;
    std::uint32_t nFilterIndex = 0;
    char* lpstrFile = nullptr;
    std::uint32_t nMaxFile = 0;
    char* lpstrFileTitle = nullptr;
    std::uint32_t nMaxFileTitle = 0;
    const char* lpstrInitialDir = nullptr;
    const char* lpstrTitle = nullptr;
    std::uint32_t Flags = 0;
    std::uint16_t nFileOffset = 0;
    std::uint16_t nFileExtension = 0;
    const char* lpstrDefExt = nullptr;
    std::intptr_t lCustData = 0;
    void* lpfnHook = nullptr;
    const char* lpTemplateName = nullptr;
};

// The value lStructSize carries: the size of the Windows record in a 32-bit
// program, so a record reads the same on every platform.
inline constexpr std::uint32_t kFileDialogRecordSize = 76;

// The file dialogs give paths with this separator.
inline constexpr char kFileDialogSeparator = '/';

inline std::intptr_t OwnerOf(const FileDialogRecord& record) {
    return record.hwndOwner;
}
inline void SetOwner(FileDialogRecord& record, std::intptr_t owner) {
    record.hwndOwner = owner;
}

}  // namespace tavlo
