#pragma once

// The check of a launch file against the machine it serves: what the
// simulator finds there when it reads the file. The pure check
// (dll_xml_check.h) reads the bytes alone; this part adds the problems that
// only the simulator's surroundings show, each at its block's line, in file
// order among the others, so the report and "tavlo --check" say the same.

#include <optional>
#include <string>
#include <string_view>

#include "core/dll_xml_check.h"
#include "core/file_system.h"
#include "core/simulator_places.h"

namespace tavlo {

// What is known of the simulator whose folder holds the launch file.
struct SimulatorSurroundings {
    const SimulatorPlace* place = nullptr;  // the place whose folder holds the file
    // That folder, as the file system names it.
    std::string launchFileFolder;
    // The simulator's own folder, a Windows path as its registry key gives
    // it; none when the key or its value is missing.
    std::optional<std::string> simulatorFolder;
    // Where that folder was looked for ("AppPath under HKEY_CURRENT_USER\...").
    std::string folderLookedFor;
    // Under Wine: the prefix's dosdevices folder, whose entries ("c:",
    // "d:") lead to each drive. Empty where the system reads Windows paths
    // itself.
    std::string dosDevices;
    // True when this system worked these out (platform/simulator_folder.h):
    // the simulator's folder was looked for and the drives are known, so
    // the module files can be judged.
    bool located = false;
};

// Adds the problems of the surroundings to a check of bytes: the module
// files the blocks name (module_file_check.h) and the modules the simulator
// was told not to trust (distrusted_modules.h). Every problem lands in file
// order, counted as the check counts its own.
void AddEnvironmentProblems(CheckResult& result, std::string_view bytes, FileSystem& fs,
                            const SimulatorSurroundings& surroundings);

// The surroundings of a launch file as its folder's names alone tell them:
// the first place whose folder names end the file's folder (or none), not
// located, so of the surroundings' problems only the trust warnings of a
// settings file beside the file come. For a file in no place's folder, or a
// system that cannot work the surroundings out.
SimulatorSurroundings SurroundingsByFolderName(const FileSystem& fs,
                                               const std::string& launchFilePath);

// Adds one problem to a check: raw's kind, block, offset (of the file's
// bytes), line and column, what, other and count; its sentence is made from
// them. It stands after the problems at or before its offset; past the
// listed ones it is counted in the closing note instead.
void AddProblem(CheckResult& result, const RawProblem& raw);

}  // namespace tavlo
