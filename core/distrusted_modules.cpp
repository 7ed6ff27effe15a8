#include "core/distrusted_modules.h"

#include <unordered_map>
#include <vector>

#include "core/module_path.h"
#include "core/trust_list.h"

namespace tavlo {
namespace {

std::string NameOf(std::string_view path) {
    const std::size_t slash = path.find_last_of("\\/");
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace

std::optional<std::string> TrustedModulePathOf(std::string_view path,
                                               const SimulatorSurroundings& surroundings) {
    switch (FormOfModulePath(path)) {
        case ModulePathForm::Absolute:
        case ModulePathForm::Unc:
            return std::string(path);
        case ModulePathForm::Relative:
            if (surroundings.simulatorFolder) {
                std::string joined = JoinWindowsPath(*surroundings.simulatorFolder, path);
                if (FormOfModulePath(joined) != ModulePathForm::Relative) {
                    return joined;
                }
            }
            return std::nullopt;
        case ModulePathForm::Unknown:
            return std::nullopt;
    }
    return std::nullopt;
}

std::optional<std::string> TrustListPathOf(FileSystem& fs,
                                           const SimulatorSurroundings& surroundings) {
    if (surroundings.launchFileFolder.empty()) {
        return std::nullopt;
    }
    return TrustListPathIn(fs, surroundings.launchFileFolder, surroundings.place);
}

void AddDistrustedModules(CheckResult& result, FileSystem& fs,
                          const SimulatorSurroundings& surroundings) {
    std::string cfg;
    std::optional<std::string> cfgPath;
    try {
        cfgPath = TrustListPathOf(fs, surroundings);
        if (!cfgPath) {
            return;
        }
        cfg = fs.ReadAll(*cfgPath);
    } catch (const FileError&) {
        return;
    }
    // The first line that does not trust each module, by its folded path,
    // so a long list costs one look-up a block.
    std::unordered_map<std::string, std::size_t> distrust;
    for (const TrustLine& line : ReadTrustList(cfg)) {
        if (line.choice == TrustChoice::NotTrusted) {
            distrust.emplace(FoldedModulePath(line.module), line.line);
        }
    }
    if (distrust.empty()) {
        return;
    }
    // The problems are made first and added after: AddProblem may move the
    // blocks' problems, not the blocks.
    std::vector<RawProblem> found;
    for (std::size_t i = 0; i < result.blocks.size(); ++i) {
        const AddonBlock& block = result.blocks[i];
        if (!block.hasPath) {
            continue;
        }
        const std::optional<std::string> module = TrustedModulePathOf(block.path, surroundings);
        if (!module) {
            continue;
        }
        const auto line = distrust.find(FoldedModulePath(*module));
        if (line == distrust.end()) {
            continue;
        }
        RawProblem& problem = found.emplace_back();
        problem.kind = ProblemKind::DistrustedModule;
        problem.block = i;
        problem.offset = block.pathAt;
        problem.line = block.pathLine;
        problem.column = block.pathColumn;
        problem.what = *module;
        problem.other = NameOf(*cfgPath);
        problem.count = line->second;
    }
    for (const RawProblem& problem : found) {
        AddProblem(result, problem);
    }
}

}  // namespace tavlo
