#pragma once

// Conversion between the program's ANSI text and UTF-8. On Windows the ANSI
// code page is the system's; elsewhere it is Windows-1252, the encoding the
// simulator's files declare.

#include <string>
#include <string_view>

namespace tavlo {

std::string AnsiToUtf8(std::string_view ansi);

// Characters the code page cannot hold become '?'.
std::string Utf8ToAnsi(std::string_view utf8);

// True when the UTF-8 text survives the round trip through the code page.
bool FitsAnsi(std::string_view utf8);

}  // namespace tavlo
