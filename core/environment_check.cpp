#include "core/environment_check.h"

#include <algorithm>

#include "core/check_sentences.h"
#include "core/distrusted_modules.h"
#include "core/module_file_check.h"
#include "core/trust_list.h"

namespace tavlo {

void AddEnvironmentProblems(CheckResult& result, std::string_view /*bytes*/, FileSystem& fs,
                            const SimulatorSurroundings& surroundings) {
    AddModuleFileProblems(result, fs, surroundings);
    AddDistrustedModules(result, fs, surroundings);
}

SimulatorSurroundings SurroundingsByFolderName(const FileSystem& fs,
                                               const std::string& launchFilePath) {
    SimulatorSurroundings surroundings;
    surroundings.launchFileFolder = FolderOf(fs, launchFilePath);
    surroundings.place = PlaceEndingFolder(surroundings.launchFileFolder);
    return surroundings;
}

void AddProblem(CheckResult& result, const RawProblem& raw) {
    const CheckSentences sentences(result.blocks, result.checkedAs == LaunchFileKind::ExeXml);
    Problem problem;
    problem.kind = raw.kind;
    problem.severity = SeverityOf(raw.kind);
    problem.offset = raw.offset;
    problem.line = raw.line;
    problem.column = raw.column;
    problem.block = raw.block;
    problem.sentence = sentences.For(raw);
    switch (problem.severity) {
        case Severity::Error:
            ++result.errors;
            break;
        case Severity::Warning:
            ++result.warnings;
            break;
        case Severity::Note:
            ++result.notes;
            break;
    }

    std::vector<Problem>& problems = result.problems;
    const bool hasMore = !problems.empty() && problems.back().kind == ProblemKind::MoreProblems;
    const auto listedEnd = problems.end() - (hasMore ? 1 : 0);
    const auto at = std::upper_bound(
        problems.begin(), listedEnd, problem.offset,
        [](std::size_t offset, const Problem& listed) { return offset < listed.offset; });
    problems.insert(at, std::move(problem));
    const std::size_t listed = problems.size() - (hasMore ? 1 : 0);
    if (listed <= kMaxListedProblems) {
        return;
    }
    // One past the list: the last listed problem goes into the closing note.
    const Problem dropped = problems[kMaxListedProblems];
    problems.erase(problems.begin() + static_cast<std::ptrdiff_t>(kMaxListedProblems));
    if (!hasMore) {
        Problem more;
        more.kind = ProblemKind::MoreProblems;
        more.severity = Severity::Note;
        more.offset = dropped.offset;
        more.line = dropped.line;
        more.column = dropped.column;
        problems.push_back(std::move(more));
    }
    RawProblem note;
    note.kind = ProblemKind::MoreProblems;
    note.count = result.errors + result.warnings + result.notes - kMaxListedProblems;
    problems.back().sentence = sentences.For(note);
}

}  // namespace tavlo
