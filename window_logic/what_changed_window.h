#pragma once

// The "What Changed..." window: the snapshots of a launch file in Tavlo's
// history (newest first, with their notes), what the file as it is now
// changes against the chosen one, block by block in plain sentences, the
// chosen change's lines in both versions, and "Restore This...", which
// writes the chosen snapshot over the file after a question that says what
// that changes, keeping the file as it is now in its history first so that
// the restore can itself be undone. "Compare Files..." compares two files
// the user chooses in the same way, the first as the older.

#include <optional>
#include <string>
#include <vector>

#include "core/file_system.h"
#include "core/launch_file_comparison.h"
#include "core/launch_file_history.h"
#include "window_logic/message_box.h"
#include "window_logic/snapshots.h"

namespace tavlo {

class FileDialogBackend;
class WhatChangedView;

class WhatChangedWindow {
public:
    // history must outlive the window. dialogs: where "Compare Files..."
    // asks for its two files; nullptr: it does nothing.
    WhatChangedWindow(MessageBox& messages, FileSystem& files, std::string launchFilePath,
                      const LaunchFileHistory& history, FileDialogBackend* dialogs = nullptr);

    // Shows the snapshots and chooses the newest.
    void Attach(WhatChangedView& view);

    void SnapshotSelected(int index);
    void ChangeSelected(int index);
    void RestoreSnapshot();  // "Restore This..."
    // "Compare Files...": asks for the older file, then the newer one, and
    // shows what the second changes against the first. Choosing a snapshot
    // again returns to the history.
    void CompareFiles();
    void Close();  // "Close", or the close box

    const std::vector<std::string>& snapshotEntries() const { return entries_; }
    const std::vector<std::string>& changeSentences() const { return sentences_; }
    const std::string& summary() const { return summary_; }
    // True while two chosen files are compared.
    bool comparingFiles() const { return comparing_; }
    // True when a restore wrote the launch file.
    bool wroteLaunchFile() const { return wrote_; }

private:
    // Reads the history and the file as it is now.
    void Load();
    void Show();
    std::string SnapshotPath(const SnapshotStamp& stamp) const;
    // Asks for one file to compare; none when the user cancels.
    std::optional<std::string> ChooseFile(const char* title);
    // Reads a chosen file; none, after the message that says why, when it
    // cannot be read.
    std::optional<std::string> ReadChosen(const std::string& path);

    MessageBox& messages_;
    FileSystem& files_;
    std::string path_;
    const LaunchFileHistory& history_;
    FileDialogBackend* dialogs_;
    WhatChangedView* view_ = nullptr;

    std::vector<SnapshotStamp> stamps_;  // newest first
    std::vector<std::string> entries_;
    // The file as it is now: none when it cannot be read; empty when there is none.
    std::optional<std::string> current_;
    std::string currentError_;
    bool currentExists_ = false;

    int selected_ = -1;
    std::optional<std::string> snapshot_;  // the chosen snapshot's bytes, when read
    LaunchFileComparison comparison_;
    std::vector<std::string> sentences_;
    std::string summary_;
    bool wrote_ = false;

    // "Compare Files...": the two files' bytes, older first.
    bool comparing_ = false;
    std::string olderFile_;
    std::string newerFile_;
};

// "2026-12-24 19:38:03 UTC", with " (2)" for the second and later snapshots
// of one second.
std::string SnapshotTimeText(const SnapshotStamp& stamp);

}  // namespace tavlo
