#include "window_logic/check_report_window.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "core/distrusted_modules.h"
#include "core/dll_xml_check.h"
#include "core/dll_xml_files.h"
#include "core/dll_xml_repair.h"
#include "core/text_rules.h"
#include "core/trust_list.h"
#include "window_logic/backup_restore.h"
#include "window_logic/check_report_view.h"
#include "window_logic/check_report_window_captions.h"
#include "window_logic/displayable_text.h"
#include "window_logic/dll_xml_report.h"
#include "window_logic/preview_window.h"

namespace tavlo {

CheckReportWindow::CheckReportWindow(MessageBox& messages, FileSystem& files,
                                     std::string dllXmlPath, std::string text,
                                     std::string baseTemplate, const LaunchFileHistory* history,
                                     std::optional<SimulatorSurroundings> surroundings)
    : messages_(messages),
      files_(files),
      dllXmlPath_(std::move(dllXmlPath)),
      text_(std::move(text)),
      baseTemplate_(std::move(baseTemplate)),
      history_(history) {
    surroundings_ =
        surroundings ? std::move(*surroundings) : SurroundingsByFolderName(files_, dllXmlPath_);
    Check();
}

void CheckReportWindow::Check() {
    CheckResult result = CheckDllXml(text_, LaunchFileKindOfPath(dllXmlPath_));
    AddEnvironmentProblems(result, text_, files_, surroundings_);
    errors_ = static_cast<int>(result.errors);
    lines_.clear();
    lineNumbers_.clear();
    kinds_.clear();
    modules_.clear();
    for (const Problem& problem : result.problems) {
        lines_.push_back(ReportLine(problem));
        lineNumbers_.push_back(static_cast<int>(problem.line));
        kinds_.push_back(problem.kind);
        std::optional<std::string> module;
        if (problem.kind == ProblemKind::DistrustedModule && problem.block < result.blocks.size()) {
            module = TrustedModulePathOf(result.blocks[problem.block].path, surroundings_);
        }
        modules_.push_back(module.value_or(std::string()));
    }
}

CheckReportWindow::~CheckReportWindow() = default;

void CheckReportWindow::Attach(CheckReportView& view) {
    view_ = &view;
    view.ShowCaption(std::string(kCheckReportCaption) + " - " + dllXmlPath_);
    view.ShowProblems(lines_);
    view.ShowFileText(DisplayableFileText(text_));
    bool backup = false;
    try {
        backup = files_.Exists(BackupPathOf(dllXmlPath_));
    } catch (const FileError&) {
    }
    view.ShowCommand(ReportCommand::RestoreBackup, backup);
    view.EnableCommand(ReportCommand::ForgetTrust, false);
    if (!lines_.empty()) {
        ProblemSelected(0);
        view.ShowProblemSelection(0);
    }
}

void CheckReportWindow::ProblemSelected(int index) {
    if (index < 0 || index >= static_cast<int>(lines_.size())) {
        return;
    }
    selected_ = index;
    if (view_) {
        view_->ShowFileLine(lineNumbers_[static_cast<std::size_t>(index)]);
        view_->EnableCommand(ReportCommand::ForgetTrust, ChosenDistrust() != nullptr);
    }
}

const std::string* CheckReportWindow::ChosenDistrust() const {
    if (selected_ < 0 || selected_ >= static_cast<int>(kinds_.size()) ||
        kinds_[static_cast<std::size_t>(selected_)] != ProblemKind::DistrustedModule ||
        modules_[static_cast<std::size_t>(selected_)].empty()) {
        return nullptr;
    }
    return &modules_[static_cast<std::size_t>(selected_)];
}

// Repair: a clean dll.xml in the preview, with the list of what changed. The
// user saves it there, with the usual question and backup, or cancels.
void CheckReportWindow::Repair() {
    const RepairResult repair = RepairDllXml(text_, baseTemplate_);
    std::vector<std::string> changes;
    changes.reserve(repair.changes.size());
    for (const RepairChange& change : repair.changes) {
        changes.push_back(DisplayableLine(FormatChange(change)));
    }
    // The preview's Save ends the file with a line end of its own.
    std::string text = repair.text;
    if (text.size() >= kCrLf.size() &&
        text.compare(text.size() - kCrLf.size(), kCrLf.size(), kCrLf) == 0) {
        text.resize(text.size() - kCrLf.size());
    }
    PreviewWindow preview(messages_, files_, dllXmlPath_, std::move(text), std::move(changes),
                          history_);
    if (view_) {
        view_->RunPreview(preview);
    }
    if (preview.saved()) {
        wrote_ = true;
        Close();
    }
}

void CheckReportWindow::RestoreBackup() {
    if (!tavlo::RestoreBackup(messages_, files_, dllXmlPath_, static_cast<std::size_t>(errors_),
                              history_)) {
        return;
    }
    wrote_ = true;
    Close();
}

// The settings file's name, for the sentences that speak of it.
std::string CheckReportWindow::SettingsFileName(const std::string& cfgPath) {
    const std::size_t slash = cfgPath.find_last_of("\\/");
    return slash == std::string::npos ? cfgPath : cfgPath.substr(slash + 1);
}

void CheckReportWindow::ForgetTrustChoice() {
    const std::string* chosen = ChosenDistrust();
    if (!chosen) {
        return;
    }
    const std::string module = *chosen;
    std::optional<std::string> cfgPath;
    try {
        cfgPath = TrustListPathOf(files_, surroundings_);
    } catch (const FileError&) {
    }
    if (!cfgPath) {
        messages_.Show("The simulator's settings file beside " + dllXmlPath_ +
                           " cannot be found any more. Nothing was changed.",
                       MessageButtons::Ok);
        CheckAgain();
        return;
    }
    const std::string name = SettingsFileName(*cfgPath);
    // A settings file the user made read-only stays as it is; the simulator
    // could not keep its new answer in it either.
    bool readOnly = false;
    try {
        readOnly = files_.IsReadOnly(*cfgPath);
    } catch (const FileError&) {
    }
    if (readOnly) {
        messages_.Show("The simulator's settings file " + *cfgPath +
                           " is read-only, so Tavlo left it as it was. Clear its read-only "
                           "mark first: while it is set, the simulator cannot keep a new answer "
                           "in it either.",
                       MessageButtons::Ok);
        return;
    }
    if (messages_.Show("Do you want Tavlo to forget that the simulator was told not to trust " +
                           module + "? Tavlo removes that one line from " + *cfgPath +
                           " (after keeping a copy of the file as " + name +
                           std::string(kBackupExtension) +
                           ", once), and the simulator asks again at its next start whether "
                           "to trust the module. The simulator must not be running, or it "
                           "may write the line back when it ends.",
                       MessageButtons::YesNo) != MessageAnswer::Yes) {
        return;
    }
    try {
        const std::string cfg = files_.ReadAll(*cfgPath);
        const std::optional<TrustLine> line = DistrustOf(ReadTrustList(cfg), module);
        if (!line) {
            messages_.Show(name + " no longer says that the simulator must not trust " + module +
                               ". Nothing was changed.",
                           MessageButtons::Ok);
        } else {
            MakeBackupOnce(files_, *cfgPath);
            files_.WriteAll(*cfgPath, WithoutTrustLine(cfg, *line));
        }
    } catch (const FileError& failure) {
        messages_.Show("There was an error removing the line from the simulator's settings file (" +
                           failure.path() + ": " + failure.reason() + "). " + name +
                           " was left as it was.",
                       MessageButtons::Ok);
        return;
    }
    CheckAgain();
}

// The report anew, with the same problem chosen where there still is one.
void CheckReportWindow::CheckAgain() {
    Check();
    if (!view_) {
        return;
    }
    view_->ShowProblems(lines_);
    const int count = static_cast<int>(lines_.size());
    if (count == 0) {
        selected_ = -1;
        view_->EnableCommand(ReportCommand::ForgetTrust, false);
        return;
    }
    const int index = std::clamp(selected_, 0, count - 1);
    ProblemSelected(index);
    view_->ShowProblemSelection(index);
}

void CheckReportWindow::Close() {
    if (view_) {
        view_->Close();
    }
}

}  // namespace tavlo
