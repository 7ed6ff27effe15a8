#include "core/check_problem.h"

namespace tavlo {

std::string_view SeverityName(Severity severity) {
    switch (severity) {
        case Severity::Error:
            return "error";
        case Severity::Warning:
            return "warning";
        case Severity::Note:
            return "note";
    }
    return "error";
}

bool BreaksWellFormedness(ProblemKind kind) {
    return static_cast<int>(kind) < static_cast<int>(ProblemKind::Doctype);
}

Severity SeverityOf(ProblemKind kind) {
    switch (kind) {
        case ProblemKind::ByteOrderMark:
        case ProblemKind::Utf16:
        case ProblemKind::Utf8UnderSingleByteHeader:
        case ProblemKind::UnnamedNotUtf8:
        case ProblemKind::BadSwitchValue:
        case ProblemKind::DuplicateName:
        case ProblemKind::SecondName:
        case ProblemKind::UnknownElement:
        case ProblemKind::OtherKindsElement:
        case ProblemKind::MiscasedBlock:
        case ProblemKind::WrongModuleKind:
        case ProblemKind::ModuleMissing:
        case ProblemKind::ModuleIsFolder:
        case ProblemKind::DistrustedModule:
            return Severity::Warning;
        case ProblemKind::SimulatorFolderUnknown:
        case ProblemKind::LfLineEnds:
        case ProblemKind::CrLineEnds:
        case ProblemKind::MoreProblems:
            return Severity::Note;
        default:
            return Severity::Error;
    }
}

bool IsPlacement(ProblemKind kind) {
    return kind == ProblemKind::BlockAfterRoot || kind == ProblemKind::BlockIsRoot ||
           kind == ProblemKind::BlockNotInRoot;
}

std::string FormatProblem(const Problem& problem) {
    return "line " + std::to_string(problem.line) + ": " + problem.sentence;
}

}  // namespace tavlo
