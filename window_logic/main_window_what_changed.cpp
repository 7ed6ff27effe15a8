#include <string>

#include "window_logic/main_window.h"
#include "window_logic/what_changed_window.h"

namespace tavlo {
namespace {

// The question of "Checkpoint".
constexpr const char* kCheckpointTitle = "Checkpoint";
constexpr const char* kCheckpointPrompt =
    "A note to keep with this copy (you may leave it empty), such as \"before installing X\":";

}  // namespace

// Checkpoint: the launch file as it is now goes into its history, with the
// note typed; Cancel keeps nothing.
void MainWindow::Checkpoint() {
    const std::optional<std::string> note = view_.AskText(kCheckpointTitle, kCheckpointPrompt);
    if (!note) {
        return;
    }
    Ask(KeepCheckpoint(*services_.files, history_, dllXmlPath_, *note), MessageButtons::Ok);
}

// What Changed...: the launch file's snapshots against the file as it is
// now; two other files can be compared there too.
void MainWindow::WhatChanged() {
    WhatChangedWindow window(*services_.messages, *services_.files, dllXmlPath_, history_,
                             services_.dialogs);
    view_.RunWhatChanged(window);
}

}  // namespace tavlo
