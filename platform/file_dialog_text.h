#pragma once

// The texts the file dialogs take and give back: filter lists, buffers padded
// with NUL characters, and the buffer of a multi-selection.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tavlo {

// Filters longer than this many characters are refused.
inline constexpr std::size_t kMaxFilterLength = 32767;

// The dialog's filter list: every '|' and every ':' becomes a NUL, every other
// character is copied, and two NULs end the list. "Text|*.txt" gives
// "Text", NUL, "*.txt", NUL, NUL.
std::string FilterList(std::string_view filter);

// text followed by NULs up to size characters. Throws std::invalid_argument
// when text is longer than size.
std::string NulPadded(std::string_view text, std::size_t size);

// text up to, not including, its first NUL; all of it when it holds none.
std::string TextBeforeNul(std::string_view text);

// What a multi-selection buffer holds.
struct FileSelection {
    // True for the folder-and-names form of several files.
    bool several = false;
    // Several files: the folder as the dialog gave it. One file: everything up
    // to and including its last separator, or the empty text.
    std::string folder;
    // The file names without their folder.
    std::vector<std::string> files;
};

// Splits a buffer that an open dialog with multi-selection left: either the
// folder, NUL, each name followed by NUL, then NUL; or one full path followed
// by NULs. Throws std::invalid_argument when no two NULs follow each other.
FileSelection SplitFileSelection(std::string_view buffer, char separator);

}  // namespace tavlo
