#include "win32/text_box.h"

#include <commctrl.h>

namespace tavlo::win32 {
namespace {

// 8 characters: dialog units are a quarter of the font's average width.
constexpr int kTabStop = 8 * 4;
constexpr UINT_PTR kTabSubclass = 1;

LRESULT CALLBACK TypesTab(HWND box, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                          DWORD_PTR) {
    if (message == WM_GETDLGCODE) {
        LRESULT code = DefSubclassProc(box, message, wParam, lParam);
        const MSG* key = reinterpret_cast<const MSG*>(lParam);
        if (key && key->message == WM_KEYDOWN && key->wParam == VK_TAB) {
            if (GetKeyState(VK_CONTROL) < 0) {
                code &= ~static_cast<LRESULT>(DLGC_WANTTAB | DLGC_WANTALLKEYS);
            } else {
                code |= DLGC_WANTTAB;
            }
        }
        return code;
    }
    if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(box, &TypesTab, kTabSubclass);
    }
    return DefSubclassProc(box, message, wParam, lParam);
}

}  // namespace

void SetUpTextBox(HWND box, bool typesTab) {
    SendMessageA(box, EM_SETLIMITTEXT, 0, 0);
    int tabStop = kTabStop;
    SendMessageA(box, EM_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&tabStop));
    if (typesTab) {
        SetWindowSubclass(box, &TypesTab, kTabSubclass, 0);
    }
}

void SetTextQuietly(HWND box, const std::string& text, bool& quiet) {
    quiet = true;
    SetWindowTextA(box, text.c_str());
    quiet = false;
}

}  // namespace tavlo::win32
