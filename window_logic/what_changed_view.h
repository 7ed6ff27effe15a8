#pragma once

// What the "What Changed..." window shows. Its logic is WhatChangedWindow.

#include <string>
#include <vector>

namespace tavlo {

enum class WhatChangedCommand {
    Restore,       // "Restore This..." (Command1)
    CompareFiles,  // "Compare Files..." (Command2): two files chosen by the user
    Close,         // "Close" (Command3)
};

class WhatChangedView {
public:
    virtual ~WhatChangedView() = default;

    virtual void ShowCaption(const std::string& caption) = 0;
    // The snapshots of the launch file, newest first: "2026-12-24 19:38:03
    // UTC" and its note when it has one.
    virtual void ShowSnapshots(const std::vector<std::string>& snapshots) = 0;
    virtual void ShowSnapshotSelection(int index) = 0;
    // One sentence on the chosen snapshot against the file as it is now.
    virtual void ShowSummary(const std::string& summary) = 0;
    // One plain sentence per change, in the order of the file as it is now.
    virtual void ShowChanges(const std::vector<std::string>& changes) = 0;
    virtual void ShowChangeSelection(int index) = 0;
    // The chosen change's lines in the snapshot and in the file as it is now
    // (multi-line, read-only); empty on a side that does not hold it.
    virtual void ShowChangeLines(const std::string& snapshotLines,
                                 const std::string& currentLines) = 0;
    // What the two line boxes hold (Label2 and Label3, and the boxes' names
    // for a screen reader): the snapshot and the file now, or the two files
    // that "Compare Files..." compares.
    virtual void ShowLinesCaptions(const std::string& olderCaption,
                                   const std::string& newerCaption) = 0;
    virtual void EnableCommand(WhatChangedCommand command, bool enabled) = 0;
    virtual void Close() = 0;
};

}  // namespace tavlo
