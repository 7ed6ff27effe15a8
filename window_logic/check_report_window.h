#pragma once

// The report of the dll.xml check (Form3): every problem with its line, the
// file's text below with the chosen problem's line shown, and the way out:
// "Repair..." (a clean dll.xml in the preview), "Restore Backup..." (when
// dll.xml.orig exists), "Forget Trust Choice..." (for an entry whose module
// the simulator was told not to trust) and "Close".

#include <optional>
#include <string>
#include <vector>

#include "core/check_problem.h"
#include "core/environment_check.h"
#include "core/file_system.h"
#include "window_logic/message_box.h"
#include "window_logic/snapshots.h"

namespace tavlo {

class CheckReportView;

class CheckReportWindow {
public:
    // text: the bytes of dll.xml as read; baseTemplate: base.xml's text;
    // history: where a repair's save and a restore keep dll.xml as it was
    // before they write it (it must outlive the window); surroundings: what
    // this system knows of the simulator whose folder holds the file
    // (platform/simulator_folder.h), whose problems the report lists too.
    // Without them the place is told by the folder's name alone.
    CheckReportWindow(MessageBox& messages, FileSystem& files, std::string dllXmlPath,
                      std::string text, std::string baseTemplate,
                      const LaunchFileHistory* history = nullptr,
                      std::optional<SimulatorSurroundings> surroundings = std::nullopt);
    ~CheckReportWindow();
    CheckReportWindow(const CheckReportWindow&) = delete;
    CheckReportWindow& operator=(const CheckReportWindow&) = delete;

    void Attach(CheckReportView& view);

    void ProblemSelected(int index);  // List1
    void Repair();                    // Command1
    void RestoreBackup();             // Command2
    void Close();                     // Command3, or the close box
    // Removes the simulator's "do not trust" line of the chosen problem's
    // module from its settings file, after a question, so the simulator asks
    // again; then checks again.
    void ForgetTrustChoice();  // Command4

    // One line per problem, as listed.
    const std::vector<std::string>& problemLines() const { return lines_; }
    // The line (from 1) of each problem.
    const std::vector<int>& problemLineNumbers() const { return lineNumbers_; }
    int errorCount() const { return errors_; }
    // True when a repair or a restore wrote dll.xml.
    bool wroteDllXml() const { return wrote_; }

private:
    // Checks text_ with what the simulator's files say of its entries.
    void Check();
    void CheckAgain();
    // The module the chosen problem says is not trusted, or nullptr.
    const std::string* ChosenDistrust() const;
    static std::string SettingsFileName(const std::string& cfgPath);

    MessageBox& messages_;
    FileSystem& files_;
    std::string dllXmlPath_;
    std::string text_;
    std::string baseTemplate_;
    const LaunchFileHistory* history_;
    std::vector<std::string> lines_;
    std::vector<int> lineNumbers_;
    std::vector<ProblemKind> kinds_;
    // For each problem of the kind DistrustedModule, the module's full path.
    std::vector<std::string> modules_;
    SimulatorSurroundings surroundings_;
    int errors_ = 0;
    int selected_ = -1;
    bool wrote_ = false;
    CheckReportView* view_ = nullptr;
};

}  // namespace tavlo
