#pragma once

// The launch files the main window offers in its drop-down list (Combo1):
// what each entry reads, and which path it stands for.

#include <string>
#include <string_view>
#include <vector>

#include "core/dll_xml_check.h"
#include "core/launch_file_finder.h"

namespace tavlo {

struct LaunchFileEntry {
    std::string path;   // the file it chooses, ANSI
    std::string shown;  // what the list shows of it
};

// "FSX — dll.xml": the simulator, a dash and the launch file's name. The dash
// is the code page's em dash, or '-' in a code page without one.
std::string LaunchFileEntryText(std::string_view simulator, LaunchFileKind kind);

// The entries of the files found, in their order. Entries that would read
// alike (the same simulator in two Wine prefixes) tell their prefix after
// them, or their path where they have no prefix.
std::vector<LaunchFileEntry> FoundLaunchFileEntries(const std::vector<FoundLaunchFile>& found);

// A file chosen by hand ("Browse"): its path as it is.
LaunchFileEntry ChosenLaunchFileEntry(const std::string& path);

}  // namespace tavlo
