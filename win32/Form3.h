#pragma once

// The report of the dll.xml check as a native Win32 window over
// CheckReportWindow: the problems, the file's text with the chosen problem's
// line, "Repair...", "Restore Backup..." and "Close". Modal.

#include "win32/windows_api.h"

#include <string>
#include <string_view>
#include <vector>

#include "win32/fonts.h"
#include "window_logic/check_report_view.h"

namespace tavlo {
class CheckReportWindow;
}

namespace tavlo::win32 {

namespace form3 {
enum : int {
    List1 = 201,
    Text1 = 301,
    Command1 = 101,
    Command2,
    Command3,
};
}  // namespace form3

inline constexpr const char* kForm3Class = "TavloForm3";

class Form3 final : public CheckReportView {
public:
    Form3(HINSTANCE instance, HWND owner, CheckReportWindow& logic);
    ~Form3() override;
    Form3(const Form3&) = delete;
    Form3& operator=(const Form3&) = delete;

    void Open();
    void RunModal();
    HWND hwnd() const { return hwnd_; }
    // The control of the layout table named name (for tests and tools).
    HWND control(std::string_view name) const;
    bool closed() const { return closed_; }

    // CheckReportView
    void ShowCaption(const std::string& caption) override;
    void ShowProblems(const std::vector<std::string>& problems) override;
    void ShowProblemSelection(int index) override;
    void ShowFileText(const std::string& text) override;
    void ShowFileLine(int line) override;
    void ShowCommand(ReportCommand command, bool visible) override;
    void EnableCommand(ReportCommand command, bool enabled) override;
    void RunPreview(PreviewWindow& preview) override;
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
    CheckReportWindow& logic_;
    HWND hwnd_ = nullptr;
    WindowFonts fonts_;
    bool closed_ = false;
    HWND lastFocus_ = nullptr;
};

}  // namespace tavlo::win32
