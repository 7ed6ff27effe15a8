#pragma once

// The simulator's own list of the add-on modules it was told to trust: the
// [Trusted] section of its settings file (fsx.cfg, fsx_se.cfg, Prepar3D.cfg).
// Each line there names one module by its full path, a key of letters that
// the simulator makes from the file, and the answer the user gave:
//
//   C:\FSX\Modules\FSUIPC4.dll.rooctoroqihwhtikitinolctiqihrnaqeqkbqcor=1
//
// A positive number (1, or 2 for some aircraft gauges) means trusted, a
// negative one (-1, -2) not trusted: the simulator then does not load the
// module and does not ask again. A module without a line is asked about at
// the simulator's next start, so removing a line makes it ask once more.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_system.h"
#include "core/simulator_places.h"

namespace tavlo {

inline constexpr std::string_view kTrustListSection = "Trusted";

enum class TrustChoice {
    Trusted,     // a positive number
    NotTrusted,  // a negative number
    Unknown,     // anything else: 0, text, nothing
};

// One line of a [Trusted] section that names a module.
struct TrustLine {
    std::size_t begin = 0;  // its first byte in the file
    std::size_t end = 0;    // one past its line end (CR LF, LF or CR), or the file's end
    std::size_t line = 1;   // from 1
    std::string module;     // the module's path as written
    std::string key;        // the letters after the module's path
    std::string value;      // what follows "=", without spaces and tabs around it
    TrustChoice choice = TrustChoice::Unknown;
};

// The module lines of every [Trusted] section of a settings file, in file
// order (a section name matches in any letter case; a file may hold the
// section more than once, and a module more than once). Lines of other
// sections, blank lines, comments and lines of another shape are passed over.
std::vector<TrustLine> ReadTrustList(std::string_view cfg);

// True when two module paths name the same file as Windows reads them:
// letters in any case (of the ANSI code page), "/" and "\" alike.
bool SameModulePath(std::string_view a, std::string_view b);

// A module path in the form SameModulePath compares: lower case, "\".
std::string FoldedModulePath(std::string_view path);

// The first line that marks the module as not trusted, or none.
std::optional<TrustLine> DistrustOf(const std::vector<TrustLine>& lines,
                                    std::string_view modulePath);

// The settings file without that one line: every other byte stays.
std::string WithoutTrustLine(std::string_view cfg, const TrustLine& line);

// The first of the simulators' places whose folder names end the folder's
// path (in any letter case, "/" and "\" alike), or nullptr.
const SimulatorPlace* PlaceEndingFolder(std::string_view folder);

// The settings file in a launch file's folder: the place's own settings file
// when a place is given (none when it keeps none); else the first of the
// places' settings file names that exists there. None when it does not
// exist. The name is spelled as on the disk.
std::optional<std::string> TrustListPathIn(FileSystem& fs, const std::string& folder,
                                           const SimulatorPlace* place);

// The same for a launch file, its place found by PlaceEndingFolder.
std::optional<std::string> TrustListPathFor(FileSystem& fs, const std::string& launchFilePath);

}  // namespace tavlo
