#pragma once

#include <string>

namespace tavlo {

// The folder of the program file, as ANSI text, without a trailing separator.
// Off Windows a folder the code page cannot hold comes with '?' for what it
// lacks, and the file system refuses every path in it (SystemPathToAnsi).
std::string ApplicationFolder();

}  // namespace tavlo
