#include "tests/win32/win32_harness.h"

#include <oleacc.h>

#include <memory>
#include <utility>

#include "win32/control_table.h"
#include "win32/dpi.h"

namespace tavlo::test {
namespace {

void Notify(HWND control, UINT code) {
    SendMessageA(GetParent(control), WM_COMMAND,
                 MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(control)), static_cast<WORD>(code)),
                 reinterpret_cast<LPARAM>(control));
}

std::function<void()>& PendingStep() {
    static std::function<void()> step;
    return step;
}

void CALLBACK RunPendingStep(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    std::function<void()> step = std::move(PendingStep());
    PendingStep() = nullptr;
    if (step) {
        step();
    }
}

}  // namespace

::testing::AssertionResult Click(HWND button) {
    if (!button) {
        return ::testing::AssertionFailure() << "no such button";
    }
    if (!IsWindowVisible(button)) {
        return ::testing::AssertionFailure() << "\"" << Text(button) << "\" is hidden";
    }
    if (!IsWindowEnabled(button) || !IsWindowEnabled(GetAncestor(button, GA_ROOT))) {
        return ::testing::AssertionFailure() << "\"" << Text(button) << "\" is disabled";
    }
    SendMessageA(button, BM_CLICK, 0, 0);
    return ::testing::AssertionSuccess();
}

void SelectEntry(HWND list, int index) {
    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    Notify(list, LBN_SELCHANGE);
}

void DoubleClickEntry(HWND list, int index) {
    SelectEntry(list, index);
    Notify(list, LBN_DBLCLK);
}

void Type(HWND box, const std::string& text) {
    SetFocus(box);
    for (const char c : text) {
        SendMessageA(box, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(c)), 1);
    }
}

std::vector<std::string> Entries(HWND list) {
    std::vector<std::string> entries;
    const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        const LRESULT length = SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
        std::string entry(static_cast<std::size_t>(length) + 1, '\0');
        SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i),
                     reinterpret_cast<LPARAM>(entry.data()));
        entry.resize(static_cast<std::size_t>(length));
        entries.push_back(entry);
    }
    return entries;
}

int Selection(HWND list) {
    return static_cast<int>(SendMessageA(list, LB_GETCURSEL, 0, 0));
}

std::string Text(HWND window) {
    return win32::WindowText(window);
}

bool Visible(HWND control) {
    return IsWindowVisible(control) != FALSE;
}

bool Enabled(HWND control) {
    return IsWindowEnabled(control) != FALSE;
}

RECT PlaceOf(HWND control) {
    RECT r{};
    GetWindowRect(control, &r);
    MapWindowPoints(HWND_DESKTOP, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

RECT ClientRect(HWND window) {
    RECT r{};
    GetClientRect(window, &r);
    return r;
}

RECT Expected(const ControlPlace& place, int dpi, POINT offset) {
    const int left = place.left * dpi / 1440 + offset.x;
    const int top = place.top * dpi / 1440 + offset.y;
    return RECT{left, top, left + place.width * dpi / 1440, top + place.height * dpi / 1440};
}

SIZE CaptionExtent(HWND control) {
    const std::string caption = Text(control);
    HDC dc = GetDC(control);
    HGDIOBJ old =
        SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(control, WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32A(dc, caption.c_str(), static_cast<int>(caption.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return size;
}

void WhenModal(std::function<void()> step) {
    PendingStep() = std::move(step);
    SetTimer(nullptr, 0, 10, &RunPendingStep);
}

std::vector<HWND> ThreadWindows(const char* className) {
    struct Search {
        const char* className;
        std::vector<HWND> found;
    } search{className, {}};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<Search*>(data);
            char name[64] = {};
            GetClassNameA(window, name, sizeof(name));
            if (lstrcmpiA(name, s->className) == 0) {
                s->found.push_back(window);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::string AccessibleName(HWND control) {
    IAccessible* object = nullptr;
    const HRESULT result =
        AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                   reinterpret_cast<void**>(&object));
    if (FAILED(result) || !object) {
        ADD_FAILURE() << "no accessible object for \"" << Text(control) << "\": " << std::hex
                      << static_cast<unsigned long>(result);
        return {};
    }
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    std::string ansi;
    if (object->get_accName(self, &name) == S_OK && name) {
        const int wide = static_cast<int>(SysStringLen(name));
        const int size = WideCharToMultiByte(CP_ACP, 0, name, wide, nullptr, 0, nullptr, nullptr);
        ansi.resize(static_cast<std::size_t>(size));
        WideCharToMultiByte(CP_ACP, 0, name, wide, ansi.data(), size, nullptr, nullptr);
        SysFreeString(name);
    }
    object->Release();
    return ansi;
}

}  // namespace tavlo::test
