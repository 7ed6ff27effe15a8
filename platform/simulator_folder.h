#pragma once

// Where the simulator whose launch file lies at a path keeps its things: the
// place (core/simulator_places.h) whose folder holds the file, the
// simulator's own folder from its registry key, and, under Wine, the drives.
// On Windows the shell's folders and the registry answer; elsewhere the
// file's path tells the Wine prefix, whose registry files (user.reg,
// system.reg) are read, never written, and whose dosdevices lead to the
// drives.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/environment_check.h"
#include "core/file_system.h"
#include "core/launch_file_finder.h"

namespace tavlo {

// A registry string of the machine or of the prefix: the text of a REG_SZ or
// REG_EXPAND_SZ value as ANSI text, or none.
class RegistryStrings {
public:
    virtual ~RegistryStrings() = default;
    virtual std::optional<std::string> String(RegistryRoot root, std::string_view key,
                                              std::string_view value) = 0;
};

// The registry of a Wine prefix (ANSI path), read from its user.reg
// (HKEY_CURRENT_USER) and system.reg (HKEY_LOCAL_MACHINE) through fs, each
// once, when first asked. A file that cannot be read, or is no file (a
// folder, a pipe), has no values; a text the code page cannot hold is none.
std::unique_ptr<RegistryStrings> PrefixRegistryStrings(FileSystem& fs, std::string prefix);

// The surroundings of the launch file at path (ANSI) among the places below
// roots: the first place whose folder is the file's folder (names compared
// in any letter case, '/' and '\\' alike), with the first of its folder
// keys that registry has (dosDevices as SimulatorSurroundings has it). None
// when the file lies in no place's folder.
std::optional<SimulatorSurroundings> SurroundingsAmong(const FileSystem& fs,
                                                       const std::string& path,
                                                       const std::vector<KnownFolderPaths>& roots,
                                                       RegistryStrings& registry,
                                                       const std::string& dosDevices);

// The same on this system: on Windows among the shell's folders with the
// registry; elsewhere in the Wine prefix the path lies in (its part before
// "/drive_c/"; a relative path from the current folder), with that prefix's
// registry files and dosdevices read through fs.
std::optional<SimulatorSurroundings> SurroundingsOfLaunchFile(FileSystem& fs,
                                                              const std::string& path);

}  // namespace tavlo
