#include "core/wine_registry_file.h"

#include <cstdint>

#include "core/text_rules.h"
#include "core/xml_characters.h"

namespace tavlo {
namespace {

constexpr std::string_view kHeader = "WINE REGISTRY Version 2";

// UTF-16 code units as UTF-8: a pair of surrogates gives one character, a
// surrogate alone U+FFFD.
class Utf16ToUtf8 {
public:
    void Add(std::uint32_t unit) {
        if (high_ != 0) {
            if (unit >= 0xDC00 && unit <= 0xDFFF) {
                out_ += Utf8Of(0x10000 + ((high_ - 0xD800) << 10) + (unit - 0xDC00));
                high_ = 0;
                return;
            }
            out_ += Utf8Of(0xFFFD);
            high_ = 0;
        }
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            high_ = unit;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            out_ += Utf8Of(0xFFFD);
        } else {
            out_ += Utf8Of(unit);
        }
    }
    std::string Take() {
        if (high_ != 0) {
            out_ += Utf8Of(0xFFFD);
            high_ = 0;
        }
        return std::move(out_);
    }

private:
    std::string out_;
    std::uint32_t high_ = 0;
};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The escaped text from at up to the unescaped end character, which at is
// left past; none when the line ends first.
std::optional<std::string> Unescape(std::string_view line, std::size_t& at, char end) {
    Utf16ToUtf8 text;
    while (at < line.size()) {
        const char c = line[at++];
        if (c == end) {
            return text.Take();
        }
        if (c != '\\') {
            // Wine writes ASCII alone; a byte beyond it stands for itself
            // as a character of Latin-1.
            text.Add(static_cast<unsigned char>(c));
            continue;
        }
        if (at >= line.size()) {
            return std::nullopt;
        }
        const char e = line[at++];
        switch (e) {
            case 'a':
                text.Add(7);
                break;
            case 'b':
                text.Add(8);
                break;
            case 'e':
                text.Add(27);
                break;
            case 'f':
                text.Add(12);
                break;
            case 'n':
                text.Add(10);
                break;
            case 'r':
                text.Add(13);
                break;
            case 't':
                text.Add(9);
                break;
            case 'v':
                text.Add(11);
                break;
            case 'x': {
                std::uint32_t unit = 0;
                int digits = 0;
                while (digits < 4 && at < line.size() && HexDigit(line[at]) >= 0) {
                    unit = unit * 16 + static_cast<std::uint32_t>(HexDigit(line[at++]));
                    ++digits;
                }
                text.Add(digits == 0 ? static_cast<std::uint32_t>('x') : unit);
                break;
            }
            default:
                if (e >= '0' && e <= '7') {
                    std::uint32_t unit = static_cast<std::uint32_t>(e - '0');
                    for (int digits = 1;
                         digits < 3 && at < line.size() && line[at] >= '0' && line[at] <= '7';
                         ++digits) {
                        unit = unit * 8 + static_cast<std::uint32_t>(line[at++] - '0');
                    }
                    text.Add(unit);
                } else {
                    text.Add(static_cast<unsigned char>(e));
                }
                break;
        }
    }
    return std::nullopt;
}

// "01,02,ff" as bytes; none when it is written otherwise.
std::optional<std::string> HexBytes(std::string_view text) {
    std::string bytes;
    std::size_t at = 0;
    const auto skipSpaces = [&] {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) {
            ++at;
        }
    };
    skipSpaces();
    while (at < text.size()) {
        if (HexDigit(text[at]) < 0) {
            return std::nullopt;
        }
        int value = HexDigit(text[at++]);
        if (at < text.size() && HexDigit(text[at]) >= 0) {
            value = value * 16 + HexDigit(text[at++]);
        }
        bytes += static_cast<char>(value);
        skipSpaces();
        if (at < text.size()) {
            if (text[at] != ',') {
                return std::nullopt;
            }
            ++at;
            skipSpaces();
        }
    }
    return bytes;
}

// The text of a value's data, when it is a string: "...", str(2):"...",
// hex(1): or hex(2): of UTF-16 text (up to its first NUL).
std::optional<std::string> StringData(std::string_view data) {
    const auto quoted = [](std::string_view rest) -> std::optional<std::string> {
        if (rest.empty() || rest[0] != '"') {
            return std::nullopt;
        }
        std::size_t at = 1;
        std::optional<std::string> text = Unescape(rest, at, '"');
        if (text) {
            const std::size_t nul = text->find('\0');
            if (nul != std::string::npos) {
                text->resize(nul);
            }
        }
        return text;
    };
    if (!data.empty() && data[0] == '"') {
        return quoted(data);
    }
    for (const std::string_view form : {"str(2):", "str(1):"}) {
        if (data.substr(0, form.size()) == form) {
            return quoted(data.substr(form.size()));
        }
    }
    for (const std::string_view form : {"hex(1):", "hex(2):"}) {
        if (data.substr(0, form.size()) != form) {
            continue;
        }
        const std::optional<std::string> bytes = HexBytes(data.substr(form.size()));
        if (!bytes) {
            return std::nullopt;
        }
        Utf16ToUtf8 text;
        for (std::size_t i = 0; i + 1 < bytes->size(); i += 2) {
            const std::uint32_t unit =
                static_cast<unsigned char>((*bytes)[i]) |
                (static_cast<std::uint32_t>(static_cast<unsigned char>((*bytes)[i + 1])) << 8);
            if (unit == 0) {
                break;
            }
            text.Add(unit);
        }
        return text.Take();
    }
    return std::nullopt;
}

}  // namespace

WineRegistryFile WineRegistryFile::Parse(std::string_view text) {
    WineRegistryFile file;
    // The lines, each joined with those it goes on in.
    std::vector<std::string> lines;
    bool goesOn = false;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (goesOn) {
            while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
                line.remove_prefix(1);
            }
            // An empty line ends what went on, whatever stood before it.
            if (line.empty()) {
                goesOn = false;
                continue;
            }
            lines.back() += line;
        } else {
            lines.emplace_back(line);
        }
        goesOn = !lines.back().empty() && lines.back().back() == '\\';
        if (goesOn) {
            lines.back().pop_back();
        }
    }
    if (lines.empty() || lines.front() != kHeader) {
        return file;
    }
    Key* key = nullptr;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        if (line.empty() || line[0] == ';' || line[0] == '#') {
            continue;
        }
        if (line[0] == '[') {
            std::size_t at = 1;
            std::optional<std::string> name = Unescape(line, at, ']');
            key = nullptr;
            if (name) {
                key = &file.keys_.emplace_back();
                key->name = std::move(*name);
            }
            continue;
        }
        if (key == nullptr) {
            continue;
        }
        std::size_t at = 0;
        std::optional<std::string> name;
        if (line[0] == '@') {
            name = std::string();
            at = 1;
        } else if (line[0] == '"') {
            at = 1;
            name = Unescape(line, at, '"');
        }
        if (!name || at >= line.size() || line[at] != '=') {
            continue;
        }
        Value& value = key->values.emplace_back();
        value.name = std::move(*name);
        value.text = StringData(line.substr(at + 1));
    }
    return file;
}

std::optional<std::string> WineRegistryFile::String(std::string_view key,
                                                    std::string_view name) const {
    for (const Key& k : keys_) {
        if (!EqualsNoCase(k.name, key)) {
            continue;
        }
        for (const Value& v : k.values) {
            if (EqualsNoCase(v.name, name)) {
                return v.text;
            }
        }
    }
    return std::nullopt;
}

}  // namespace tavlo
