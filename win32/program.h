#pragma once

// The Windows program as it runs for a user: the real file system, registry,
// shell, common dialogs and message boxes, the window logic over them and
// the native main window over that.

#include "win32/windows_api.h"

#include <memory>

#include "win32/Form1.h"

namespace tavlo {
class MainWindow;
}

namespace tavlo::win32 {

class Program {
public:
    explicit Program(HINSTANCE instance);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Start-up, the main window shown, and the message loop until the
    // window has closed. Returns the program's exit code.
    int Run(int showCommand);

private:
    struct Services;
    std::unique_ptr<Services> services_;
    Form1 form_;
    std::unique_ptr<MainWindow> logic_;
};

}  // namespace tavlo::win32
