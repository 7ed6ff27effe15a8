#include "win32/control_table.h"

#include <algorithm>

#include "win32/dpi.h"

namespace tavlo::win32 {
namespace {

const ControlPlace* PlaceOf(std::span<const ControlPlace> places, std::string_view name) {
    const auto it = std::find_if(places.begin(), places.end(),
                                 [name](const ControlPlace& p) { return p.name == name; });
    return it == places.end() ? nullptr : &*it;
}

bool Create(HWND parent, HINSTANCE instance, const ControlSpec& spec) {
    HWND control = CreateWindowExA(
        spec.exStyle, spec.windowClass, spec.caption, WS_CHILD | WS_VISIBLE | spec.style, 0, 0, 0,
        0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(spec.id)), instance, nullptr);
    return control != nullptr;
}

}  // namespace

const ControlSpec* FindSpec(std::span<const ControlSpec> specs, std::string_view name) {
    const auto it = std::find_if(specs.begin(), specs.end(),
                                 [name](const ControlSpec& s) { return s.name == name; });
    return it == specs.end() ? nullptr : &*it;
}

bool CreateControls(HWND parent, HINSTANCE instance, std::span<const ControlSpec> specs,
                    std::span<const std::string_view> tabOrder) {
    for (std::string_view name : tabOrder) {
        const ControlSpec* spec = FindSpec(specs, name);
        if (spec && !Create(parent, instance, *spec)) {
            return false;
        }
    }
    for (const ControlSpec& spec : specs) {
        const bool made = std::find(tabOrder.begin(), tabOrder.end(), spec.name) != tabOrder.end();
        if (!made && !Create(parent, instance, spec)) {
            return false;
        }
    }
    return true;
}

void PlaceControls(HWND parent, std::span<const ControlSpec> specs,
                   std::span<const ControlPlace> places, int dpi, InnerPlaces inner) {
    POINT innerOffset{0, 0};
    if (const ControlPlace* container = PlaceOf(places, inner.container)) {
        const RECT r = ScaledRect(*container, dpi);
        innerOffset = POINT{r.left, r.top};
    }
    for (const ControlSpec& spec : specs) {
        const ControlPlace* place = PlaceOf(places, spec.name);
        HWND control = GetDlgItem(parent, spec.id);
        if (!place || !control) {
            continue;
        }
        const bool isInner =
            std::find(inner.names.begin(), inner.names.end(), spec.name) != inner.names.end();
        const RECT r = ScaledRect(*place, dpi, isInner ? innerOffset : POINT{0, 0});
        SetWindowPos(control, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

int CaptionMargin(HWND control, int dpi) {
    switch (GetWindowLongA(control, GWL_STYLE) & BS_TYPEMASK) {
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
            return GetSystemMetrics(SM_CXMENUCHECK) + MulDiv(6, dpi, 96);
        case BS_GROUPBOX:
            return MulDiv(16, dpi, 96);
        default:
            return MulDiv(8, dpi, 96);
    }
}

void MakeFittingFonts(HWND parent, std::span<const ControlSpec> specs, WindowFonts& fonts,
                      int dpi) {
    constexpr int kSmallest = 600;
    constexpr int kStep = 25;
    HDC dc = GetDC(parent);
    for (int size = WindowFonts::kDialogCentiPoints;; size -= kStep) {
        fonts.Make(dpi, size);
        if (size <= kSmallest) {
            break;
        }
        const HGDIOBJ old = SelectObject(dc, fonts.dialog());
        bool fits = true;
        for (const ControlSpec& spec : specs) {
            HWND control = GetDlgItem(parent, spec.id);
            if (!control || spec.font != ControlFont::Dialog ||
                lstrcmpiA(spec.windowClass, "BUTTON") != 0 || !spec.caption[0]) {
                continue;
            }
            RECT r{};
            GetWindowRect(control, &r);
            SIZE extent{};
            GetTextExtentPoint32A(dc, spec.caption, lstrlenA(spec.caption), &extent);
            fits = fits && extent.cx + CaptionMargin(control, dpi) <= r.right - r.left;
        }
        SelectObject(dc, old);
        if (fits) {
            break;
        }
    }
    ReleaseDC(parent, dc);
}

void SetControlFonts(HWND parent, std::span<const ControlSpec> specs, const WindowFonts& fonts) {
    for (const ControlSpec& spec : specs) {
        HWND control = GetDlgItem(parent, spec.id);
        if (!control) {
            continue;
        }
        HFONT font = spec.font == ControlFont::Text    ? fonts.text()
                     : spec.font == ControlFont::Arrow ? fonts.arrow()
                                                       : fonts.dialog();
        SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    }
}

void FitHorizontalExtent(HWND list) {
    HDC dc = GetDC(list);
    const HGDIOBJ old =
        SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(list, WM_GETFONT, 0, 0)));
    LONG widest = 0;
    const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    std::string entry;
    for (LRESULT i = 0; i < count; ++i) {
        const LRESULT length = SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
        entry.assign(static_cast<std::size_t>(length > 0 ? length : 0) + 1, '\0');
        SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i),
                     reinterpret_cast<LPARAM>(entry.data()));
        SIZE extent{};
        GetTextExtentPoint32A(dc, entry.c_str(), static_cast<int>(length), &extent);
        widest = std::max(widest, extent.cx);
    }
    SelectObject(dc, old);
    ReleaseDC(list, dc);
    // A few pixels for the entry's frame.
    SendMessageA(list, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(widest + 8), 0);
}

std::string WindowText(HWND window) {
    const int length = GetWindowTextLengthA(window);
    if (length <= 0) {
        return std::string();
    }
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    const int got = GetWindowTextA(window, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
    return text;
}

}  // namespace tavlo::win32
