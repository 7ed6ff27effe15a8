#include "app/check_command.h"

#include <cstdio>
#include <new>
#include <optional>

#include "app/command_line.h"
#include "app/list_command.h"
#include "core/dll_xml_check.h"
#include "core/environment_check.h"
#include "platform/native_file_system.h"
#include "platform/shell_folder.h"
#include "platform/simulator_folder.h"

namespace tavlo {

bool IsCheckCommand(int argc, const char* const* argv) {
    return argc >= 2 && argv[1] != nullptr && std::string_view(argv[1]) == kCheckOption;
}

int RunCheckCommand(const std::vector<std::string>& args, FileSystem& fs, std::string& out,
                    std::string& err) {
    return RunCheckCommand(args, fs, LaunchFilePlaces{}, out, err);
}

int RunCheckCommand(const std::vector<std::string>& args, FileSystem& fs,
                    const LaunchFilePlaces& places, std::string& out, std::string& err) {
    if (args.empty() || args[0] != kCheckOption) {
        err += "usage: tavlo --check [FILE...]\n";
        return 2;
    }
    std::vector<std::string> paths(args.begin() + 1, args.end());
    if (paths.empty()) {
        std::vector<FoundLaunchFile> found;
        if (!FindLaunchFilesFor(fs, places, found, err)) {
            return 2;
        }
        if (found.empty()) {
            err += "tavlo: no launch file found\n";
            return 2;
        }
        for (FoundLaunchFile& file : found) {
            paths.push_back(std::move(file.path));
        }
    }
    int status = 0;
    for (const std::string& path : paths) {
        std::string bytes;
        try {
            bytes = fs.ReadAll(path);
        } catch (const FileError& e) {
            err += "tavlo: cannot read " + path + ": " + e.reason() + "\n";
            status = 2;
            continue;
        }
        CheckResult result;
        try {
            result = CheckDllXml(bytes, LaunchFileKindOfPath(path));
            // In a simulator's folder: what the simulator finds of its
            // modules. Elsewhere: what a settings file beside it says.
            const std::optional<SimulatorSurroundings> surroundings =
                SurroundingsOfLaunchFile(fs, path);
            AddEnvironmentProblems(
                result, bytes, fs,
                surroundings ? *surroundings : SurroundingsByFolderName(fs, path));
        } catch (const std::bad_alloc&) {
            err += "tavlo: cannot check " + path + ": there is not enough memory for it\n";
            status = 2;
            continue;
        }
        for (const Problem& problem : result.problems) {
            out += path + ':' + std::to_string(problem.line) + ':' +
                   std::to_string(problem.column) + ": " +
                   std::string(SeverityName(problem.severity)) + ": " + problem.sentence + '\n';
        }
        if (result.HasErrors() && status == 0) {
            status = 1;
        }
    }
    return status;
}

int RunCheckCommand(int argc, const char* const* argv) {
    NativeFileSystem fs;
    std::string out;
    std::string err;
    const std::vector<std::string> args = CommandLineArguments(argc, argv);
    // The folders are searched only when no file is named.
    const LaunchFilePlaces places = args.size() == 1 ? FindLaunchFilePlaces() : LaunchFilePlaces{};
    const int status = RunCheckCommand(args, fs, places, out, err);
    WriteToTerminal(stdout, out);
    WriteToTerminal(stderr, err);
    return status;
}

}  // namespace tavlo
