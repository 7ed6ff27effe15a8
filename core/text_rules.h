#pragma once

// Text rules shared by every command. Text is the file's bytes in the ANSI code
// page: one byte is one character, so positions and lengths are byte counts.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavlo {

inline constexpr std::string_view kCrLf = "\r\n";

// Removes leading and trailing spaces (code 32) only; tabs stay.
std::string Trim(std::string_view text);

// Lower-cases a character of the Windows-1252 code page (ASCII letters and the
// accented letters of the upper half).
char ToLowerAnsi(char c);
std::string ToLowerAnsi(std::string_view text);
bool EqualsNoCase(std::string_view a, std::string_view b);

// Position of the first occurrence of needle at or after from, compared exactly
// or case-insensitively; std::string::npos when there is none. 0-based.
std::size_t Find(std::string_view text, std::string_view needle, std::size_t from = 0);
std::size_t FindNoCase(std::string_view text, std::string_view needle, std::size_t from = 0);
bool ContainsNoCase(std::string_view text, std::string_view needle);

// Replaces every occurrence, left to right, without overlaps.
std::string Replace(std::string_view text, std::string_view what, std::string_view with);
std::string ReplaceNoCase(std::string_view text, std::string_view what, std::string_view with);

// Decimal digits, "-" before a negative number, no leading blank.
std::string NumberToText(std::int64_t number);

// Splits a text into lines. CR LF ends a line, and so do a lone LF and a lone
// CR. A final line end does not start an extra empty line.
std::vector<std::string> SplitLines(std::string_view text);

}  // namespace tavlo
