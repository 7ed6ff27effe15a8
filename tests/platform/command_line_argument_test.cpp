#include "platform/command_line_argument.h"

#include <gtest/gtest.h>

namespace tavlo {
namespace {

// Expected forms follow the rules Windows programs split their command line
// by: 2n backslashes before a quote are n backslashes, 2n+1 escape the quote.
TEST(QuoteCommandLineArgumentTest, ComesBackAsExactlyOneArgument) {
    const std::pair<const char*, const char*> cases[] = {
        {R"(C:\Users\Jo Smith\AppData\Roaming\Microsoft\FSX\dll.xml)",
         R"("C:\Users\Jo Smith\AppData\Roaming\Microsoft\FSX\dll.xml")"},
        {R"(C:\FSX & co; %PATH% ^x\dll.xml)", R"("C:\FSX & co; %PATH% ^x\dll.xml")"},
        {R"(C:\dir\)", R"("C:\dir\\")"},
        {R"(a"b)", R"("a\"b")"},
        {R"(a\"b)", R"("a\\\"b")"},
        {R"(\\server\share\x)", R"("\\server\share\x")"},
        {"", R"("")"},
    };
    for (const auto& [argument, quoted] : cases) {
        EXPECT_EQ(QuoteCommandLineArgument(argument), quoted) << argument;
    }
}

}  // namespace
}  // namespace tavlo
