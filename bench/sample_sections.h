#pragma once

#include <string>
#include <vector>

namespace tavlo::bench {

// A section file of about size bytes: a Launch.Addon block of TAB-indented
// lines ended by CR LF, named "Section NNN".
std::string SampleSectionText(int number, std::size_t size);

// Writes count such files ("Section NNN.section") into folder and gives their
// paths in the order written.
std::vector<std::string> WriteSampleSections(const std::string& folder, int count,
                                             std::size_t size);

}  // namespace tavlo::bench
