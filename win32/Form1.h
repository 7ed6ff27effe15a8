#pragma once

// The main window as a native Win32 window: the controls of the layout
// table, showing what the window logic (MainWindow) tells it and forwarding
// the user's actions to it.

#include "win32/windows_api.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "win32/form_window.h"
#include "window_logic/main_commands.h"
#include "window_logic/main_view.h"

namespace tavlo::win32 {

// The control ids of the main window. The buttons of kMainCommands take
// the ids from FirstCommand on, row by row.
namespace form1 {
enum : int {
    FirstCommand = 101,
    List1 = 201,
    List2,
    Text1 = 301,
    Label1 = 401,
    Label2,
    Label3,
    Label4,
    Image1 = 501,
    Image2,
    Check1 = 601,
    Frame1 = 701,
    Combo1 = 801,
};
// The id of a command's button.
constexpr int CommandId(MainCommand command) {
    return FirstCommand + static_cast<int>(RowIndex(command));
}
}  // namespace form1

inline constexpr const char* kForm1Class = "TavloForm1";

class Form1 final : public FormWindow, public MainView {
public:
    // Makes the window, hidden, with its controls.
    explicit Form1(HINSTANCE instance);

    // The logic the controls report to; the buttons take its enabled states.
    void Connect(MainWindow& logic);
    // Shows the window centred on its screen.
    void Show(int showCommand);
    // Runs once the window is gone (the program ends its message loop).
    std::function<void()> onClosed;

    // MainView
    void ShowCaption(const std::string& caption) override;
    void ShowDllXmlPath(const std::string& path) override;
    void ShowSectionText(const std::string& text) override;
    void ShowModeCaption(const std::string& caption) override;
    void ShowExtractMode(bool extractMode) override;
    void AddListEntry(WindowList list, const std::string& name) override;
    void RemoveListEntry(WindowList list, int index) override;
    void ChangeListEntry(WindowList list, int index, const std::string& name) override;
    void ClearList(WindowList list) override;
    void ShowListSelection(WindowList list, int index) override;
    void ShowActiveList(WindowList list) override;
    void EnableCommand(MainCommand command, bool enabled) override;
    void ShowCommandCaption(MainCommand command, const std::string& caption) override;
    void Close() override;
    std::intptr_t Handle() const override;
    void RunPreview(PreviewWindow& preview) override;
    void RunCheckReport(CheckReportWindow& report) override;
    void RunProgress(ProgressWindow& progress) override;
    void RunWhatChanged(WhatChangedWindow& window) override;
    std::optional<std::string> AskText(const std::string& title,
                                       const std::string& prompt) override;
    void ShowLaunchFiles(const std::vector<std::string>& entries, int chosen) override;
    void PostToWindow(std::function<void()> work) override;

private:
    LRESULT HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnCreate(HWND hwnd, LPCREATESTRUCTA create);
    void OnCommand(HWND hwnd, int id, HWND control, UINT code);
    void OnDrawItem(HWND hwnd, const DRAWITEMSTRUCT* item);
    void OnClose(HWND hwnd);
    void OnDestroy(HWND hwnd);
    void OnDpiChanged(int dpi, const RECT& suggested) override;
    // Runs and frees the work PostToWindow put in a message's lParam.
    void RunPostedWork(LPARAM work);

    HWND ListControl(WindowList list) const;
    // Combo1's list drops down below it, some entries high, at dpi.
    void FitLaunchFileList(int dpi);

    MainWindow* logic_ = nullptr;
    bool settingText_ = false;
    // Where PostToWindow posts, read on other threads: the window once it
    // is made, nothing once it goes.
    std::atomic<HWND> postTarget_{nullptr};
};

}  // namespace tavlo::win32
