#pragma once

// The preview window as a native Win32 window over PreviewWindow: the text
// to be saved, what a repair changed (when there is something), "Save" and
// "Cancel". Modal over the window that opened it.

#include "win32/windows_api.h"

#include <string>
#include <string_view>
#include <vector>

#include "win32/fonts.h"
#include "window_logic/preview_view.h"

namespace tavlo {
class PreviewWindow;
}

namespace tavlo::win32 {

namespace form2 {
enum : int {
    Text1 = 301,
    List1 = 201,
    Command1 = 101,
    Command2,
};
}  // namespace form2

inline constexpr const char* kForm2Class = "TavloForm2";

class Form2 final : public PreviewView {
public:
    // Makes the window, hidden.
    Form2(HINSTANCE instance, HWND owner, PreviewWindow& logic);
    ~Form2() override;
    Form2(const Form2&) = delete;
    Form2& operator=(const Form2&) = delete;

    // Hands the window to its logic, which fills it, and shows it centred on
    // the screen.
    void Open();
    // Keeps the owner from input and returns once the window has closed.
    void RunModal();
    HWND hwnd() const { return hwnd_; }
    // The control of the layout table named name (for tests and tools).
    HWND control(std::string_view name) const;
    bool closed() const { return closed_; }

    // PreviewView
    void ShowText(const std::string& text) override;
    void ShowChanges(const std::vector<std::string>& changes) override;
    void Close() override;

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    BOOL OnCreate(HWND hwnd, LPCREATESTRUCTA create);
    void OnCommand(HWND hwnd, int id, HWND control, UINT code);
    void OnActivate(HWND hwnd, UINT state, HWND other, BOOL minimized);
    void OnClose(HWND hwnd);
    void Layout(int dpi);
    HWND Control(int id) const { return GetDlgItem(hwnd_, id); }

    HINSTANCE instance_;
    HWND owner_;
    PreviewWindow& logic_;
    HWND hwnd_ = nullptr;
    WindowFonts fonts_;
    bool repair_ = false;
    bool settingText_ = false;
    bool closed_ = false;
    HWND lastFocus_ = nullptr;
};

}  // namespace tavlo::win32
