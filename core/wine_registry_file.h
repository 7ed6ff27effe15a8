#pragma once

// A reader of the registry files of a Wine prefix (user.reg for
// HKEY_CURRENT_USER, system.reg for HKEY_LOCAL_MACHINE), for the few string
// values the program looks up. It only reads: the files are Wine's, and Wine
// rewrites them while it runs.
//
// The format, text of ASCII lines:
//
//   WINE REGISTRY Version 2
//   ;; All keys relative to \\User\\S-1-5-21-0-0-0-1000
//   #arch=win32
//
//   [Software\\Microsoft\\Microsoft Games\\Flight Simulator\\10.0] 1700000000
//   #time=1d9a1b2c3d4e5f6
//   "AppPath"="C:\\FSX\\"
//   @="the key's default value"
//   "Count"=dword:00000002
//   "Data"=hex:01,02,\    (goes on in the next line)
//     03
//   "Folder"=str(2):"%ProgramFiles%\\FSX"
//   "Wide"=hex(2):43,00,3a,00,00,00
//
// A key's name and a value's name or text are written with escapes: \\ \"
// \n \r \t and the others of C, \xNNNN (up to four hex digits) for a
// character beyond ASCII, \NNN in octal. A line ending in "\" goes on in the
// next one, unless that is empty. Whatever the reader cannot read (a line of another shape, a
// value of a type it does not know, a file without the header) is passed
// over; the rest is read.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavlo {

class WineRegistryFile {
public:
    // The values of text, as far as they can be read. Key and value names
    // match in any letter case (ASCII), as in the registry.
    static WineRegistryFile Parse(std::string_view text);

    // The text of a REG_SZ or REG_EXPAND_SZ value (written as a string, as
    // str(2):, or as hex(1): or hex(2): in UTF-16), in UTF-8 and up to its
    // first NUL; "" names the default value (@). None when the key or the
    // value is missing or of another type.
    std::optional<std::string> String(std::string_view key, std::string_view name) const;

    // How many keys were read.
    std::size_t KeyCount() const { return keys_.size(); }

private:
    struct Value {
        std::string name;  // UTF-8
        std::optional<std::string> text;
    };
    struct Key {
        std::string name;  // UTF-8, single backslashes
        std::vector<Value> values;
    };

    std::vector<Key> keys_;
};

}  // namespace tavlo
