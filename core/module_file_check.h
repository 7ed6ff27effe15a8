#pragma once

// The module files a launch file's blocks name: that each <Path> leads to a
// file the simulator can load or start, where the simulator looks for it.

#include "core/dll_xml_check.h"
#include "core/environment_check.h"
#include "core/file_system.h"

namespace tavlo {

// For each block with a <Path>: a warning when nothing is there
// (ModuleMissing) or a folder is (ModuleIsFolder). An absolute path is
// judged as it stands, a relative one in the simulator's folder; when that
// folder is not known, one note at the first relative path says so
// (SimulatorFolderUnknown) and relative paths are not judged. A path of
// another form, or one whose place cannot be told, is not judged, and
// nothing is when the surroundings were not located on this system.
void AddModuleFileProblems(CheckResult& result, FileSystem& fs,
                           const SimulatorSurroundings& surroundings);

}  // namespace tavlo
