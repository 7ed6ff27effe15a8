#pragma once

// The main window's fixed captions besides its buttons' (kMainCommands):
// both views make their controls with them, and the window logic shows one
// of the two mode captions in Label2.

namespace tavlo {

inline constexpr const char* kExtractModeBoxCaption = "List Extracted";                 // Check1
inline constexpr const char* kArrangeFrameCaption = "Arrange";                          // Frame1
inline constexpr const char* kBuildListCaption = "Build DLL.XML from the list above.";  // Label3
inline constexpr const char* kLaunchFileCaption = "Launch file:";  // Label4, before Combo1
// Label2, in section mode and in extract mode; the second is the longer.
inline constexpr const char* kSectionModeCaption = "SECTION Files - Add to the right.";
inline constexpr const char* kExtractModeCaption = "EXTRACT Files - Save/Add as needed.";
// Command16 while the selected build entry is turned off ("Disable" otherwise).
inline constexpr const char* kEnableCaption = "Enable";
// After a turned-off entry's name in the build list's display.
inline constexpr const char* kTurnedOffMark = " (off)";

}  // namespace tavlo
