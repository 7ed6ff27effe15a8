#pragma once

#include <string>
#include <string_view>

namespace tavlo {

// argument in double quotes, so that a Windows program's command line parser
// (CommandLineToArgvW, the C runtime) reads it back as exactly one argument:
// spaces stay inside it, backslashes before a quote and at the end are
// doubled, and a quote is escaped with a backslash.
std::string QuoteCommandLineArgument(std::string_view argument);

}  // namespace tavlo
