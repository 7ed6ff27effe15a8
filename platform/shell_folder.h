#pragma once

// The shell's special folders. On Windows SHGetFolderPathA answers; elsewhere
// the application-data folder is the current user's folder in the Wine prefix
// where the simulator keeps its files when it runs under Wine.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/launch_file_finder.h"

namespace tavlo {

inline constexpr std::int32_t kCsidlAppData = 0x1A;        // CSIDL_APPDATA
inline constexpr std::int32_t kCsidlLocalAppData = 0x1C;   // CSIDL_LOCAL_APPDATA
inline constexpr std::int32_t kCsidlCommonAppData = 0x23;  // CSIDL_COMMON_APPDATA
inline constexpr std::int32_t kShgfpTypeCurrent = 0;       // SHGFP_TYPE_CURRENT

// The folder's path as ANSI text, or the empty text when the query fails.
// Off Windows a path the code page cannot hold comes with '?' for what it
// lacks, and the file system refuses every path in it (SystemPathToAnsi).
std::string GetSpecialFolderPath(std::int32_t folderId, std::int32_t flags);

// What a look at a folder found, every link on its way followed.
struct FolderLookup {
    enum class Outcome {
        Folder,        // a folder is there
        Absent,        // nothing, or no folder, is there
        DanglingLink,  // the name is a link to nothing
        LinkLoop,      // its links lead round in a loop
        Unreadable,    // the system refuses to say (reason)
    };
    Outcome outcome = Outcome::Absent;
    std::string resolved;  // Folder: the path with every link followed
    std::string reason;
};

// What reading a small text file found.
struct SmallFileRead {
    enum class Outcome { Read, Absent, Unreadable };
    Outcome outcome = Outcome::Absent;
    std::string bytes;   // Read
    std::string reason;  // Unreadable: the system's reason
};

// What the Wine prefixes are worked out from.
struct WineEnvironment {
    std::optional<std::string> winePrefix;  // $WINEPREFIX, when set
    std::string home;                       // $HOME
    std::string login;                      // the login name
    std::function<bool(const std::string&)> fileExists;
    // For the search of Steam's folders; without them nothing is there.
    std::function<FolderLookup(const std::string&)> lookUpFolder;
    std::function<SmallFileRead(const std::string&)> readSmallFile;
};

// prefix + "/drive_c/users/" + user + "/AppData/Roaming" (UTF-8), or the empty
// text when it cannot be formed. Without $WINEPREFIX the prefix is ~/.wine,
// unless that holds no Microsoft/FSX/dll.xml and the Proton prefix of the
// simulator's Steam edition does.
std::string WineAppDataFolder(const WineEnvironment& env);

// The Steam folders a Steam on Linux may keep its games' prefixes under
// (below $HOME): the native one, the link ~/.steam/steam usually is to it,
// Debian's, and the Flatpak's.
inline constexpr const char* kSteamRoots[] = {
    "/.local/share/Steam",
    "/.steam/steam",
    "/.steam/debian-installation",
    "/.var/app/com.valvesoftware.Steam/.local/share/Steam",
};

// The known folders of each Wine prefix the simulators may run in, in this
// order: $WINEPREFIX when set, ~/.wine, then for each Steam root (kSteamRoots)
// each of its libraries (the root itself, then those its
// steamapps/libraryfolders.vdf names, in its order) and in it the Proton
// prefix steamapps/compatdata/<app id>/pfx (user steamuser) of each
// simulator's Steam game that is there. Each prefix, library and Steam root
// once, by the path its links lead to; the user's folders are empty when the
// login is unknown; nothing without $WINEPREFIX and $HOME. UTF-8 paths.
// Passed over, each with its reason in skipped: a library list that cannot
// be read or is damaged (the libraries before the damage still count), a
// library that is not there, a prefix or library that is a link to nothing or
// a loop of links, one the system will not look into. A Steam root or a game
// that is not there is no skip.
LaunchFilePlaces WineLaunchFilePlaces(const WineEnvironment& env);

// WineLaunchFilePlaces' folders.
std::vector<KnownFolderPaths> WineKnownFolders(const WineEnvironment& env);

// The folders the simulators' places lie under (FindLaunchFiles), with the
// places passed over: on Windows the current user's, from the shell (a
// folder the shell does not report is empty; nothing is passed over);
// elsewhere those of WineLaunchFilePlaces, as ANSI text.
LaunchFilePlaces FindLaunchFilePlaces();

// FindLaunchFilePlaces' folders.
std::vector<KnownFolderPaths> LaunchFileFolders();

}  // namespace tavlo
