// The Windows start-up benchmark's yardstick: tavlo.exe's main window made of
// plain Win32 calls, with nothing of the program in it. The same window
// class style, size and frame, the same controls (classes, styles, tab
// order) in the same places, the same fonts (fitted to the captions as the
// program fits them) and the same content as the program's window shows once
// it has started: the library list with every section, the first one
// selected and its text in the text box, the path of dll.xml, the marker
// beside the library list, the two commands that wait for a build list
// disabled, the launch file's entry chosen in the drop-down list of launch
// files, and the window active with the focus in the library list. It has
// the program's icon and manifest (themed controls, DPI awareness). Its
// arguments are the path to show, the number of sections and the launch
// file's entry.
//
// The places are the program's window layout (twips) written out here, so
// that this program depends on nothing of Tavlo's; only the sample section
// text comes from the benchmarks' own helpers.

#include <windows.h>
#include <windowsx.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/sample_sections.h"

namespace {

constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD kButton = BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP;
constexpr DWORD kList =
    LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP | WS_GROUP | WS_BORDER;
constexpr DWORD kTextBox = WS_TABSTOP | WS_GROUP | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE |
                           ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_WANTRETURN | ES_NOHIDESEL;
constexpr int kWidth = 9480;  // the client area, twips
constexpr int kHeight = 9015;
constexpr int kMarker = 30;  // pixels

enum class Font { Dialog, Text, Arrow };

struct Control {
    int id;
    const char* windowClass;
    const char* caption;
    DWORD style;
    DWORD exStyle;
    Font font;
    int left, top, width, height;  // twips; inside the frame for Move Up and Move Down
    bool inFrame;
};

enum : int { kLibrary = 201, kBuild, kText = 301, kPath = 401, kMode, kHint };
enum : int { kImage1 = 501, kImage2, kCheck = 601, kFrame = 701, kPreviewSave = 101 };
enum : int { kSaveConfiguration = 105, kLaunchLabel = 801, kLaunchFiles };
// The entries the drop-down list shows at once.
constexpr int kLaunchFilesShown = 8;

// In the program's tab order, then the rest.
// clang-format off
constexpr Control kControls[] = {
    {101, "BUTTON", "Preview/Save", kButton, 0, Font::Dialog, 7785, 6045, 1605, 345, false},
    {kLibrary, "LISTBOX", "", kList, 0, Font::Dialog, 90, 3165, 3555, 4935, false},
    {kText, "EDIT", "", kTextBox, WS_EX_CLIENTEDGE, Font::Text, 90, 585, 9285, 2010, false},
    {102, "BUTTON", "Save Section", kButton, 0, Font::Dialog, 7965, 2625, 1410, 330, false},
    {kBuild, "LISTBOX", "", kList, 0, Font::Dialog, 4065, 3165, 3570, 4515, false},
    {103, "BUTTON", ">", kButton, 0, Font::Arrow, 3705, 4665, 300, 300, false},
    {104, "BUTTON", "<", kButton, 0, Font::Arrow, 3705, 5130, 300, 300, false},
    {116, "BUTTON", "Disable", kButton, 0, Font::Dialog, 5250, 7725, 1200, 345, false},
    {105, "BUTTON", "Save Configuration", kButton, 0, Font::Dialog, 7785, 6390, 1605, 345, false},
    {106, "BUTTON", "Move Up", kButton, 0, Font::Dialog, 195, 315, 1200, 315, true},
    {107, "BUTTON", "Move Down", kButton, 0, Font::Dialog, 195, 735, 1200, 315, true},
    {108, "BUTTON", "Browse", kButton, 0, Font::Dialog, 75, 105, 855, 330, false},
    {114, "BUTTON", "Registry Check", kButton, 0, Font::Dialog, 7770, 4590, 1605, 360, false},
    {109, "BUTTON", "Load Configuration", kButton, 0, Font::Dialog, 7785, 6735, 1605, 330, false},
    {110, "BUTTON", "Extract Sections", kButton, 0, Font::Dialog, 7770, 5130, 1605, 360, false},
    {kCheck, "BUTTON", "List Extracted", BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, 0, Font::Dialog,
     7800, 5520, 1605, 270, false},
    {115, "BUTTON", "Check DLL.XML", kButton, 0, Font::Dialog, 7785, 7755, 1605, 345, false},
    {111, "BUTTON", "Exit", kButton, 0, Font::Dialog, 7785, 8100, 1605, 345, false},
    {112, "BUTTON", "Open XML Folder", kButton, 0, Font::Dialog, 7785, 7065, 1605, 345, false},
    {113, "BUTTON", "Open DLL.XML", kButton, 0, Font::Dialog, 7785, 7410, 1605, 345, false},
    {kLaunchFiles, "COMBOBOX", "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP, 0,
     Font::Dialog, 1095, 8550, 3960, 330, false},
    {117, "BUTTON", "Checkpoint", kButton, 0, Font::Dialog, 5160, 8535, 1200, 345, false},
    {118, "BUTTON", "What Changed...", kButton, 0, Font::Dialog, 6435, 8535, 1335, 345, false},
    {kPath, "STATIC", "Label1",
     SS_LEFTNOWORDWRAP | SS_CENTERIMAGE | SS_NOPREFIX | SS_PATHELLIPSIS | WS_BORDER, 0,
     Font::Dialog, 960, 120, 8415, 315, false},
    {kImage1, "STATIC", "", SS_OWNERDRAW | WS_BORDER, 0, Font::Dialog, 1635, 2640, 480, 480, false},
    {kImage2, "STATIC", "", SS_OWNERDRAW | WS_BORDER, 0, Font::Dialog, 5610, 2655, 480, 480, false},
    {kMode, "STATIC", "Label2", SS_CENTER | SS_NOPREFIX, 0, Font::Dialog, 90, 8100, 3540, 210, false},
    {kHint, "STATIC", "Build DLL.XML from the list above.", SS_CENTER | SS_NOPREFIX, 0,
     Font::Dialog, 4065, 8100, 3540, 210, false},
    {kLaunchLabel, "STATIC", "Launch file:", SS_LEFTNOWORDWRAP | SS_NOPREFIX, 0, Font::Dialog,
     90, 8595, 1000, 255, false},
    {kFrame, "BUTTON", "Arrange", BS_GROUPBOX | WS_CLIPSIBLINGS, 0, Font::Dialog,
     7770, 3090, 1605, 1290, false},
};
// clang-format on

std::string pathText;
int sectionCount = 0;
std::string launchFileEntry;
HFONT dialogFont = nullptr;
HFONT textFont = nullptr;
HFONT arrowFont = nullptr;

int Dpi(HWND window) {
    using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
    const auto getDpi = reinterpret_cast<GetDpiForWindowFn>(reinterpret_cast<void (*)()>(
        GetProcAddress(GetModuleHandleA("user32.dll"), "GetDpiForWindow")));
    if (getDpi && window && getDpi(window) > 0) {
        return static_cast<int>(getDpi(window));
    }
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}

int Pixels(int twips, int dpi) {
    return twips * dpi / 1440;
}

HFONT MakeFont(const char* face, int centiPoints, LONG weight, int dpi) {
    LOGFONTA font{};
    font.lfHeight = -MulDiv(centiPoints, dpi, 7200);
    font.lfWeight = weight;
    font.lfCharSet = DEFAULT_CHARSET;
    std::strncpy(font.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirectA(&font);
}

RECT Place(const Control& c, int dpi) {
    const Control& frame = kControls[sizeof kControls / sizeof kControls[0] - 1];
    const int dx = c.inFrame ? Pixels(frame.left, dpi) : 0;
    const int dy = c.inFrame ? Pixels(frame.top, dpi) : 0;
    const int left = Pixels(c.left, dpi) + dx;
    const int top = Pixels(c.top, dpi) + dy;
    return RECT{left, top, left + Pixels(c.width, dpi), top + Pixels(c.height, dpi)};
}

// The dialog font at 8 pt, or smaller until every button's caption fits.
void MakeFonts(HWND window, int dpi) {
    HDC dc = GetDC(window);
    for (int size = 800;; size -= 25) {
        if (dialogFont) {
            DeleteObject(dialogFont);
        }
        dialogFont = MakeFont("MS Shell Dlg 2", size, FW_NORMAL, dpi);
        if (size <= 600) {
            break;
        }
        const HGDIOBJ old = SelectObject(dc, dialogFont);
        bool fits = true;
        for (const Control& c : kControls) {
            if (c.font != Font::Dialog || std::strcmp(c.windowClass, "BUTTON") != 0 ||
                !c.caption[0]) {
                continue;
            }
            const DWORD type = c.style & BS_TYPEMASK;
            const int margin = type == BS_AUTOCHECKBOX
                                   ? GetSystemMetrics(SM_CXMENUCHECK) + MulDiv(6, dpi, 96)
                               : type == BS_GROUPBOX ? MulDiv(16, dpi, 96)
                                                     : MulDiv(8, dpi, 96);
            SIZE extent{};
            GetTextExtentPoint32A(dc, c.caption, lstrlenA(c.caption), &extent);
            const RECT r = Place(c, dpi);
            fits = fits && extent.cx + margin <= r.right - r.left;
        }
        SelectObject(dc, old);
        if (fits) {
            break;
        }
    }
    ReleaseDC(window, dc);
    textFont = MakeFont("Courier New", 975, FW_NORMAL, dpi);
    arrowFont = MakeFont("Arial", 1200, FW_BOLD, dpi);
}

// The drop-down list's box at the height of its place, its list below it.
void FitLaunchFiles(HWND window, int dpi) {
    HWND combo = GetDlgItem(window, kLaunchFiles);
    const Control* place = nullptr;
    for (const Control& c : kControls) {
        place = c.id == kLaunchFiles ? &c : place;
    }
    const int box = Pixels(place->height, dpi);
    const auto shownHeight = [combo] {
        RECT r{};
        GetWindowRect(combo, &r);
        return static_cast<int>(r.bottom - r.top);
    };
    const auto dropBelow = [&] {
        const int item = static_cast<int>(SendMessageA(combo, CB_GETITEMHEIGHT, 0, 0));
        SetWindowPos(combo, nullptr, 0, 0, Pixels(place->width, dpi),
                     box + kLaunchFilesShown * std::max(item, 1) + 2,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    };
    dropBelow();
    int field = static_cast<int>(SendMessageA(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
    for (int step = 0; step < 3 && field > 0 && shownHeight() != box; ++step) {
        field += box - shownHeight();
        if (field <= 0) {
            break;
        }
        SendMessageA(combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), field);
        dropBelow();
    }
}

LRESULT CALLBACK TextBoxTabs(HWND box, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                             DWORD_PTR) {
    if (message == WM_GETDLGCODE) {
        LRESULT code = DefSubclassProc(box, message, wParam, lParam);
        const MSG* key = reinterpret_cast<const MSG*>(lParam);
        if (key && key->message == WM_KEYDOWN && key->wParam == VK_TAB &&
            GetKeyState(VK_CONTROL) >= 0) {
            code |= DLGC_WANTTAB;
        }
        return code;
    }
    return DefSubclassProc(box, message, wParam, lParam);
}

BOOL OnCreate(HWND window, LPCREATESTRUCTA) {
    const int dpi = Dpi(window);
    for (const Control& c : kControls) {
        const RECT r = Place(c, dpi);
        HWND control =
            CreateWindowExA(c.exStyle, c.windowClass, c.caption, WS_CHILD | WS_VISIBLE | c.style,
                            r.left, r.top, r.right - r.left, r.bottom - r.top, window,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(c.id)), nullptr, nullptr);
        if (!control) {
            return FALSE;
        }
    }
    MakeFonts(window, dpi);
    for (const Control& c : kControls) {
        const HFONT font = c.font == Font::Text    ? textFont
                           : c.font == Font::Arrow ? arrowFont
                                                   : dialogFont;
        SendMessageA(GetDlgItem(window, c.id), WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    }
    ShowWindow(GetDlgItem(window, kImage2), SW_HIDE);
    HWND text = GetDlgItem(window, kText);
    SendMessageA(text, EM_SETLIMITTEXT, 0, 0);
    int tabStop = 8 * 4;
    SendMessageA(text, EM_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&tabStop));
    SetWindowSubclass(text, &TextBoxTabs, 1, 0);
    // The label just before the drop-down list, which it names.
    HWND combo = GetDlgItem(window, kLaunchFiles);
    HWND above = GetWindow(combo, GW_HWNDPREV);
    SetWindowPos(GetDlgItem(window, kLaunchLabel), above ? above : HWND_TOP, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    FitLaunchFiles(window, dpi);

    SetWindowTextA(window, "Tavlo Version " TAVLO_PLAIN_VERSION);
    SetWindowTextA(GetDlgItem(window, kPath), pathText.c_str());
    SetWindowTextA(GetDlgItem(window, kMode), "SECTION Files - Add to the right.");
    EnableWindow(GetDlgItem(window, kPreviewSave), FALSE);
    EnableWindow(GetDlgItem(window, kSaveConfiguration), FALSE);
    HWND library = GetDlgItem(window, kLibrary);
    for (int number = 1; number <= sectionCount; ++number) {
        char name[32];
        std::snprintf(name, sizeof name, "Section %03d", number);
        SendMessageA(library, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    }
    if (sectionCount > 0) {
        SendMessageA(library, LB_SETCURSEL, 0, 0);
        SetWindowTextA(text, tavlo::bench::SampleSectionText(1, 2048).c_str());
    }
    return TRUE;
}

void OnDrawItem(HWND, const DRAWITEMSTRUCT* item) {
    const RECT& r = item->rcItem;
    FillRect(item->hDC, &r, GetSysColorBrush(COLOR_BTNFACE));
    const int left = static_cast<int>(r.left) + std::max(0L, (r.right - r.left - kMarker) / 2);
    const int top = static_cast<int>(r.top) + std::max(0L, (r.bottom - r.top - kMarker) / 2);
    HBRUSH silver = CreateSolidBrush(RGB(192, 192, 192));
    HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
    const RECT all{left, top, left + kMarker, top + kMarker};
    FillRect(item->hDC, &all, silver);
    for (int row = 0; row < kMarker; ++row) {
        const int half = row + 1;
        const int first = row < kMarker / 2 ? kMarker / 2 - half : 8;
        const int end = row < kMarker / 2 ? kMarker / 2 + half : 22;
        const RECT span{left + first, top + row, left + end, top + row + 1};
        FillRect(item->hDC, &span, black);
    }
    DeleteObject(black);
    DeleteObject(silver);
}

// The focus goes to the library list when the window becomes active, as in
// the program; set while the window is still hidden, it would make the
// window active before it shows, and the system would then give the focus
// to the window itself and paint it inactive.
void OnActivate(HWND window, UINT state, HWND, BOOL minimized) {
    if (state != WA_INACTIVE && !minimized) {
        SetFocus(GetDlgItem(window, kLibrary));
    }
}

void OnDestroy(HWND) {
    PostQuitMessage(0);
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        HANDLE_MSG(window, WM_CREATE, OnCreate);
        HANDLE_MSG(window, WM_DRAWITEM, OnDrawItem);
        HANDLE_MSG(window, WM_ACTIVATE, OnActivate);
        HANDLE_MSG(window, WM_DESTROY, OnDestroy);
        default:
            return DefWindowProcA(window, message, wParam, lParam);
    }
}

// The window's outer size for its client area at dpi.
SIZE WindowSize(int dpi) {
    RECT r{0, 0, Pixels(kWidth, dpi), Pixels(kHeight, dpi)};
    using AdjustFn = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
    const auto adjust = reinterpret_cast<AdjustFn>(reinterpret_cast<void (*)()>(
        GetProcAddress(GetModuleHandleA("user32.dll"), "AdjustWindowRectExForDpi")));
    if (!adjust || !adjust(&r, kStyle, FALSE, 0, static_cast<UINT>(dpi))) {
        AdjustWindowRectEx(&r, kStyle, FALSE, 0);
    }
    return SIZE{r.right - r.left, r.bottom - r.top};
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
    pathText = __argc > 1 ? __argv[1] : "";
    sectionCount = __argc > 2 ? std::atoi(__argv[2]) : 0;
    launchFileEntry = __argc > 3 ? __argv[3] : "";
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof(controls);
    controls.dwICC = ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS;
    InitCommonControlsEx(&controls);

    HICON icon = LoadIconA(instance, MAKEINTRESOURCEA(1));
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = &WindowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = icon;
    windowClass.hIconSm = icon;
    windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    windowClass.lpszClassName = "PlainForm1";
    RegisterClassExA(&windowClass);

    const SIZE size = WindowSize(Dpi(nullptr));
    HWND window = CreateWindowExA(0, "PlainForm1", "Form1", kStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                                  size.cx, size.cy, nullptr, nullptr, instance, nullptr);
    if (!window) {
        return 1;
    }
    // Centred on the work area of its screen.
    RECT frame{};
    GetWindowRect(window, &frame);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoA(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT& area = monitor.rcWork;
    const LONG left =
        std::max(area.left, area.left + (area.right - area.left - (frame.right - frame.left)) / 2);
    const LONG top =
        std::max(area.top, area.top + (area.bottom - area.top - (frame.bottom - frame.top)) / 2);
    SetWindowPos(window, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(window, showCommand);
    UpdateWindow(window);
    // The launch files are listed once the window has painted.
    HWND combo = GetDlgItem(window, kLaunchFiles);
    if (!launchFileEntry.empty()) {
        SendMessageA(combo, WM_SETREDRAW, FALSE, 0);
        SendMessageA(combo, CB_RESETCONTENT, 0, 0);
        SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(launchFileEntry.c_str()));
        SendMessageA(combo, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(combo, nullptr, TRUE);
    }
    SendMessageA(combo, CB_SETCURSEL, 0, 0);

    MSG message{};
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        if (!IsDialogMessageA(window, &message)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
    return static_cast<int>(message.wParam);
}
