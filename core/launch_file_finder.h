#pragma once

// Which of the simulators' launch files (core/simulator_places.h) exist on
// this machine.

#include <string>
#include <string_view>
#include <vector>

#include "core/dll_xml_check.h"
#include "core/file_system.h"
#include "core/simulator_places.h"

namespace tavlo {

// Where the known folders lie: those of this machine, or of one Wine prefix.
// A folder that is not known is empty, and its places are passed over.
struct KnownFolderPaths {
    std::string prefix;  // the Wine prefix the folders lie in, or empty
    std::string appData;
    std::string localAppData;
    std::string programData;

    const std::string& Of(KnownFolder folder) const;
};

// A place the search of the Wine prefixes passed over, and why.
enum class SkipReason {
    UnreadableLibraryList,  // Steam's libraryfolders.vdf cannot be read (detail: why)
    DamagedLibraryList,     // it is damaged: the libraries before the damage are searched
    MissingLibrary,         // a library it names is not there (a drive not mounted)
    DanglingLink,           // a prefix or library is a link to nothing
    LinkLoop,               // a prefix, library or Steam folder is a loop of links
    UnreadableFolder,       // one cannot be looked into (detail: why)
};

struct SkippedPlace {
    SkipReason reason = SkipReason::UnreadableFolder;
    std::string path;
    std::string detail;  // the system's reason, where there is one
};

// The folders to search, and the places passed over while they were found.
struct LaunchFilePlaces {
    std::vector<KnownFolderPaths> folders;
    std::vector<SkippedPlace> skipped;
};

struct FoundLaunchFile {
    std::string_view simulator;  // SimulatorPlace::simulator
    LaunchFileKind kind;         // DllXml or ExeXml
    std::string path;
    std::string prefix;  // KnownFolderPaths::prefix of its folders
};

// kDllXmlName or kExeXmlName.
std::string_view LaunchFileName(LaunchFileKind kind);

// The launch files that exist, one set of folders after the other, each set
// in the order of SimulatorPlaces() with dll.xml before exe.xml. Every name
// below a known folder matches in any letter case (FileSystem::MatchName), as
// Windows and Wine find it, and the path holds the name as it is on the
// disk. A place costs a few look-ups; a folder that is missing or cannot be
// read holds no launch file.
std::vector<FoundLaunchFile> FindLaunchFiles(FileSystem& fs,
                                             const std::vector<KnownFolderPaths>& roots);

}  // namespace tavlo
