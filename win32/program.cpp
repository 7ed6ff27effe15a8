#include "win32/program.h"

#include "platform/windows/file_dialog_backend_windows.h"
#include "win32/message_box.h"
#include "win32/message_loop.h"
#include "window_logic/system_services.h"

namespace tavlo::win32 {

struct Program::Services : SystemServices {
    Win32MessageBox messages;
    WindowsFileDialogBackend dialogs;
};

Program::Program(HINSTANCE instance) : services_(std::make_unique<Services>()), form_(instance) {
    logic_ = std::make_unique<MainWindow>(
        form_, services_->ForMainWindow(services_->messages, services_->dialogs));
    cleanupFiles_ = &services_->cleanupFiles;
    form_.Connect(*logic_);
    form_.onClosed = [] { PostQuitMessage(0); };
}

Program::Program(HINSTANCE instance, WindowServices services, FileSystem& cleanupFiles)
    : form_(instance),
      logic_(std::make_unique<MainWindow>(form_, std::move(services))),
      cleanupFiles_(&cleanupFiles) {
    form_.Connect(*logic_);
    form_.onClosed = [] { PostQuitMessage(0); };
}

Program::~Program() = default;

int Program::Run(int showCommand) {
    if (!form_.hwnd()) {
        return 1;
    }
    logic_->Start();
    // Start-up may have ended the program already (a window closed by a
    // failure, say); then there is nothing to show.
    if (!form_.hwnd()) {
        return 0;
    }
    form_.Show(showCommand);
    // The window first: the user works while the leftovers go.
    cleanup_.emplace(*cleanupFiles_, logic_->temporaryFileFolders());
    return RunMessageLoop(form_.hwnd());
}

}  // namespace tavlo::win32
