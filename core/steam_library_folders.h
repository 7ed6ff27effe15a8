#pragma once

// Steam's list of its libraries, steamapps/libraryfolders.vdf: Valve's
// KeyValues text, quoted (or bare) keys and values, nested { } blocks, //
// comments and backslash escapes. Its root "libraryfolders" holds one
// numbered entry per library, today a block whose "path" is the library's
// folder:
//
//   "libraryfolders"
//   {
//       "0"
//       {
//           "path"      "/home/u/.local/share/Steam"
//           "apps"      { "314160" "1234" }
//       }
//   }
//
// and in files written before 2021 the numbered key's value is the folder
// itself ("1" "D:\\SteamLibrary"), beside keys such as "ContentStatsID".

#include <string>
#include <string_view>
#include <vector>

namespace tavlo {

struct SteamLibraryList {
    // The libraries' folders, escapes resolved, in the file's order; a folder
    // named twice is kept twice.
    std::vector<std::string> paths;
    // The text is no whole KeyValues file of that shape (a quote or a block
    // left open, a "}" too many, a key without a value, another root): paths
    // holds what was read before the fault.
    bool damaged = false;
};

// Reads the text of a libraryfolders.vdf. Runs in one pass over the text and
// at no depth of recursion, whatever the text holds.
SteamLibraryList ReadSteamLibraryList(std::string_view text);

}  // namespace tavlo
