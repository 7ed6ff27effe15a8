#pragma once

// The shell's special folders. On Windows SHGetFolderPathA answers; elsewhere
// the application-data folder is the current user's folder in the Wine prefix
// where the simulator keeps its files when it runs under Wine.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tavlo {

inline constexpr std::int32_t kCsidlAppData = 0x1A;   // CSIDL_APPDATA
inline constexpr std::int32_t kShgfpTypeCurrent = 0;  // SHGFP_TYPE_CURRENT

// The folder's path as ANSI text, or the empty text when the query fails.
// Off Windows a path the code page cannot hold comes with '?' for what it
// lacks, and the file system refuses every path in it (SystemPathToAnsi).
std::string GetSpecialFolderPath(std::int32_t folderId, std::int32_t flags);

// What the Wine prefix is worked out from.
struct WineEnvironment {
    std::optional<std::string> winePrefix;  // $WINEPREFIX, when set
    std::string home;                       // $HOME
    std::string login;                      // the login name
    std::function<bool(const std::string&)> fileExists;
};

// prefix + "/drive_c/users/" + user + "/AppData/Roaming" (UTF-8), or the empty
// text when it cannot be formed. Without $WINEPREFIX the prefix is ~/.wine,
// unless that holds no Microsoft/FSX/dll.xml and the Proton prefix of the
// simulator's Steam edition does.
std::string WineAppDataFolder(const WineEnvironment& env);

}  // namespace tavlo
