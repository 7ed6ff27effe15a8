#include "tools/icon_file.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "window_logic/aeroplane_icon.h"

namespace tavlo {
namespace {

std::uint32_t Read16(const std::string& b, std::size_t at) {
    return static_cast<unsigned char>(b.at(at)) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b.at(at + 1))) << 8;
}

std::uint32_t Read32(const std::string& b, std::size_t at) {
    return Read16(b, at) | Read16(b, at + 2) << 16;
}

// Reads an icon file of one 4-bit image back into rows of palette digits and
// '.' for pixels the mask makes transparent, checking the headers on the way.
std::vector<std::string> DecodeIcon(const std::string& ico,
                                    std::array<std::uint32_t, 16>& palette) {
    EXPECT_EQ(Read16(ico, 0), 0u);  // reserved
    EXPECT_EQ(Read16(ico, 2), 1u);  // icon
    EXPECT_EQ(Read16(ico, 4), 1u);  // one image
    const std::uint32_t size = static_cast<unsigned char>(ico.at(6));
    EXPECT_EQ(static_cast<unsigned char>(ico.at(7)), size);
    EXPECT_EQ(static_cast<unsigned char>(ico.at(8)), 16);
    EXPECT_EQ(Read16(ico, 10), 1u);  // planes
    EXPECT_EQ(Read16(ico, 12), 4u);  // bits per pixel
    const std::uint32_t bytes = Read32(ico, 14);
    const std::uint32_t offset = Read32(ico, 18);
    EXPECT_EQ(offset + bytes, ico.size());

    const std::size_t h = offset;
    EXPECT_EQ(Read32(ico, h), 40u);
    EXPECT_EQ(Read32(ico, h + 4), size);
    EXPECT_EQ(Read32(ico, h + 8), size * 2);
    EXPECT_EQ(Read16(ico, h + 12), 1u);
    EXPECT_EQ(Read16(ico, h + 14), 4u);
    EXPECT_EQ(Read32(ico, h + 16), 0u);  // BI_RGB

    for (std::size_t i = 0; i < 16; ++i) {
        const std::size_t q = h + 40 + i * 4;
        palette[i] = static_cast<unsigned char>(ico.at(q)) |
                     static_cast<std::uint32_t>(static_cast<unsigned char>(ico.at(q + 1))) << 8 |
                     static_cast<std::uint32_t>(static_cast<unsigned char>(ico.at(q + 2))) << 16;
        EXPECT_EQ(ico.at(q + 3), 0);
    }
    const std::size_t colour = h + 40 + 64;
    const std::size_t colourRow = (size * 4 + 31) / 32 * 4;
    const std::size_t mask = colour + colourRow * size;
    const std::size_t maskRow = (size + 31) / 32 * 4;
    EXPECT_EQ(mask + maskRow * size, ico.size());
    EXPECT_EQ(Read32(ico, h + 20), ico.size() - colour);

    std::vector<std::string> rows(size, std::string(size, ' '));
    for (std::size_t y = 0; y < size; ++y) {
        const std::size_t stored = size - 1 - y;  // bottom row first
        for (std::size_t x = 0; x < size; ++x) {
            const auto c = static_cast<unsigned char>(ico.at(colour + stored * colourRow + x / 2));
            const unsigned index = x % 2 == 0 ? c >> 4 : c & 0x0F;
            const auto m = static_cast<unsigned char>(ico.at(mask + stored * maskRow + x / 8));
            const bool transparent = (m & (0x80u >> (x % 8))) != 0;
            if (transparent) {
                EXPECT_EQ(index, 0u) << "transparent pixel " << x << "," << y << " not black";
            }
            rows[y][x] = transparent ? '.' : "0123456789ABCDEF"[index];
        }
    }
    return rows;
}

std::vector<std::string> Upper(std::span<const char* const> rows) {
    std::vector<std::string> out;
    for (const char* r : rows) {
        std::string s = r;
        for (char& c : s) {
            if (c >= 'a' && c <= 'f') {
                c = static_cast<char>(c - 'a' + 'A');
            }
        }
        out.push_back(s);
    }
    return out;
}

TEST(IconFileTest, TheCommittedIconIsWhatTheToolWrites) {
    std::ifstream in(TAVLO_APP_ICON, std::ios::binary);
    ASSERT_TRUE(in) << "missing " << TAVLO_APP_ICON;
    std::ostringstream committed;
    committed << in.rdbuf();

    EXPECT_TRUE(committed.str() == MakeIconFile(kAeroplaneIcon, kAeroplanePalette))
        << "app/tavlo.ico is out of date: run make_icon app/tavlo.ico";
}

TEST(IconFileTest, ThePictureReadsBackFromTheFile) {
    std::array<std::uint32_t, 16> palette{};
    const std::vector<std::string> rows =
        DecodeIcon(MakeIconFile(kAeroplaneIcon, kAeroplanePalette), palette);
    EXPECT_EQ(rows, Upper(kAeroplaneIcon));
    EXPECT_EQ(palette, kAeroplanePalette);
}

// Odd widths and widths that do not fill a 32-bit word pad every bitmap row.
TEST(IconFileTest, RowsOfAnyWidthArePadded) {
    const std::array<std::uint32_t, 16> palette = {
        0x000000, 0x112233, 0x445566, 0x778899, 0xAABBCC, 0xDDEEFF, 0x010203, 0x040506,
        0x070809, 0x0A0B0C, 0x0D0E0F, 0x102030, 0x405060, 0x708090, 0xA0B0C0, 0xD0E0F0};
    const std::array<const char*, 3> three = {"1.f", "a2.", ".Be"};
    std::array<std::uint32_t, 16> read{};
    EXPECT_EQ(DecodeIcon(MakeIconFile(three, palette), read), Upper(three));
    EXPECT_EQ(read, palette);

    std::vector<std::string> big(33, std::string(33, '.'));
    big[0][0] = '9';
    big[32][32] = 'F';
    big[5][31] = '1';
    std::vector<const char*> bigRows;
    for (const std::string& r : big) {
        bigRows.push_back(r.c_str());
    }
    EXPECT_EQ(DecodeIcon(MakeIconFile(bigRows, palette), read), big);
}

TEST(IconFileTest, PicturesItCannotStoreAreRejected) {
    const std::array<std::uint32_t, 16> palette{};
    const std::array<const char*, 2> tooShort = {"11", "1"};
    const std::array<const char*, 2> notSquare = {"111", "111"};
    const std::array<const char*, 2> badPixel = {"1.", "G1"};
    const std::array<const char*, 2> blank = {"1 ", "11"};
    const std::array<const char*, 1> noRow = {nullptr};
    const std::vector<std::string> huge(257, std::string(257, '1'));
    std::vector<const char*> hugeRows;
    for (const std::string& r : huge) {
        hugeRows.push_back(r.c_str());
    }
    const std::vector<std::span<const char* const>> cases = {
        tooShort, notSquare, badPixel, blank, noRow, hugeRows, std::span<const char* const>()};
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_THROW(MakeIconFile(cases[i], palette), std::invalid_argument) << "case " << i;
    }
}

}  // namespace
}  // namespace tavlo
