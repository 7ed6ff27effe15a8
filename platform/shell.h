#pragma once

// Asks the desktop to open a folder or a file, the way ShellExecuteA does.

#include <cstdint>
#include <memory>
#include <string>

namespace tavlo {

inline constexpr std::int32_t kSwShowNormal = 1;  // SW_SHOWNORMAL

class Shell {
public:
    virtual ~Shell() = default;

    // verb "explore": shows the folder file in the file browser. verb "open"
    // with file "notepad": opens parameters, a path, in a plain-text editor.
    // parameters is handed to the program as one argument (none when empty);
    // directory is its working folder (empty: the current one). Texts are
    // ANSI. Whether it worked is not reported.
    virtual void Execute(std::intptr_t owner, const std::string& verb, const std::string& file,
                         const std::string& parameters, const std::string& directory,
                         std::int32_t showCommand) = 0;
};

// The system's shell: ShellExecuteA on Windows, xdg-open and the desktop's
// text editor elsewhere.
std::unique_ptr<Shell> MakeNativeShell();

}  // namespace tavlo
