#pragma once

// The characters of XML 1.0 beyond ASCII, as the check reads a launch file:
// which may begin or stand in a name, what each byte of windows-1252 stands
// for, and the characters of UTF-8.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace tavlo {

// What a character beyond ASCII may be in a name: the letters of XML 1.0's
// character classes (BaseChar and Ideographic of its appendix B) may begin
// one; its digits, combining characters and extenders may follow.
enum class XmlNameRole : unsigned char { None, Follows, Begins };
XmlNameRole NameRoleOf(char32_t c);

// The character a byte of windows-1252 stands for; the five bytes that code
// page leaves unused stand for the control characters of their own number,
// as Windows reads them.
char32_t Windows1252Character(unsigned char byte);

// One character of UTF-8 at the start of bytes (size of them there): its code
// point and length, or length 0 where the bytes are no UTF-8 (a stray
// continuation byte, a sequence cut short, an overlong form, beyond U+10FFFF).
// Surrogates written in UTF-8 come out as themselves, for the caller to
// refuse.
struct Utf8Character {
    char32_t value = 0;
    std::size_t length = 0;
};
Utf8Character DecodeUtf8(const unsigned char* bytes, std::size_t size);

// The UTF-8 bytes of a code point (up to U+10FFFF).
std::string Utf8Of(char32_t c);

// The byte of windows-1252 that stands for a character, or none.
std::optional<unsigned char> Windows1252ByteOf(char32_t c);

// True for the code points XML allows in text.
bool IsXmlCharacter(char32_t c);

}  // namespace tavlo
