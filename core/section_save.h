#pragma once

// What "Save Section" changes besides the file: the texts of loaded entries.

#include <string>
#include <string_view>

#include "core/section_library.h"

namespace tavlo {

// Gives text to every loaded entry whose name equals name once both are
// lower-cased (ToLowerAnsi); every loaded entry is looked at, none beyond the
// count. Returns how many entries took the text.
int ReplaceLoadedTexts(SectionTable& table, std::string_view name, const std::string& text);

}  // namespace tavlo
