#include "core/module_file_check.h"

#include <optional>
#include <string>

#include "core/module_path.h"

namespace tavlo {

void AddModuleFileProblems(CheckResult& result, FileSystem& fs,
                           const SimulatorSurroundings& surroundings) {
    // Surroundings not worked out on this system (a place told by its
    // folder's name alone) judge nothing: not even that the simulator's
    // folder is unknown.
    if (!surroundings.located) {
        return;
    }
    std::size_t unjudgedRelative = 0;
    std::size_t firstUnjudged = kNoBlock;
    // The problems are made first and added after: AddProblem may move the
    // blocks' problems, not the blocks.
    std::vector<RawProblem> found;
    HostPaths hostPaths(fs, surroundings.dosDevices);
    for (std::size_t i = 0; i < result.blocks.size(); ++i) {
        const AddonBlock& block = result.blocks[i];
        if (!block.hasPath) {
            continue;
        }
        std::string windowsPath = block.path;
        switch (FormOfModulePath(block.path)) {
            case ModulePathForm::Absolute:
            case ModulePathForm::Unc:
                break;
            case ModulePathForm::Relative:
                if (!surroundings.simulatorFolder) {
                    if (unjudgedRelative++ == 0) {
                        firstUnjudged = i;
                    }
                    continue;
                }
                windowsPath = JoinWindowsPath(*surroundings.simulatorFolder, block.path);
                if (FormOfModulePath(windowsPath) == ModulePathForm::Relative) {
                    // A folder in the registry that is no absolute path.
                    continue;
                }
                break;
            case ModulePathForm::Unknown:
                continue;
        }
        const std::optional<std::string> host = hostPaths.Of(windowsPath);
        if (!host) {
            continue;
        }
        const EntryKind kind = fs.KindOf(*host);
        if (kind != EntryKind::Missing && kind != EntryKind::Folder) {
            continue;
        }
        RawProblem& problem = found.emplace_back();
        problem.kind =
            kind == EntryKind::Missing ? ProblemKind::ModuleMissing : ProblemKind::ModuleIsFolder;
        problem.block = i;
        problem.offset = block.pathAt;
        problem.line = block.pathLine;
        problem.column = block.pathColumn;
        problem.what = block.path;
        if (windowsPath != block.path) {
            problem.other = windowsPath;
        }
    }
    if (unjudgedRelative != 0) {
        const AddonBlock& block = result.blocks[firstUnjudged];
        RawProblem& note = found.emplace_back();
        note.kind = ProblemKind::SimulatorFolderUnknown;
        note.block = firstUnjudged;
        note.offset = block.pathAt;
        note.line = block.pathLine;
        note.column = block.pathColumn;
        note.what = surroundings.folderLookedFor;
        note.count = unjudgedRelative;
    }
    for (const RawProblem& problem : found) {
        AddProblem(result, problem);
    }
}

}  // namespace tavlo
