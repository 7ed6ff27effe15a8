// tavlo.exe: the native Windows program.

#include "win32/windows_api.h"

#include <commctrl.h>

#include <exception>

#include "win32/message_box.h"
#include "win32/program.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof(controls);
    controls.dwICC = ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS;
    InitCommonControlsEx(&controls);
    try {
        tavlo::win32::Program program(instance);
        return program.Run(showCommand);
    } catch (const std::exception& failure) {
        // A failure no command caught: the user learns why the program ends.
        tavlo::win32::Win32MessageBox().Show(failure.what(), tavlo::MessageButtons::Ok);
        return 1;
    }
}
