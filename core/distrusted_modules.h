#pragma once

// The check's warnings on the entries whose module the simulator was told not
// to trust (core/trust_list.h): it does not load them, and does not ask.
// AddEnvironmentProblems (core/environment_check.h) adds them with the other
// problems of the simulator's surroundings.

#include <optional>
#include <string>
#include <string_view>

#include "core/dll_xml_check.h"
#include "core/environment_check.h"
#include "core/file_system.h"

namespace tavlo {

// The full Windows path under which the simulator's trust list names the
// module of a <Path>: an absolute or network path as it stands, a relative
// one in the simulator's folder. None for a relative path when that folder
// is not known, and for a path of another form.
std::optional<std::string> TrustedModulePathOf(std::string_view path,
                                               const SimulatorSurroundings& surroundings);

// The simulator's settings file that holds the trust list for a launch file
// of those surroundings: the settings file of its place, beside it; for a
// file in no known place the first of the places' settings file names that
// exists beside it. None when there is none.
std::optional<std::string> TrustListPathOf(FileSystem& fs,
                                           const SimulatorSurroundings& surroundings);

// A warning at the <Path> of each block whose module the trust list marks
// as not trusted (by its first such line), in file order among the
// problems. No settings file, or one that cannot be read, adds nothing.
void AddDistrustedModules(CheckResult& result, FileSystem& fs,
                          const SimulatorSurroundings& surroundings);

}  // namespace tavlo
