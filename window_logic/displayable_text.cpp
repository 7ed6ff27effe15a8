#include "window_logic/displayable_text.h"

#include <array>
#include <cstdint>

#include "core/text_form_scan.h"
#include "core/xml_characters.h"
#include "platform/code_page.h"

namespace tavlo {
namespace {

// The bytes the ANSI code page shows as no character: the C0 controls, DEL,
// and those it maps to a C1 control (U+0080 to U+009F, C2 80 to C2 9F in
// UTF-8), as windows-1252 does its five unused bytes. The code page is asked
// only when a text holds a byte past ASCII.
class Invisible {
public:
    Invisible() {
        for (std::size_t b = 0; b < 0x20; ++b) {
            invisible_[b] = true;
        }
        invisible_[0x7F] = true;
    }

    bool Is(unsigned char b) const {
        if (b >= 0x80 && !highKnown_) {
            LearnHighBytes();
        }
        return invisible_[b];
    }

    // How the byte is shown: itself, or its escape. keepBreaks keeps TAB, CR
    // and LF themselves.
    std::string_view Shown(const char& c, bool keepBreaks, std::array<char, 4>& escape) const {
        const auto b = static_cast<unsigned char>(c);
        if (!Is(b) || (keepBreaks && (c == '\t' || c == '\r' || c == '\n'))) {
            return std::string_view(&c, 1);
        }
        escape[0] = '\\';
        switch (c) {
            case '\0':
                escape[1] = '0';
                return std::string_view(escape.data(), 2);
            case '\t':
                escape[1] = 't';
                return std::string_view(escape.data(), 2);
            case '\r':
                escape[1] = 'r';
                return std::string_view(escape.data(), 2);
            case '\n':
                escape[1] = 'n';
                return std::string_view(escape.data(), 2);
            default:
                break;
        }
        static constexpr char kHex[] = "0123456789ABCDEF";
        escape[1] = 'x';
        escape[2] = kHex[b >> 4];
        escape[3] = kHex[b & 0xF];
        return std::string_view(escape.data(), 4);
    }

    bool AnyIn(std::string_view text, bool keepBreaks) const {
        for (const char c : text) {
            if (Is(static_cast<unsigned char>(c)) &&
                !(keepBreaks && (c == '\t' || c == '\r' || c == '\n'))) {
                return true;
            }
        }
        return false;
    }

    std::string Show(std::string_view text, bool keepBreaks) const {
        if (!AnyIn(text, keepBreaks)) {
            return std::string(text);
        }
        std::string shown;
        shown.reserve(text.size() + text.size() / 8);
        std::array<char, 4> escape{};
        for (const char& c : text) {
            shown.append(Shown(c, keepBreaks, escape));
        }
        return shown;
    }

private:
    // One character for each byte, in the order of the bytes.
    void LearnHighBytes() const {
        std::string high;
        for (std::size_t b = 0x80; b < 0x100; ++b) {
            high += static_cast<char>(b);
        }
        const std::string utf8 = AnsiToUtf8(high);
        std::size_t at = 0;
        for (std::size_t b = 0x80; b < 0x100 && at < utf8.size(); ++b) {
            const auto lead = static_cast<unsigned char>(utf8[at]);
            const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
            invisible_[b] = length == 2 && lead == 0xC2 && at + 1 < utf8.size() &&
                            static_cast<unsigned char>(utf8[at + 1]) < 0xA0;
            at += length;
        }
        highKnown_ = true;
    }

    mutable std::array<bool, 256> invisible_{};
    mutable bool highKnown_ = false;
};

// UTF-16 code units as UTF-8; a surrogate without its partner becomes U+FFFD,
// which no single-byte code page holds.
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian) {
    std::string utf8;
    utf8.reserve(bytes.size() / 2);
    auto unitAt = [&](std::size_t i) {
        const auto a = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i]));
        const auto b = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1]));
        return bigEndian ? (a << 8 | b) : (b << 8 | a);
    };
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        std::uint32_t c = unitAt(i);
        if (c >= 0xD800 && c <= 0xDBFF && i + 3 < bytes.size() && unitAt(i + 2) >= 0xDC00 &&
            unitAt(i + 2) <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (unitAt(i + 2) - 0xDC00);
            i += 2;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        utf8 += Utf8Of(c);
    }
    return utf8;
}

}  // namespace

std::string DisplayableFileText(std::string_view bytes) {
    const Invisible invisible;
    const TextForm form = TextFormOf(bytes);
    if (!form.utf16) {
        return invisible.Show(bytes, true);
    }
    const std::string_view units = bytes.substr(form.markSize);
    std::string shown = invisible.Show(Utf8ToAnsi(Utf16ToUtf8(units, form.bigEndian)), true);
    if (units.size() % 2 != 0) {
        std::array<char, 4> escape{};
        const char last = units.back();
        std::string_view lastShown = invisible.Shown(last, false, escape);
        if (lastShown.size() == 1) {  // a visible byte is shown as an escape too
            static constexpr char kHex[] = "0123456789ABCDEF";
            const auto b = static_cast<unsigned char>(last);
            escape = {'\\', 'x', kHex[b >> 4], kHex[b & 0xF]};
            lastShown = std::string_view(escape.data(), 4);
        }
        shown.append(lastShown);
    }
    return shown;
}

std::string DisplayableText(std::string_view text) {
    return Invisible().Show(text, true);
}

std::string DisplayableLine(std::string_view text) {
    return Invisible().Show(text, false);
}

std::string EditedText(std::string_view original, std::string_view edited) {
    const Invisible invisible;
    if (!invisible.AnyIn(original, true)) {
        return std::string(edited);  // the box was given the bytes themselves
    }
    std::array<char, 4> escape{};
    // What is the same at the beginning, and then at the end.
    std::size_t o = 0;
    std::size_t e = 0;
    while (o < original.size()) {
        const std::string_view shown = invisible.Shown(original[o], true, escape);
        if (edited.compare(e, shown.size(), shown) != 0) {
            break;
        }
        ++o;
        e += shown.size();
    }
    std::size_t oEnd = original.size();
    std::size_t eEnd = edited.size();
    while (oEnd > o) {
        const std::string_view shown = invisible.Shown(original[oEnd - 1], true, escape);
        if (eEnd < e + shown.size() ||
            edited.compare(eEnd - shown.size(), shown.size(), shown) != 0) {
            break;
        }
        --oEnd;
        eEnd -= shown.size();
    }
    std::string text;
    text.reserve(o + (eEnd - e) + (original.size() - oEnd));
    text.append(original.substr(0, o));
    text.append(edited.substr(e, eEnd - e));
    text.append(original.substr(oEnd));
    return text;
}

}  // namespace tavlo
