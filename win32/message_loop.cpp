#include "win32/message_loop.h"

#include "win32/window_class.h"

namespace tavlo::win32 {
namespace {

void Handle(HWND keys, MSG& message) {
    if (keys && IsWindow(keys) && IsDialogMessageA(keys, &message)) {
        RethrowKeptFailure();
        return;
    }
    TranslateMessage(&message);
    DispatchMessageA(&message);
    RethrowKeptFailure();
}

}  // namespace

int RunMessageLoop(HWND keys) {
    MSG message{};
    BOOL got = FALSE;
    while ((got = GetMessageA(&message, nullptr, 0, 0)) != 0) {
        if (got == -1) {
            return -1;
        }
        Handle(keys, message);
    }
    return static_cast<int>(message.wParam);
}

void RunModal(HWND owner, HWND window, const bool& closed) {
    // The owner takes input again before the window goes (also when a
    // failure ends the loop), so that it, not some other program, becomes
    // the active window.
    struct OwnerDisabled {
        HWND owner;
        bool wasEnabled;
        HWND window;
        ~OwnerDisabled() {
            if (owner && wasEnabled) {
                EnableWindow(owner, TRUE);
            }
            if (IsWindow(window)) {
                ShowWindow(window, SW_HIDE);
            }
            if (owner && wasEnabled) {
                SetActiveWindow(owner);
            }
        }
    } disabled{owner, owner && IsWindowEnabled(owner), window};
    if (owner) {
        EnableWindow(owner, FALSE);
    }
    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
    MSG message{};
    while (!closed && IsWindow(window)) {
        const BOOL got = GetMessageA(&message, nullptr, 0, 0);
        if (got == 0) {
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        if (got == -1) {
            break;
        }
        Handle(window, message);
    }
}

bool PumpWaitingMessages(HWND keys) {
    MSG message{};
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));
            return false;
        }
        Handle(keys, message);
    }
    return true;
}

}  // namespace tavlo::win32
