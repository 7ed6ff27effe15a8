#pragma once

// The "What Changed" window as a native Win32 window over WhatChangedWindow:
// the snapshots of the launch file, what the file changes against the chosen
// one, the chosen change's lines in both versions, "Restore This...",
// "Compare Files..." and "Close". Modal.

#include "win32/windows_api.h"

#include <string>
#include <vector>

#include "win32/modal_form.h"
#include "window_logic/what_changed_view.h"

namespace tavlo {
class WhatChangedWindow;
}

namespace tavlo::win32 {

namespace form5 {
enum : int {
    List1 = 201,
    List2,
    Text1 = 301,
    Text2,
    Label1 = 401,
    Label2,
    Label3,
    Command1 = 101,
    Command2,
    Command3,
};
}  // namespace form5

inline constexpr const char* kForm5Class = "TavloForm5";

class Form5 final : public ModalForm, public WhatChangedView {
public:
    // Makes the window, hidden.
    Form5(HINSTANCE instance, HWND owner, WhatChangedWindow& logic);

    // WhatChangedView
    void ShowCaption(const std::string& caption) override;
    void ShowSnapshots(const std::vector<std::string>& snapshots) override;
    void ShowSnapshotSelection(int index) override;
    void ShowSummary(const std::string& summary) override;
    void ShowChanges(const std::vector<std::string>& changes) override;
    void ShowChangeSelection(int index) override;
    void ShowChangeLines(const std::string& snapshotLines,
                         const std::string& currentLines) override;
    void ShowLinesCaptions(const std::string& olderCaption,
                           const std::string& newerCaption) override;
    void EnableCommand(WhatChangedCommand command, bool enabled) override;
    void Close() override;

private:
    void AttachToLogic() override;
    void SetUpControls() override;
    void OnControl(int id, HWND control, UINT code) override;
    void OnCancel() override;

    WhatChangedWindow& logic_;
};

}  // namespace tavlo::win32
