#pragma once

// "tavlo --list": the simulators' launch files found on this machine (under
// Wine, in every prefix it looks in), one line each,
// SIMULATOR<TAB>KIND<TAB>PATH, in the order of core/simulator_places.cpp.

#include <string>
#include <string_view>
#include <vector>

#include "core/file_system.h"
#include "core/launch_file_finder.h"

namespace tavlo {

inline constexpr std::string_view kListOption = "--list";

// True when the first argument after the program's name is --list.
bool IsListCommand(int argc, const char* const* argv);

// args: the arguments after the program's name, --list alone. places: the
// known folders to search and the places passed over on the way to them
// (FindLaunchFilePlaces), each of which gets a line on err. Returns 0 when a
// launch file is found, 1 when none is, 2 when no folder to search in is
// known or the arguments are not of that form (the reason goes to err).
int RunListCommand(const std::vector<std::string>& args, FileSystem& fs,
                   const LaunchFilePlaces& places, std::string& out, std::string& err);
int RunListCommand(const std::vector<std::string>& args, FileSystem& fs,
                   const std::vector<KnownFolderPaths>& roots, std::string& out, std::string& err);

// "tavlo: skipped ...": why a place was passed over, one line.
std::string SkippedPlaceLine(const SkippedPlace& skipped);

// The launch files of places, or a line on err and false when no folder to
// search in is known or memory runs out (for --list and --check alone). The
// lines of the places passed over go to err first.
bool FindLaunchFilesFor(FileSystem& fs, const LaunchFilePlaces& places,
                        std::vector<FoundLaunchFile>& found, std::string& err);

// The same for main(): the system's file system and folders, standard output
// and error.
int RunListCommand(int argc, const char* const* argv);

}  // namespace tavlo
