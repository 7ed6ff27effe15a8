#pragma once

// A Windows icon file (.ico) with one 16-colour image: the BITMAPINFOHEADER,
// the palette, a 4-bit colour bitmap and a 1-bit transparency mask, both stored
// bottom row first.

#include <cstdint>
#include <span>
#include <string>

namespace tavlo {

// rows: a square picture, top row first, one hexadecimal digit (a palette
// index) per pixel and '.' for a transparent pixel. palette: 0xRRGGBB of the
// indices 0 to 15. Throws std::invalid_argument for a picture that is not
// square, is empty or larger than 256 pixels, or holds another character.
std::string MakeIconFile(std::span<const char* const> rows,
                         std::span<const std::uint32_t, 16> palette);

}  // namespace tavlo
