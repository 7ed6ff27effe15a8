#include "app/list_command.h"

#include <cstdio>
#include <new>

#include "app/command_line.h"
#include "platform/native_file_system.h"
#include "platform/shell_folder.h"

namespace tavlo {
namespace {

bool AnyFolderKnown(const std::vector<KnownFolderPaths>& roots) {
    for (const KnownFolderPaths& root : roots) {
        if (!root.appData.empty() || !root.localAppData.empty() || !root.programData.empty()) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::string SkippedPlaceLine(const SkippedPlace& skipped) {
    const std::string& path = skipped.path;
    switch (skipped.reason) {
        case SkipReason::UnreadableLibraryList:
            return "tavlo: skipped Steam's list of libraries " + path + ": " + skipped.detail +
                   "\n";
        case SkipReason::DamagedLibraryList:
            return "tavlo: Steam's list of libraries " + path +
                   " is damaged: only the libraries before the damage are searched\n";
        case SkipReason::MissingLibrary:
            return "tavlo: skipped the Steam library " + path +
                   ": it is not there (on a drive that is not mounted?)\n";
        case SkipReason::DanglingLink:
            return "tavlo: skipped " + path + ": it is a link to nothing\n";
        case SkipReason::LinkLoop:
            return "tavlo: skipped " + path + ": it is a loop of links\n";
        case SkipReason::UnreadableFolder:
            break;
    }
    return "tavlo: skipped " + path + ": " + skipped.detail + "\n";
}

bool FindLaunchFilesFor(FileSystem& fs, const LaunchFilePlaces& places,
                        std::vector<FoundLaunchFile>& found, std::string& err) {
    for (const SkippedPlace& skipped : places.skipped) {
        err += SkippedPlaceLine(skipped);
    }
    if (!AnyFolderKnown(places.folders)) {
        err += "tavlo: cannot look for launch files: no application-data folder is known\n";
        return false;
    }
    try {
        found = FindLaunchFiles(fs, places.folders);
    } catch (const std::bad_alloc&) {
        err += "tavlo: cannot look for launch files: there is not enough memory for it\n";
        return false;
    }
    return true;
}

bool IsListCommand(int argc, const char* const* argv) {
    return argc >= 2 && argv[1] != nullptr && std::string_view(argv[1]) == kListOption;
}

int RunListCommand(const std::vector<std::string>& args, FileSystem& fs,
                   const std::vector<KnownFolderPaths>& roots, std::string& out, std::string& err) {
    return RunListCommand(args, fs, LaunchFilePlaces{roots, {}}, out, err);
}

int RunListCommand(const std::vector<std::string>& args, FileSystem& fs,
                   const LaunchFilePlaces& places, std::string& out, std::string& err) {
    if (args.size() != 1 || args[0] != kListOption) {
        err += "usage: tavlo --list\n";
        return 2;
    }
    std::vector<FoundLaunchFile> found;
    if (!FindLaunchFilesFor(fs, places, found, err)) {
        return 2;
    }
    for (const FoundLaunchFile& file : found) {
        out += std::string(file.simulator) + '\t' + std::string(LaunchFileName(file.kind)) + '\t' +
               file.path + '\n';
    }
    if (found.empty()) {
        err += "tavlo: no launch file found\n";
        return 1;
    }
    return 0;
}

int RunListCommand(int argc, const char* const* argv) {
    NativeFileSystem fs;
    std::string out;
    std::string err;
    const int status =
        RunListCommand(CommandLineArguments(argc, argv), fs, FindLaunchFilePlaces(), out, err);
    WriteToTerminal(stdout, out);
    WriteToTerminal(stderr, err);
    return status;
}

}  // namespace tavlo
