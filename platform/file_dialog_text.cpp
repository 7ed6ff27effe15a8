#include "platform/file_dialog_text.h"

#include <stdexcept>

namespace tavlo {

std::string FilterList(std::string_view filter) {
    std::string list;
    list.reserve(filter.size() + 2);
    for (char c : filter) {
        list.push_back(c == '|' || c == ':' ? '\0' : c);
    }
    list.append(2, '\0');
    return list;
}

std::string NulPadded(std::string_view text, std::size_t size) {
    if (text.size() > size) {
        throw std::invalid_argument("the text does not fit the dialog's buffer of " +
                                    std::to_string(size) + " characters");
    }
    std::string buffer(text);
    buffer.resize(size, '\0');
    return buffer;
}

std::string TextBeforeNul(std::string_view text) {
    return std::string(text.substr(0, text.find('\0')));
}

FileSelection SplitFileSelection(std::string_view buffer, char separator) {
    const std::size_t end = buffer.find(std::string_view("\0\0", 2));
    if (end == std::string_view::npos) {
        throw std::invalid_argument("the file name holds no selection of files");
    }
    const std::string_view head = buffer.substr(0, end);
    FileSelection selection;
    std::size_t nul = head.find('\0');
    if (nul != std::string_view::npos) {
        selection.several = true;
        selection.folder = std::string(head.substr(0, nul));
        while (nul != std::string_view::npos) {
            const std::size_t start = nul + 1;
            nul = head.find('\0', start);
            selection.files.emplace_back(head.substr(
                start, nul == std::string_view::npos ? std::string_view::npos : nul - start));
        }
        return selection;
    }
    // One full path. Only the text before the two NULs counts: whatever the
    // buffer held behind them is not part of the name.
    const std::size_t cut = head.rfind(separator);
    selection.folder =
        cut == std::string_view::npos ? std::string() : std::string(head.substr(0, cut + 1));
    selection.files.emplace_back(cut == std::string_view::npos ? head : head.substr(cut + 1));
    return selection;
}

}  // namespace tavlo
