#pragma once

// The parameter record of the file dialogs: the system's ANSI OPENFILENAME,
// in the size of its version 4 (76 bytes in a 32-bit program), without the
// fields later versions append.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// After windows.h, which it needs.
#include <commdlg.h>

#include <cstddef>
#include <cstdint>

// The dialog backend has members of these names; the macros would rename them
// in some files and not in others.
#undef GetOpenFileName
#undef GetSaveFileName

namespace tavlo {

struct FileDialogRecord : OPENFILENAMEA {};

// OPENFILENAME_SIZE_VERSION_400A: the record up to and including
// lpTemplateName (the headers' macro for it is not a constant expression).
inline constexpr DWORD kFileDialogRecordSize =
    offsetof(OPENFILENAMEA, lpTemplateName) + sizeof(OPENFILENAMEA::lpTemplateName);
static_assert(sizeof(void*) != 4 || kFileDialogRecordSize == 76);

// The file dialogs give paths with this separator.
inline constexpr char kFileDialogSeparator = '\\';

inline std::intptr_t OwnerOf(const FileDialogRecord& record) {
    return reinterpret_cast<std::intptr_t>(record.hwndOwner);
}
inline void SetOwner(FileDialogRecord& record, std::intptr_t owner) {
    record.hwndOwner = reinterpret_cast<HWND>(owner);
}

}  // namespace tavlo
