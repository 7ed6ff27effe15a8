#pragma once

// The progress window as a native Win32 window over ProgressWindow: what
// the command does, how far it is, and "Cancel".

#include "win32/windows_api.h"

#include <cstddef>
#include <string>
#include <string_view>

#include "win32/fonts.h"
#include "window_logic/progress_view.h"

namespace tavlo {
class ProgressWindow;
}

namespace tavlo::win32 {

namespace form4 {
enum : int {
    Label1 = 401,
    ProgressBar1 = 801,
    Command1 = 101,
};
}  // namespace form4

inline constexpr const char* kForm4Class = "TavloForm4";

class Form4 final : public ProgressView {
public:
    Form4(HINSTANCE instance, HWND owner, ProgressWindow& logic);
    ~Form4() override;
    Form4(const Form4&) = delete;
    Form4& operator=(const Form4&) = delete;

    // Hands the window to its logic, shows it centred over the screen and
    // asks the logic how far it is now and then. The caller keeps the owner
    // from input while it runs.
    void Open();
    HWND hwnd() const { return hwnd_; }
    // The control of the layout table named name (for tests and tools).
    HWND control(std::string_view name) const;
    bool closed() const { return closed_; }

    // ProgressView
    void ShowActivity(const std::string& text) override;
    void ShowAmount(std::size_t done, std::size_t total) override;
    void EnableCancel(bool enabled) override;
    void Close() override;

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    BOOL OnCreate(HWND hwnd, LPCREATESTRUCTA create);
    void OnCommand(HWND hwnd, int id, HWND control, UINT code);
    void OnTimer(HWND hwnd, UINT id);
    void OnClose(HWND hwnd);
    void Layout(int dpi);
    HWND Control(int id) const { return GetDlgItem(hwnd_, id); }

    HINSTANCE instance_;
    HWND owner_;
    ProgressWindow& logic_;
    HWND hwnd_ = nullptr;
    WindowFonts fonts_;
    bool closed_ = false;
};

}  // namespace tavlo::win32
