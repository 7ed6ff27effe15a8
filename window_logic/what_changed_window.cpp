#include "window_logic/what_changed_window.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <new>
#include <utility>

#include "core/program_file_names.h"
#include "core/text_rules.h"
#include "platform/cFileDialog.h"
#include "window_logic/comparison_words.h"
#include "window_logic/displayable_text.h"
#include "window_logic/what_changed_view.h"
#include "window_logic/what_changed_window_captions.h"

namespace tavlo {
namespace {

std::string Cause(const FileError& failure) {
    return failure.path() + ": " + failure.reason();
}

std::string TwoDigits(unsigned value) {
    return std::string(1, static_cast<char>('0' + value / 10 % 10)) +
           static_cast<char>('0' + value % 10);
}

// A note kept beside a snapshot, on one line; empty when there is none or it
// cannot be read.
std::string ReadNote(FileSystem& files, const std::string& path) {
    try {
        if (!files.Exists(path)) {
            return {};
        }
        std::string note;
        for (const std::string& line : SplitLines(files.ReadAll(path))) {
            const std::string trimmed = Trim(line);
            if (!trimmed.empty()) {
                note += (note.empty() ? "" : " ") + trimmed;
            }
        }
        return note;
    } catch (const FileError&) {
        return {};
    }
}

// The lines of text from line (from 1): one line, or for a block the lines
// to the one that holds its </Launch.Addon>, or to the one before the next
// block when it has none. CR LF between them.
std::string LinesAt(const std::string& text, std::size_t line, bool block) {
    if (line == 0) {
        return {};
    }
    const std::vector<std::string> lines = SplitLines(text);
    std::string out;
    for (std::size_t i = line - 1; i < lines.size(); ++i) {
        if (block && i > line - 1 && FindNoCase(lines[i], "<launch.addon") != std::string::npos &&
            FindNoCase(lines[i], "</launch.addon") == std::string::npos) {
            break;
        }
        if (!out.empty()) {
            out += kCrLf;
        }
        out += lines[i];
        if (!block || FindNoCase(lines[i], "</launch.addon") != std::string::npos) {
            break;
        }
    }
    return DisplayableText(out);
}

constexpr const char* kCompareFilter = "Launch files (*.xml)|*.xml|All files (*.*)|*.*";
constexpr const char* kOlderFileTitle = "Compare Files: the first (older) file";
constexpr const char* kNewerFileTitle = "Compare Files: the second (newer) file";

bool IsBlock(LaunchFileChangeKind kind) {
    return kind != LaunchFileChangeKind::TextAdded && kind != LaunchFileChangeKind::TextRemoved;
}

}  // namespace

std::string SnapshotTimeText(const SnapshotStamp& stamp) {
    const auto day = std::chrono::floor<std::chrono::days>(stamp.time);
    const std::chrono::year_month_day date{day};
    const std::chrono::hh_mm_ss time{stamp.time - day};
    std::string out = NumberToText(static_cast<int>(date.year())) + "-" +
                      TwoDigits(static_cast<unsigned>(date.month())) + "-" +
                      TwoDigits(static_cast<unsigned>(date.day())) + " " +
                      TwoDigits(static_cast<unsigned>(time.hours().count())) + ":" +
                      TwoDigits(static_cast<unsigned>(time.minutes().count())) + ":" +
                      TwoDigits(static_cast<unsigned>(time.seconds().count())) + " UTC";
    if (stamp.serial > 0) {
        out += " (" + NumberToText(stamp.serial + 1) + ")";
    }
    return out;
}

WhatChangedWindow::WhatChangedWindow(MessageBox& messages, FileSystem& files,
                                     std::string launchFilePath, const LaunchFileHistory& history,
                                     FileDialogBackend* dialogs)
    : messages_(messages),
      files_(files),
      path_(std::move(launchFilePath)),
      history_(history),
      dialogs_(dialogs) {
    Load();
}

std::string WhatChangedWindow::SnapshotPath(const SnapshotStamp& stamp) const {
    return JoinPath(files_, HistoryFolderOf(files_, history_, path_), SnapshotFileName(stamp));
}

void WhatChangedWindow::Load() {
    const std::string folder = HistoryFolderOf(files_, history_, path_);
    stamps_.clear();
    for (const std::string& name : files_.ListByExtension(folder, kSnapshotExtension)) {
        if (const auto stamp = ParseSnapshotFileName(name)) {
            stamps_.push_back(*stamp);
        }
    }
    std::sort(stamps_.begin(), stamps_.end(), std::greater<>());
    entries_.clear();
    for (const SnapshotStamp& stamp : stamps_) {
        const std::string note =
            ReadNote(files_, JoinPath(files_, folder, SnapshotNoteFileName(stamp)));
        entries_.push_back(DisplayableLine(SnapshotTimeText(stamp) +
                                           (note.empty() ? std::string() : ": " + note)));
    }

    current_.reset();
    currentError_.clear();
    currentExists_ = false;
    try {
        currentExists_ = files_.Exists(path_);
        current_ = currentExists_ ? files_.ReadAll(path_) : std::string();
    } catch (const FileError& failure) {
        currentError_ = Cause(failure);
    }
}

void WhatChangedWindow::Attach(WhatChangedView& view) {
    view_ = &view;
    view.ShowCaption(std::string(kWhatChangedCaption) + " - " + path_);
    view.ShowSnapshots(entries_);
    view.ShowLinesCaptions(kWhatChangedSnapshotLinesName, kWhatChangedCurrentLinesName);
    if (stamps_.empty()) {
        SnapshotSelected(-1);
    } else {
        SnapshotSelected(0);
        view.ShowSnapshotSelection(0);
    }
}

void WhatChangedWindow::SnapshotSelected(int index) {
    if (comparing_) {
        comparing_ = false;
        olderFile_.clear();
        newerFile_.clear();
        if (view_) {
            view_->ShowLinesCaptions(kWhatChangedSnapshotLinesName, kWhatChangedCurrentLinesName);
        }
    }
    selected_ = index >= 0 && index < static_cast<int>(stamps_.size()) ? index : -1;
    snapshot_.reset();
    comparison_ = LaunchFileComparison();
    sentences_.clear();
    if (selected_ < 0) {
        summary_ = "There is no snapshot of " + path_ + " in Tavlo's history yet.";
    } else {
        const SnapshotStamp& stamp = stamps_[static_cast<std::size_t>(selected_)];
        const std::string when = SnapshotTimeText(stamp);
        try {
            snapshot_ = files_.ReadAll(SnapshotPath(stamp));
        } catch (const FileError& failure) {
            summary_ = "The snapshot of " + when + " cannot be read (" + Cause(failure) + ").";
        }
        if (snapshot_ && !current_) {
            summary_ = path_ + " cannot be read (" + currentError_ + ").";
        } else if (snapshot_) {
            try {
                comparison_ = CompareLaunchFiles(*snapshot_, *current_);
                for (const LaunchFileChange& change : comparison_.changes) {
                    sentences_.push_back(DisplayableLine(ChangeSentence(change)));
                }
                const std::string counts = ComparisonSummary(comparison_);
                summary_ =
                    counts.empty()
                        ? path_ + " holds the same blocks and text as the snapshot of " + when + "."
                        : "Since the snapshot of " + when + ": " + counts + ".";
                if (!currentExists_) {
                    summary_ = "There is no file at " + path_ + " now. " + summary_;
                }
            } catch (const std::bad_alloc&) {
                snapshot_.reset();
                summary_ = "There is not enough memory to compare " + path_ +
                           " with the snapshot of " + when + ".";
            }
        }
    }
    Show();
}

void WhatChangedWindow::Show() {
    if (!view_) {
        return;
    }
    view_->ShowSummary(DisplayableLine(summary_));
    view_->ShowChanges(sentences_);
    view_->ShowChangeLines({}, {});
    view_->EnableCommand(WhatChangedCommand::Restore, snapshot_.has_value() && !comparing_);
    if (!sentences_.empty()) {
        ChangeSelected(0);
        view_->ShowChangeSelection(0);
    }
}

void WhatChangedWindow::ChangeSelected(int index) {
    const std::string* older = comparing_ ? &olderFile_ : (snapshot_ ? &*snapshot_ : nullptr);
    const std::string* newer = comparing_ ? &newerFile_ : (current_ ? &*current_ : nullptr);
    if (index < 0 || index >= static_cast<int>(comparison_.changes.size()) || !older || !newer) {
        return;
    }
    const LaunchFileChange& change = comparison_.changes[static_cast<std::size_t>(index)];
    const bool block = IsBlock(change.kind);
    if (view_) {
        view_->ShowChangeLines(LinesAt(*older, change.oldPlace.line, block),
                               LinesAt(*newer, change.newPlace.line, block));
    }
}

std::optional<std::string> WhatChangedWindow::ChooseFile(const char* title) {
    cFileDialog dialog(*dialogs_);
    dialog.Filter(kCompareFilter);
    dialog.DialogTitle(title);
    dialog.ShowOpen();
    if (dialog.Cancel()) {
        return std::nullopt;
    }
    return dialog.FileName();
}

std::optional<std::string> WhatChangedWindow::ReadChosen(const std::string& path) {
    try {
        return files_.ReadAll(path);
    } catch (const FileError& failure) {
        messages_.Show("There was an error reading " + path + " (" + Cause(failure) +
                           "). Nothing was compared.",
                       MessageButtons::Ok);
        return std::nullopt;
    }
}

void WhatChangedWindow::CompareFiles() {
    if (!dialogs_) {
        return;
    }
    const std::optional<std::string> olderPath = ChooseFile(kOlderFileTitle);
    if (!olderPath) {
        return;
    }
    const std::optional<std::string> newerPath = ChooseFile(kNewerFileTitle);
    if (!newerPath) {
        return;
    }
    std::optional<std::string> older = ReadChosen(*olderPath);
    if (!older) {
        return;
    }
    std::optional<std::string> newer = ReadChosen(*newerPath);
    if (!newer) {
        return;
    }
    LaunchFileComparison comparison;
    std::vector<std::string> sentences;
    try {
        comparison = CompareLaunchFiles(*older, *newer);
        for (const LaunchFileChange& change : comparison.changes) {
            sentences.push_back(DisplayableLine(ChangeSentence(change)));
        }
    } catch (const std::bad_alloc&) {
        messages_.Show("There is not enough memory to compare " + *olderPath + " with " +
                           *newerPath + ". Nothing was compared.",
                       MessageButtons::Ok);
        return;
    }
    const std::string counts = ComparisonSummary(comparison);
    comparing_ = true;
    olderFile_ = std::move(*older);
    newerFile_ = std::move(*newer);
    selected_ = -1;
    snapshot_.reset();
    comparison_ = std::move(comparison);
    sentences_ = std::move(sentences);
    summary_ = counts.empty()
                   ? *newerPath + " holds the same blocks and text as " + *olderPath + "."
                   : "From " + *olderPath + " to " + *newerPath + ": " + counts + ".";
    if (view_) {
        view_->ShowSnapshotSelection(-1);
        view_->ShowLinesCaptions(kWhatChangedOlderFileLinesName, kWhatChangedNewerFileLinesName);
    }
    Show();
}

void WhatChangedWindow::RestoreSnapshot() {
    if (comparing_ || selected_ < 0 || !snapshot_) {
        return;
    }
    const SnapshotStamp stamp = stamps_[static_cast<std::size_t>(selected_)];
    const std::string when = SnapshotTimeText(stamp);
    const std::string bytes = *snapshot_;
    if (current_ && currentExists_ && *current_ == bytes) {
        messages_.Show(path_ + " holds the same bytes as the snapshot of " + when +
                           " already. Nothing was written.",
                       MessageButtons::Ok);
        return;
    }
    // What the restore does to the file is the comparison the other way round.
    std::string changes;
    if (current_) {
        try {
            const std::string counts = ComparisonSummary(CompareLaunchFiles(*current_, bytes));
            changes = counts.empty() ? "It changes nothing in the blocks and text of " + path_ +
                                           ", only how they are written. "
                                     : "It changes " + path_ + ": " + counts + ". ";
        } catch (const std::bad_alloc&) {
        }
    }
    const std::string question = "Do you want to restore " + path_ + " from its snapshot of " +
                                 when + "? " + changes +
                                 "The file as it is now is kept in Tavlo's history first.";
    if (messages_.Show(question, MessageButtons::YesNo) != MessageAnswer::Yes) {
        return;
    }
    if (const auto failure = KeepSnapshotBeforeWrite(files_, &history_, path_)) {
        messages_.Show(*failure + " " + path_ + " was left as it was.", MessageButtons::Ok);
        return;
    }
    try {
        files_.WriteAll(path_, bytes);
    } catch (const FileError& failure) {
        messages_.Show("There was an error restoring " + path_ + " from its snapshot of " + when +
                           " (" + Cause(failure) + "). " + path_ + " was left as it was.",
                       MessageButtons::Ok);
        return;
    }
    wrote_ = true;
    messages_.Show(path_ + " was restored from its snapshot of " + when + ".", MessageButtons::Ok);

    // The history now holds the state before the restore too; the restored
    // snapshot stays chosen, and the same as the file.
    Load();
    const auto it = std::find(stamps_.begin(), stamps_.end(), stamp);
    const int index =
        it == stamps_.end() ? (stamps_.empty() ? -1 : 0) : static_cast<int>(it - stamps_.begin());
    if (view_) {
        view_->ShowSnapshots(entries_);
    }
    SnapshotSelected(index);
    if (view_ && index >= 0) {
        view_->ShowSnapshotSelection(index);
    }
}

void WhatChangedWindow::Close() {
    if (view_) {
        view_->Close();
    }
}

}  // namespace tavlo
