#include "core/wine_registry_file.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/support/temp_folder.h"

namespace tavlo {
namespace {

using test::Fixture;

constexpr const char* kFsxKey = "Software\\Microsoft\\Microsoft Games\\Flight Simulator\\10.0";

struct ValueCase {
    const char* key;
    const char* name;
    std::optional<std::string> text;
};

// A user.reg as Wine writes it, with a few lines it never writes.
TEST(WineRegistryFileTest, ReadsTheStringsOfARealShapedFile) {
    const WineRegistryFile file = WineRegistryFile::Parse(Fixture("wine_user.reg"));
    const ValueCase cases[] = {
        {kFsxKey, "AppPath", "C:\\Program Files\\Microsoft Games\\Microsoft Flight Simulator X\\"},
        // Key and value names in any letter case.
        {"SOFTWARE\\microsoft\\Microsoft Games\\FLIGHT SIMULATOR\\10.0", "apppath",
         "C:\\Program Files\\Microsoft Games\\Microsoft Flight Simulator X\\"},
        {kFsxKey, "", "default \"value\""},
        // \t \n, \xNNNN with and without four digits, octal, \\ and \".
        {kFsxKey, "Escapes", "tab\there\nline \xC3\xA9t\xC3\xA9\xE2\x82\xAC A\\\"end\""},
        // A pair of surrogates is one character; one alone is U+FFFD.
        {kFsxKey, "Surrogates", "\xF0\x9F\x98\x80 \xEF\xBF\xBD"},
        // REG_EXPAND_SZ, as str(2): and in UTF-16 up to its NUL.
        {"Software\\Lockheed Martin\\Prepar3D v4", "AppPath", "D:\\P3D v4\\"},
        {kFsxKey, "Wide", "C:\\FSX"},
        // Values of other types, and ones that are not there.
        {kFsxKey, "Binary", std::nullopt},
        {kFsxKey, "Count", std::nullopt},
        {kFsxKey, "Multi", std::nullopt},
        {kFsxKey, "Missing", std::nullopt},
        {"Software\\Microsoft\\Microsoft Games", "AppPath", std::nullopt},
        {"Control Panel\\Desktop", "Wallpaper", ""},
        // A key without its "]" is passed over with its values; a string
        // without its end, and lines of other shapes, are passed over and
        // the next value read.
        {"Software\\Unfinished", "Lost", std::nullopt},
        {"Software\\Odd", "Unclosed", std::nullopt},
        {"Software\\Odd", "After", "kept"},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.name);
        EXPECT_EQ(file.String(c.key, c.name), c.text);
    }
    EXPECT_EQ(file.KeyCount(), 4u);
}

TEST(WineRegistryFileTest, LineEndsContinuationsAndDamage) {
    const std::string key = "[Software\\\\A] 1\n";
    const struct {
        const char* label;
        std::string text;
        std::optional<std::string> appPath;
    } cases[] = {
        {"CR LF line ends",
         "WINE REGISTRY Version 2\r\n[Software\\\\A] 1\r\n\"AppPath\"=\"C:\\\\A\"\r\n", "C:\\A"},
        {"a value in UTF-16 over continued lines",
         "WINE REGISTRY Version 2\n" + key +
             "\"AppPath\"=hex(2):43,00,3a,00,\\\n  5c,00,\\\n  41,00\n",
         "C:\\A"},
        {"hex of another shape", "WINE REGISTRY Version 2\n" + key + "\"AppPath\"=hex(2):43,zz\n",
         std::nullopt},
        {"no header: nothing is read", key + "\"AppPath\"=\"C:\\\\A\"\n", std::nullopt},
        {"another version", "WINE REGISTRY Version 1\n" + key + "\"AppPath\"=\"C:\\\\A\"\n",
         std::nullopt},
        {"the file ends inside an escape", "WINE REGISTRY Version 2\n" + key + "\"AppPath\"=\"C:\\",
         std::nullopt},
        {"the file ends in a continuation",
         "WINE REGISTRY Version 2\n" + key + "\"AppPath\"=\"C:\\\\A\"\n\"B\"=hex:01,\\", "C:\\A"},
        {"an empty line ends a continuation",
         "WINE REGISTRY Version 2\n;; All keys relative to \\\\User\\\\\n\n" + key +
             "\"AppPath\"=\"C:\\\\A\"\n",
         "C:\\A"},
        {"a NUL ends the text", "WINE REGISTRY Version 2\n" + key + "\"AppPath\"=\"C:\\\\A\\0B\"\n",
         "C:\\A"},
        {"a value before every key", "WINE REGISTRY Version 2\n\"AppPath\"=\"C:\\\\A\"\n",
         std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(WineRegistryFile::Parse(c.text).String("Software\\A", "AppPath"), c.appPath);
    }
}

}  // namespace
}  // namespace tavlo
