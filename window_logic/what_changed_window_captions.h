#pragma once

// The "What Changed..." window's fixed words: both views make their controls
// with them.

namespace tavlo {

inline constexpr const char* kWhatChangedCaption = "What Changed";  // the title bar, " - " path
inline constexpr const char* kWhatChangedRestoreCaption = "Restore This...";
inline constexpr const char* kWhatChangedCompareCaption = "Compare Files...";
inline constexpr const char* kWhatChangedCloseCaption = "Close";
// What a screen reader calls the lists and the two line boxes.
inline constexpr const char* kWhatChangedSnapshotsName = "Snapshots";
inline constexpr const char* kWhatChangedChangesName = "Changes since the snapshot";
inline constexpr const char* kWhatChangedSnapshotLinesName = "In the snapshot";
inline constexpr const char* kWhatChangedCurrentLinesName = "In the file now";
// The two line boxes while two chosen files are compared.
inline constexpr const char* kWhatChangedOlderFileLinesName = "In the first file";
inline constexpr const char* kWhatChangedNewerFileLinesName = "In the second file";

}  // namespace tavlo
