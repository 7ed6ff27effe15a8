#pragma once

#include <string>

namespace tavlo {

// The folder of the program file, as ANSI text, without a trailing separator.
std::string ApplicationFolder();

}  // namespace tavlo
