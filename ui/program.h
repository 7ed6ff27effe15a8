#pragma once

// The program as it runs for a user: the real file system, registry, shell,
// dialogs and message boxes, and the main window over them.

#include <memory>

#include "ui/Form1.h"

namespace tavlo {

class Program {
public:
    // Needs a QApplication.
    Program();
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Start-up, then the main window centred on the screen and shown.
    void Start();
    Form1& form() { return *form_; }

private:
    struct Services;
    std::unique_ptr<Services> services_;
    std::unique_ptr<Form1> form_;
};

}  // namespace tavlo
