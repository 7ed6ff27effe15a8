#pragma once

// Starting a helper program of the benchmarks, collecting what it prints and
// waiting for it.

#include <string>
#include <vector>

namespace tavlo::bench {

struct ChildRun {
    int exitCode = -1;   // -1 when the child did not exit normally
    double seconds = 0;  // from just before the spawn until it was reaped
    std::string output;  // what it wrote to its standard output
};

// Runs program with its arguments (argv[0] is the program) and the parent's
// environment plus setEnvironment ("NAME=value", replacing a variable of the
// same name). Throws std::runtime_error when it cannot be started.
ChildRun RunChild(const std::vector<std::string>& argv,
                  const std::vector<std::string>& setEnvironment = {});

}  // namespace tavlo::bench
