// Reading a Wine registry file: whatever the file holds, the reader ends in
// time, and every string it gives is UTF-8 without a NUL. A value written
// after the file's lines as Wine writes it (its escapes, \xNNNN for every
// character beyond printable ASCII) reads back as it was, whatever stood
// before it.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/text_rules.h"
#include "core/wine_registry_file.h"
#include "fuzz/confined_file_system.h"

using tavlo::fuzz::Require;

namespace {

bool IsUtf8(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const std::size_t length = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
        if (length == 0 || i + length > text.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

// The bytes as characters of Latin-1, in UTF-8.
std::string Latin1ToUtf8(const std::string& bytes) {
    std::string out;
    for (const char b : bytes) {
        const unsigned char c = static_cast<unsigned char>(b);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string Escaped(const std::string& bytes) {
    std::string out;
    for (const char b : bytes) {
        const unsigned char c = static_cast<unsigned char>(b);
        if (c == '\\' || c == '"') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7F) {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%04x", c);
            out += code;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string value = input.substr(0, 40);
    for (const bool withHeader : {false, true}) {
        const std::string text = (withHeader ? "WINE REGISTRY Version 2\n" : "") + input +
                                 "\n\n[Software\\\\Fuzz\\\\Key] 1\n\"V\"=\"" + Escaped(value) +
                                 "\"\n";
        const tavlo::WineRegistryFile file = tavlo::WineRegistryFile::Parse(text);
        for (const char* name : {"V", "AppPath", ""}) {
            for (const char* key : {"Software\\Fuzz\\Key", "Software\\A", ""}) {
                const std::optional<std::string> found = file.String(key, name);
                if (found) {
                    Require(IsUtf8(*found), "a string read is UTF-8");
                    Require(found->find('\0') == std::string::npos, "a string read holds no NUL");
                }
            }
        }
        // A header of the input's own may stand first; the key of the value
        // may also stand in it, before the value written here.
        const bool headed = withHeader || input.rfind("WINE REGISTRY Version 2\n", 0) == 0 ||
                            input.rfind("WINE REGISTRY Version 2\r\n", 0) == 0;
        if (headed && tavlo::ToLowerAnsi(input).find("fuzz") == std::string::npos) {
            // Up to a NUL, as the registry's functions give a string.
            Require(file.String("Software\\Fuzz\\Key", "V") ==
                        Latin1ToUtf8(value.substr(0, value.find('\0'))),
                    "a value written as Wine writes it reads back");
        }
    }
    return 0;
}
