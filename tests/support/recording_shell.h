#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/shell.h"

namespace tavlo::test {

// A shell that only records what it was asked.
class RecordingShell : public Shell {
public:
    struct Call {
        std::intptr_t owner;
        std::string verb;
        std::string file;
        std::string parameters;
        std::string directory;
        std::int32_t showCommand;
        bool operator==(const Call&) const = default;
    };

    void Execute(std::intptr_t owner, const std::string& verb, const std::string& file,
                 const std::string& parameters, const std::string& directory,
                 std::int32_t showCommand) override {
        calls_.push_back({owner, verb, file, parameters, directory, showCommand});
    }

    const std::vector<Call>& calls() const { return calls_; }

private:
    std::vector<Call> calls_;
};

}  // namespace tavlo::test
