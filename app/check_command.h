#pragma once

// "tavlo --check [FILE...]": the check of a dll.xml (or exe.xml) on the
// command line, without a window, or of every launch file found. Each problem is one line in the
// form editors and build tools read, FILE:LINE:COLUMN: error|warning|note: sentence; a clean file
// prints nothing. A file in a simulator's folder (platform/simulator_folder.h) also gets what
// that simulator would find of the modules its blocks name (core/environment_check.h).

#include <string>
#include <string_view>
#include <vector>

#include "core/file_system.h"
#include "core/launch_file_finder.h"

namespace tavlo {

inline constexpr std::string_view kCheckOption = "--check";

// True when the first argument after the program's name is --check.
bool IsCheckCommand(int argc, const char* const* argv);

// args: the arguments after the program's name, --check first, then the
// files; --check alone checks every launch file found in places, in the
// order "tavlo --list" lists them (the lines of the places passed over go to
// err). Returns 0 when no file has an error, 1 when one has, 2 when a file
// cannot be read (the reason goes to err; the other files are still checked),
// when --check alone finds no launch file or no folder to look in, or when
// the first argument is not --check. The problems' lines are appended to
// out, the reasons to err.
int RunCheckCommand(const std::vector<std::string>& args, FileSystem& fs,
                    const LaunchFilePlaces& places, std::string& out, std::string& err);
// The same where nothing is known to search: --check needs its files.
int RunCheckCommand(const std::vector<std::string>& args, FileSystem& fs, std::string& out,
                    std::string& err);

// The same for main(): the system's file system and folders, standard output
// and error.
int RunCheckCommand(int argc, const char* const* argv);

}  // namespace tavlo
