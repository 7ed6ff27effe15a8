#pragma once

// A module's <Path> as the simulator reads it: a Windows path, absolute or
// relative to the simulator's own folder, and where it lies on this machine.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/file_system.h"

namespace tavlo {

enum class ModulePathForm {
    Absolute,  // a drive letter, a colon and a separator: C:\Addons\a.dll
    Unc,       // \\server\share\a.dll
    Relative,  // Modules\a.dll, to the simulator's folder
    // C:a.dll (relative to the drive's current folder), \a.dll (the root of
    // the current drive), \\?\ and \\.\ paths: nothing tells where they lie.
    Unknown,
};

ModulePathForm FormOfModulePath(std::string_view path);

// The simulator's folder and a relative path joined with one backslash.
std::string JoinWindowsPath(std::string_view folder, std::string_view relative);

// Where a Windows path (Absolute or Unc) lies for fs. With dosDevices empty
// a file system that reads Windows paths itself (its separator is '\\')
// takes the path as it is, and any other none.
// Under Wine (dosDevices the prefix's dosdevices folder) "." and ".." are
// taken out as Windows does, the drive letter leads through its entry there
// and each name after it matches in any letter case (FileSystem::MatchName),
// as Wine finds it; a UNC path, which Wine maps elsewhere, gives none, as
// does a path of any other form.
std::optional<std::string> HostPathOf(FileSystem& fs, const std::string& dosDevices,
                                      std::string_view windowsPath);

// HostPathOf for many paths of one launch file: each folder is matched once,
// and the files of a folder are listed once for all the names looked for in
// it, so a file of many entries in a large folder costs no more than a
// listing of that folder. A last name that matches no file of the folder is
// kept as it is written (a folder of that name in other letters then reads
// as missing).
class HostPaths {
public:
    HostPaths(FileSystem& fs, std::string dosDevices)
        : fs_(fs), dosDevices_(std::move(dosDevices)) {}

    std::optional<std::string> Of(std::string_view windowsPath);

private:
    FileSystem& fs_;
    std::string dosDevices_;
    // Each Windows folder met ("c:\fsx\modules", in small letters) and
    // where it lies.
    std::map<std::string, std::string> folders_;
    // The files of each folder listed, by their names in small letters.
    std::map<std::string, std::map<std::string, std::string>> files_;
};

}  // namespace tavlo
