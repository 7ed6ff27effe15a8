#pragma once

// What the progress window (Form4) shows while a long command runs.

#include <cstddef>
#include <string>

namespace tavlo {

class ProgressView {
public:
    virtual ~ProgressView() = default;

    // What the command does (Label1), e.g. "Writing extract files...".
    virtual void ShowActivity(const std::string& text) = 0;
    // How far it is (ProgressBar1): done of total steps.
    virtual void ShowAmount(std::size_t done, std::size_t total) = 0;
    virtual void EnableCancel(bool enabled) = 0;
    virtual void Close() = 0;
};

}  // namespace tavlo
