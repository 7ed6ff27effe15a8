#include "app/repair_command.h"

#include <cstdio>
#include <new>

#include "app/command_line.h"
#include "core/check_problem.h"
#include "core/dll_xml_files.h"
#include "core/dll_xml_repair.h"
#include "core/file_system.h"
#include "core/launch_file_kind.h"
#include "platform/app_folder.h"
#include "platform/native_file_system.h"
#include "window_logic/displayable_text.h"
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

#include "win32/windows_api.h"
#else
#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/posix/code_page_posix.h"
#endif

namespace tavlo {

namespace {

constexpr std::string_view kUsage = "usage: tavlo --repair FILE [-o OUT]\n";

// FILE:LINE: note: sentence, or FILE: note: sentence for a change about no
// line of the file. The sentence quotes the file: its control bytes go out as
// escapes, so the line stays whole and a terminal runs none of them.
std::string ChangeLine(const std::string& path, const RepairChange& change) {
    std::string line = path + ':';
    if (change.line != 0) {
        line += std::to_string(change.line) + ':';
    }
    line +=
        ' ' + std::string(SeverityName(Severity::Note)) + ": " + DisplayableLine(change.sentence);
    if (!change.reason.empty()) {
        line += " (" + DisplayableLine(change.reason) + ")";
    }
    return line + '\n';
}

#ifdef _WIN32
// Same volume and same file index: one file, whatever the paths' spelling.
bool SameNativeFile(const std::string& a, const std::string& b) {
    auto identify = [](const std::string& path, BY_HANDLE_FILE_INFORMATION& info) {
        HANDLE file = CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            return false;
        }
        const bool known = GetFileInformationByHandle(file, &info) != 0;
        CloseHandle(file);
        return known;
    };
    BY_HANDLE_FILE_INFORMATION first{};
    BY_HANDLE_FILE_INFORMATION second{};
    return a == b || (identify(a, first) && identify(b, second) &&
                      first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
                      first.nFileIndexHigh == second.nFileIndexHigh &&
                      first.nFileIndexLow == second.nFileIndexLow);
}
#else
bool SameNativeFile(const std::string& a, const std::string& b) {
    if (a == b) {
        return true;
    }
    const std::optional<std::string> first = AnsiPathToUtf8(a);
    const std::optional<std::string> second = AnsiPathToUtf8(b);
    std::error_code ignored;
    return first && second && std::filesystem::equivalent(*first, *second, ignored);
}
#endif

// The full path of a path given on the command line, which names its history.
std::string FullPath(const std::string& path) {
#ifdef _WIN32
    char full[MAX_PATH];
    const DWORD length = GetFullPathNameA(path.c_str(), MAX_PATH, full, nullptr);
    return length > 0 && length < MAX_PATH ? std::string(full, length) : path;
#else
    const std::optional<std::string> native = AnsiPathToUtf8(path);
    std::error_code failed;
    const std::filesystem::path absolute =
        native ? std::filesystem::absolute(*native, failed) : std::filesystem::path();
    return native && !failed ? SystemPathToAnsi(absolute.lexically_normal().string()) : path;
#endif
}

}  // namespace

bool IsRepairCommand(int argc, const char* const* argv) {
    return argc >= 2 && argv[1] != nullptr && std::string_view(argv[1]) == kRepairOption;
}

int RunRepairCommand(const std::vector<std::string>& args, FileSystem& fs,
                     const SameFileTest& sameFile, RepairCommandOutput& output,
                     const std::function<LaunchFileHistory()>& history) {
    const bool toFile = args.size() == 4 && args[2] == kRepairOutputOption;
    if (args.empty() || args[0] != kRepairOption || (args.size() != 2 && !toFile) ||
        args[1].empty() || (toFile && args[3].empty())) {
        output.err += kUsage;
        return 2;
    }
    const std::string& path = args[1];
    std::string bytes;
    try {
        bytes = fs.ReadAll(path);
    } catch (const FileError& e) {
        output.err += "tavlo: cannot read " + path + ": " + e.reason() + "\n";
        return 2;
    }
    RepairResult repair;
    try {
        // An exe.xml is mended into the exe.xml frame where its own is damaged.
        const LaunchFileKind kind = KindOfLaunchFile(path, bytes);
        repair = RepairDllXml(bytes, StandardTemplate(kind), kind);
    } catch (const std::bad_alloc&) {
        output.err += "tavlo: cannot repair " + path + ": there is not enough memory for it\n";
        return 2;
    }
    std::string changes;
    for (const RepairChange& change : repair.changes) {
        if (change.kind != RepairChangeKind::Kept) {
            changes += ChangeLine(path, change);
        }
    }
    if (toFile) {
        const std::string& target = args[3];
        const bool inPlace = sameFile(path, target);
        if (inPlace && history) {
            const LaunchFileHistory where = history();
            try {
                KeepSnapshotOf(fs, where, path);
            } catch (const FileError& e) {
                output.err += "tavlo: cannot keep a copy of " + path +
                              " in its history: " + e.path() + ": " + e.reason() + "; " + target +
                              " is not written\n";
                return 2;
            }
        }
        try {
            if (inPlace) {
                MakeBackupOnce(fs, path);
            }
        } catch (const FileError& e) {
            output.err += "tavlo: cannot make the backup " + BackupPathOf(path) + ": " +
                          e.reason() + "; " + target + " is not written\n";
            return 2;
        }
        // A crash during an earlier write left its temporary file there.
        const std::string folder = FolderOf(fs, target);
        const bool rooted = folder.empty() && !target.empty() && target.front() == fs.Separator();
        fs.RemoveStaleTemporaryFiles(rooted ? std::string(1, fs.Separator()) : folder);
        try {
            fs.WriteAll(target, repair.text);
        } catch (const FileError& e) {
            output.err += "tavlo: cannot write " + target + ": " + e.reason() + "\n";
            return 2;
        }
    } else {
        output.text = std::move(repair.text);
    }
    output.err += changes;
    return repair.notRecovered > 0 ? 1 : 0;
}

int RunRepairCommand(int argc, const char* const* argv) {
    NativeFileSystem fs;
    RepairCommandOutput output;
    // The history lies in the program's own folder, as the window's does.
    const auto history = [&fs] {
        return LaunchFileHistory{ChooseDataFolder(fs, ProgramDataFolderFacts()).folder,
                                 SystemWallClock(), FullPath};
    };
    const int status =
        RunRepairCommand(CommandLineArguments(argc, argv), fs, SameNativeFile, output, history);
#ifdef _WIN32
    // The text's own bytes: CR LF stays CR LF, a lone LF stays LF.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    // stdio rather than iostreams, as for --check. Output that cannot take the
    // whole text (a full disk) is a failure, not a shorter file.
    int result = status;
    if (std::fwrite(output.text.data(), 1, output.text.size(), stdout) != output.text.size() ||
        std::fflush(stdout) != 0) {
        output.err += "tavlo: cannot write the repaired text to the standard output\n";
        result = 2;
    }
    WriteToTerminal(stderr, output.err);
    return result;
}

}  // namespace tavlo
