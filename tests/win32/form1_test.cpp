#include <algorithm>
#include <chrono>
#include <functional>
#include <future>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/code_page.h"
#include "tavlo/version_numbers.h"
#include "tests/win32/form1_fixture.h"
#include "tests/window_logic/command_trace.h"
#include "win32/Form2.h"
#include "win32/Form3.h"
#include "win32/Form5.h"
#include "win32/Form6.h"
#include "win32/dpi.h"
#include "win32/marker_picture.h"
#include "win32/message_loop.h"
#include "window_logic/window_layout.h"

namespace tavlo::test {
namespace {

using win32::WindowDpi;

constexpr const char* kSectionMode = "SECTION Files - Add to the right.";
constexpr const char* kExtractMode = "EXTRACT Files - Save/Add as needed.";

bool Checked(HWND box) {
    return SendMessageA(box, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// Handles this thread's messages as they come until done() holds; false
// when it does not within some seconds.
bool HandleMessagesUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        win32::PumpWaitingMessages(nullptr);
    }
    return true;
}

class Form1View : public Form1Fixture {};

TEST_F(Form1View, StartUpShowsTheSectionFilesAndTheFirstSection) {
    Start();
    EXPECT_TRUE(messages.shown().empty()) << messages.texts().front();
    EXPECT_EQ(Text(view.hwnd()), "Tavlo Version " TAVLO_VERSION_TEXT);
    EXPECT_EQ(Text(Control("Label1")), logic->dllXmlPath());
    EXPECT_EQ(Text(Control("Label1")), DllXmlPath());

    std::vector<std::string> library = Entries(Control("List1"));
    EXPECT_EQ(library, logic->names(WindowList::Library));
    std::sort(library.begin(), library.end());
    EXPECT_EQ(library, (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
    EXPECT_EQ(Selection(Control("List1")), 0);
    EXPECT_EQ(Text(Control("Text1")), SectionText(logic->names(WindowList::Library)[0]));
    EXPECT_TRUE(Entries(Control("List2")).empty());

    EXPECT_TRUE(Visible(Control("Image1")));
    EXPECT_FALSE(Visible(Control("Image2")));
    EXPECT_FALSE(Enabled(Control("Command1")));
    EXPECT_FALSE(Enabled(Control("Command5")));
    EXPECT_TRUE(Enabled(Control("Command3")));
    EXPECT_FALSE(Checked(Control("Check1")));
    EXPECT_EQ(Text(Control("Label2")), kSectionMode);
    EXPECT_EQ(Text(Control("Label3")), "Build DLL.XML from the list above.");
}

TEST_F(Form1View, ControlsStandAtTheirScaledPlacesAndTheirCaptionsFit) {
    Start();
    const int dpi = WindowDpi(view.hwnd());
    SCOPED_TRACE("at " + std::to_string(dpi) + " dots per inch");
    std::cout << "Form1 at " << dpi << " dots per inch\n";
    EXPECT_EQ(ClientRect(view.hwnd()),
              (RECT{0, 0, TwipsToPixels(kForm1Width, dpi), TwipsToPixels(kForm1Height, dpi)}));
    const RECT frame = Expected(*FindPlace(kForm1Places, "Frame1"), dpi);
    for (const ControlPlace& place : kForm1Places) {
        SCOPED_TRACE(std::string(place.name));
        HWND control = Control(place.name);
        ASSERT_NE(control, nullptr);
        const bool inFrame = place.name == "Command6" || place.name == "Command7";
        EXPECT_EQ(PlaceOf(control),
                  Expected(place, dpi, inFrame ? POINT{frame.left, frame.top} : POINT{0, 0}));
    }

    // Each caption in its control's font, with room for the button's edge
    // and its focus rectangle and some air on each side.
    const int margin = MulDiv(8, dpi, 96);
    const int checkBox = GetSystemMetrics(SM_CXMENUCHECK) + MulDiv(6, dpi, 96);
    for (const ControlPlace& place : kForm1Places) {
        HWND control = Control(place.name);
        char className[16] = {};
        GetClassNameA(control, className, sizeof(className));
        if (lstrcmpiA(className, "BUTTON") != 0 && lstrcmpiA(className, "STATIC") != 0) {
            continue;
        }
        if (place.name == "Label1" || place.name == "Image1" || place.name == "Image2") {
            continue;
        }
        const RECT r = PlaceOf(control);
        const SIZE text = CaptionExtent(control);
        SCOPED_TRACE(std::string(place.name) + " \"" + Text(control) + "\" " +
                     std::to_string(text.cx) + " x " + std::to_string(text.cy) + " in " +
                     std::to_string(r.right - r.left) + " x " + std::to_string(r.bottom - r.top));
        const LONG style = GetWindowLongA(control, GWL_STYLE);
        int room = r.right - r.left;
        if (lstrcmpiA(className, "BUTTON") == 0) {
            room -= (style & BS_TYPEMASK) == BS_AUTOCHECKBOX ? checkBox : margin;
        }
        EXPECT_LE(text.cx, room);
        EXPECT_LE(text.cy, r.bottom - r.top);
    }
    // The longer mode caption fits too.
    view.ShowModeCaption(kExtractMode);
    const RECT label2 = PlaceOf(Control("Label2"));
    EXPECT_LE(CaptionExtent(Control("Label2")).cx, label2.right - label2.left);
}

TEST_F(Form1View, TabWalksTheControlsInTheirOrderAndTypesIntoTheTextBox) {
    Start();
    std::vector<std::string_view> expected;
    for (std::string_view name : kForm1TabOrder) {
        if (Enabled(Control(name))) {
            expected.push_back(name);
        }
    }
    std::vector<std::string_view> walked;
    HWND first = GetNextDlgTabItem(view.hwnd(), nullptr, FALSE);
    HWND at = first;
    do {
        for (const ControlPlace& place : kForm1Places) {
            if (Control(place.name) == at) {
                walked.push_back(place.name);
            }
        }
        at = GetNextDlgTabItem(view.hwnd(), at, FALSE);
    } while (at && at != first && walked.size() <= expected.size());
    EXPECT_EQ(walked, expected);

    // The Tab key itself, as the message loop hands it over.
    auto pressTab = [this](HWND focus) {
        SetFocus(focus);
        MSG key{focus, WM_KEYDOWN, VK_TAB, 0x000F0001, 0, {0, 0}};
        return IsDialogMessageA(view.hwnd(), &key) != FALSE;
    };
    EXPECT_TRUE(pressTab(Control("List1")));
    EXPECT_EQ(GetFocus(), Control("Text1"));
    // In the text box TAB is a character: the box asks for it, and it stays.
    {
        MSG key{Control("Text1"), WM_KEYDOWN, VK_TAB, 0x000F0001, 0, {0, 0}};
        EXPECT_TRUE(
            SendMessageA(Control("Text1"), WM_GETDLGCODE, 0, reinterpret_cast<LPARAM>(&key)) &
            DLGC_WANTTAB);
    }
    pressTab(Control("Text1"));
    win32::PumpWaitingMessages(view.hwnd());
    EXPECT_EQ(GetFocus(), Control("Text1"));
    // Ctrl+TAB leaves the text box.
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_CONTROL] = 0x80;
    SetKeyboardState(keys);
    EXPECT_TRUE(pressTab(Control("Text1")));
    keys[VK_CONTROL] = 0;
    SetKeyboardState(keys);
    EXPECT_EQ(GetFocus(), Control("Command2"));
}

TEST_F(Form1View, TypedTextReachesTheLogicWithTabStopsEveryEightCharacters) {
    Start();
    HWND text = Control("Text1");
    SetWindowTextA(text, "");
    Type(text, "\tX\r12345678X");
    EXPECT_EQ(Text(text), "\tX\r\n12345678X");
    EXPECT_EQ(logic->sectionText(), "\tX\r\n12345678X");
    const LRESULT afterTab = SendMessageA(text, EM_POSFROMCHAR, 1, 0);
    const LRESULT afterEight = SendMessageA(text, EM_POSFROMCHAR, 12, 0);
    EXPECT_GT(static_cast<short>(LOWORD(afterTab)), 0);
    EXPECT_EQ(static_cast<short>(LOWORD(afterTab)), static_cast<short>(LOWORD(afterEight)));
}

TEST_F(Form1View, WhatTheLogicShowsIsNotReportedBackAsTheUsersDoing) {
    Start();
    const std::string shown = logic->sectionText();
    view.ShowSectionText("<Launch.Addon>\r\n");
    EXPECT_EQ(Text(Control("Text1")), "<Launch.Addon>\r\n");
    EXPECT_EQ(logic->sectionText(), shown);
    view.ShowListSelection(WindowList::Library, 2);
    EXPECT_EQ(Selection(Control("List1")), 2);
    EXPECT_EQ(logic->selection(WindowList::Library), 0);
    EXPECT_EQ(Text(Control("Text1")), "<Launch.Addon>\r\n");
}

TEST_F(Form1View, ListsAndArrangementButtonsDriveTheLogic) {
    Start();
    HWND library = Control("List1");
    HWND build = Control("List2");
    auto libraryNames = [this] { return logic->names(WindowList::Library); };

    // A double-click moves the entry over, as ">" does.
    const std::string first = libraryNames()[1];
    DoubleClickEntry(library, 1);
    EXPECT_EQ(Entries(build), (std::vector<std::string>{first}));
    EXPECT_EQ(Entries(library), libraryNames());
    EXPECT_TRUE(Enabled(Control("Command1")));
    EXPECT_TRUE(Enabled(Control("Command5")));

    const int other = logic->selection(WindowList::Library) == 0 ? 1 : 0;
    const std::string second = libraryNames()[static_cast<std::size_t>(other)];
    SelectEntry(library, other);
    EXPECT_EQ(Text(Control("Text1")), SectionText(second));
    ASSERT_TRUE(Click(Control("Command3")));  // ">"
    EXPECT_EQ(Entries(build), (std::vector<std::string>{first, second}));
    EXPECT_EQ(Entries(build), logic->names(WindowList::Build));
    EXPECT_EQ(Entries(library), libraryNames());

    SelectEntry(build, 1);
    EXPECT_TRUE(Visible(Control("Image2")));
    EXPECT_FALSE(Visible(Control("Image1")));
    EXPECT_EQ(Text(Control("Text1")), SectionText(second));
    ASSERT_TRUE(Click(Control("Command6")));  // "Move Up"
    EXPECT_EQ(Entries(build), (std::vector<std::string>{second, first}));
    EXPECT_EQ(Selection(build), logic->selection(WindowList::Build));
    ASSERT_TRUE(Click(Control("Command7")));  // "Move Down"
    EXPECT_EQ(Entries(build), (std::vector<std::string>{first, second}));
    EXPECT_EQ(Selection(build), 1);

    while (!Entries(build).empty()) {
        SelectEntry(build, 0);
        ASSERT_TRUE(Click(Control("Command4")));  // "<"
    }
    EXPECT_EQ(Entries(library), libraryNames());
    EXPECT_EQ(Entries(library).size(), 3u);
    EXPECT_FALSE(Enabled(Control("Command1")));
    EXPECT_FALSE(Enabled(Control("Command5")));
    EXPECT_FALSE(Click(Control("Command1"))) << "a disabled button takes no click";
}

// A turned-off entry reads "name (off)" in the build list box, where a screen
// reader reads it too, and the button that turns it on says so.
TEST_F(Form1View, TheBuildListAndTheButtonShowTheEntrysState) {
    const std::string off =
        "\t<Launch.Addon>\r\n\t\t<Name>Beta</Name>\r\n\t\t<Disabled>True</Disabled>\r\n"
        "\t</Launch.Addon>\r\n";
    app.write("Beta.section", off);
    Start();
    HWND build = Control("List2");
    const std::vector<std::string>& library = logic->names(WindowList::Library);
    const auto beta = std::find(library.begin(), library.end(), "Beta");
    ASSERT_NE(beta, library.end());
    DoubleClickEntry(Control("List1"), static_cast<int>(beta - library.begin()));
    EXPECT_EQ(Entries(build), (std::vector<std::string>{"Beta (off)"}));
    EXPECT_EQ(logic->names(WindowList::Build), (std::vector<std::string>{"Beta"}));
    HWND button = Control("Command16");
    EXPECT_EQ(Text(button), "Enable");

    ASSERT_TRUE(Click(button));
    EXPECT_EQ(app.read("Beta.section"),
              "\t<Launch.Addon>\r\n\t\t<Name>Beta</Name>\r\n\t\t<Disabled>False</Disabled>\r\n"
              "\t</Launch.Addon>\r\n");
    EXPECT_EQ(Entries(build), (std::vector<std::string>{"Beta"}));
    EXPECT_EQ(Selection(build), 0);
    EXPECT_EQ(Text(button), "Disable");
    ASSERT_TRUE(Click(button));
    EXPECT_EQ(Entries(build), (std::vector<std::string>{"Beta (off)"}));
    EXPECT_EQ(Text(button), "Enable");
}

TEST_F(Form1View, TheCheckBoxSwitchesToTheExtractFiles) {
    app.write("Delta.extract", SectionText("Delta"));
    Start();
    DoubleClickEntry(Control("List1"), 0);
    ASSERT_TRUE(Click(Control("Check1")));
    EXPECT_TRUE(Checked(Control("Check1")));
    EXPECT_TRUE(logic->extractMode());
    EXPECT_EQ(Text(Control("Label2")), kExtractMode);
    EXPECT_EQ(Entries(Control("List1")), (std::vector<std::string>{"Delta"}));
    EXPECT_TRUE(Entries(Control("List2")).empty());
    EXPECT_EQ(Text(Control("Text1")), SectionText("Delta"));

    ASSERT_TRUE(Click(Control("Check1")));
    EXPECT_FALSE(Checked(Control("Check1")));
    EXPECT_EQ(Text(Control("Label2")), kSectionMode);
    EXPECT_EQ(Entries(Control("List1")).size(), 3u);
}

TEST_F(Form1View, ExitAndTheCloseBoxCloseTheWindow) {
    for (const bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "Exit");
        win32::Form1 form(GetModuleHandleA(nullptr));
        WindowServices s;
        s.messages = &messages;
        s.files = &files;
        s.appFolder = app.path();
        s.specialFolder = [this](std::int32_t, std::int32_t) { return appData.path(); };
        MainWindow mainWindow(form, std::move(s));
        form.Connect(mainWindow);
        int closed = 0;
        form.onClosed = [&closed] { ++closed; };
        mainWindow.Start();
        form.Show(SW_SHOWNORMAL);
        HWND window = form.hwnd();
        if (closeBox) {
            SendMessageA(window, WM_CLOSE, 0, 0);
        } else {
            ASSERT_TRUE(Click(form.control("Command11")));
        }
        EXPECT_FALSE(IsWindow(window));
        EXPECT_EQ(form.hwnd(), nullptr);
        EXPECT_EQ(closed, 1);
    }
}

// Each button, found by its control's name and clicked as a user does,
// leaves what its own row's member leaves on the logic alone; as no two rows
// leave the same, a button wired to another row's command fails here.
TEST_F(Form1View, EachButtonRunsItsOwnRowsCommand) {
    app.write("Delta.section", SectionText("Delta"));
    WindowServices services;
    services.files = &files;
    services.appFolder = app.path();
    services.specialFolder = [this](std::int32_t, std::int32_t) { return appData.path(); };

    std::vector<std::vector<std::string>> clicks;
    std::vector<std::string> controls;
    for (const MainCommandRow& row : kMainCommands) {
        const std::string control(row.control);
        SCOPED_TRACE(control);
        // Each row starts from the same files, whatever the row before left
        // ("Disable" turns a section off in its file).
        for (const char* name : kEveryCommandSections) {
            app.write(std::string(name) + ".section", SectionText(name));
        }
        const std::vector<std::string> member = MemberTrace(row, services);
        // The button runs on the files as the member found them.
        for (const char* name : kEveryCommandSections) {
            app.write(std::string(name) + ".section", SectionText(name));
        }

        EveryCommandDoubles doubles;
        WindowServices s = services;
        doubles.Into(s);
        win32::Form1 form(GetModuleHandleA(nullptr));
        MainWindow mainWindow(form, std::move(s));
        form.Connect(mainWindow);
        mainWindow.Start();
        form.Show(SW_SHOWNORMAL);
        HWND window = form.hwnd();
        PrepareEveryCommand(mainWindow);
        HWND button = form.control(control);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(GetDlgCtrlID(button), win32::form1::CommandId(row.command));
        EXPECT_EQ(Text(button), row.caption);

        // A window the command opens over the main one is counted and
        // closed with its close box.
        CommandTrace::Windows windows;
        std::vector<HWND> closing;
        std::function<void()> closeWhatOpens = [&] {
            for (const auto& [className, count] :
                 {std::pair{win32::kForm2Class, &windows.previews},
                  std::pair{win32::kForm3Class, &windows.checkReports},
                  std::pair{win32::kForm5Class, &windows.whatChanged},
                  std::pair{win32::kForm6Class, &windows.textQuestions}}) {
                for (HWND opened : ThreadWindows(className)) {
                    if (Visible(opened) &&
                        std::find(closing.begin(), closing.end(), opened) == closing.end()) {
                        closing.push_back(opened);
                        ++*count;
                        PostMessageA(opened, WM_CLOSE, 0, 0);
                    }
                }
            }
            WhenModal(closeWhatOpens);
        };
        WhenModal(closeWhatOpens);
        const CommandTrace trace(doubles.messages, doubles.dialogs, doubles.shell);
        EXPECT_TRUE(Click(button));
        WhenModal({});
        windows.closed = !IsWindow(window);
        clicks.push_back(trace.Lines(mainWindow, windows));
        EXPECT_EQ(clicks.back(), member);
        controls.push_back(control);
    }
    ExpectAllDifferent(clicks, controls);
}

TEST_F(Form1View, TheShellGetsTheWindowAsOwner) {
    Start();
    ASSERT_TRUE(Click(Control("Command12")));  // "Open XML Folder"
    ASSERT_TRUE(Click(Control("Command13")));  // "Open DLL.XML"
    ASSERT_EQ(shell.calls().size(), 2u);
    EXPECT_EQ(shell.calls()[0].owner, reinterpret_cast<std::intptr_t>(view.hwnd()));
    EXPECT_EQ(shell.calls()[0].verb, "explore");
    EXPECT_EQ(shell.calls()[1].parameters, DllXmlPath());
}

TEST_F(Form1View, TheMarkerIsTheArrowAtItsOwnSize) {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 40, 40);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const RECT all{0, 0, 40, 40};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    win32::DrawMarker(dc, 5, 5);
    auto black = [dc](int column, int row) {  // from 1, in the picture
        return GetPixel(dc, 4 + column, 4 + row) == RGB(0, 0, 0);
    };
    auto silver = [dc](int column, int row) {
        return GetPixel(dc, 4 + column, 4 + row) == RGB(192, 192, 192);
    };
    // Row 1: 2 pixels in the middle; row 15: all 30; the shaft: columns 9 to 22.
    EXPECT_TRUE(black(15, 1) && black(16, 1) && silver(14, 1) && silver(17, 1));
    EXPECT_TRUE(black(1, 15) && black(30, 15));
    EXPECT_TRUE(silver(8, 16) && black(9, 16) && black(22, 30) && silver(23, 30));
    EXPECT_EQ(GetPixel(dc, 4, 4), RGB(255, 255, 255)) << "nothing outside 30 x 30";
    EXPECT_EQ(GetPixel(dc, 35, 35), RGB(255, 255, 255));
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

TEST_F(Form1View, ArrowKeysInAListShowEachEntryInTurn) {
    Start();
    HWND library = Control("List1");
    SetFocus(library);
    // The list box moves its own selection and tells the window.
    SendMessageA(library, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(Selection(library), 1);
    EXPECT_EQ(logic->selection(WindowList::Library), 1);
    EXPECT_EQ(Text(Control("Text1")), SectionText(logic->names(WindowList::Library)[1]));
    SendMessageA(library, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(logic->selection(WindowList::Library), 2);
    EXPECT_EQ(Text(Control("Text1")), SectionText(logic->names(WindowList::Library)[2]));
}

// The launch files' drop-down list offers the logic's entries with the one
// worked on chosen; an arrow key chooses another, which the window opens. A
// screen reader names the list by the label just before it.
TEST_F(Form1View, TheLaunchFileListOffersTheFilesAndAChoiceOpensOne) {
    const std::string dllXml = appData.read("Microsoft/FSX/dll.xml");
    appData.write("Prepar3D v5/dll.xml", dllXml);
    const std::string p3d = appData.file("Prepar3D v5") + "\\dll.xml";
    // The search ends when the test lets it.
    std::promise<void> release;
    findLaunchFiles = [fsx = DllXmlPath(), p3d, released = release.get_future().share()] {
        released.wait_for(std::chrono::seconds(20));
        return std::vector<FoundLaunchFile>{{"FSX", LaunchFileKind::DllXml, fsx, ""},
                                            {"Prepar3D v5", LaunchFileKind::DllXml, p3d, ""}};
    };
    Start();
    HWND combo = Control("Combo1");
    EXPECT_EQ(GetWindowLongA(combo, GWL_STYLE) & 3, CBS_DROPDOWNLIST);
    EXPECT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 0);
    release.set_value();
    ASSERT_TRUE(
        HandleMessagesUntil([combo] { return SendMessageA(combo, CB_GETCOUNT, 0, 0) == 2; }));
    const auto entries = [combo] {
        std::vector<std::string> shown;
        for (LRESULT i = 0; i < SendMessageA(combo, CB_GETCOUNT, 0, 0); ++i) {
            std::string text(static_cast<std::size_t>(
                                 SendMessageA(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0)),
                             '\0');
            SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(i),
                         reinterpret_cast<LPARAM>(text.data()));
            shown.push_back(AnsiToUtf8(text));
        }
        return shown;
    };
    EXPECT_EQ(entries(), (std::vector<std::string>{"FSX \xE2\x80\x94 dll.xml",
                                                   "Prepar3D v5 \xE2\x80\x94 dll.xml"}));
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 0);

    SetFocus(combo);
    SendMessageA(combo, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(logic->dllXmlPath(), p3d);
    EXPECT_EQ(Text(Control("Label1")), p3d);
    EXPECT_EQ(appData.read("Prepar3D v5/dll.xml.orig"), dllXml);

    // A file picked with Browse joins the list, chosen, and reports nothing back.
    const std::string elsewhere = appData.file("elsewhere.xml");
    dialogs.Choose(elsewhere);
    ASSERT_TRUE(Click(Control("Command8")));
    EXPECT_EQ(entries().size(), 3u);
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(logic->launchFileChoice(), 2);
    EXPECT_EQ(Text(Control("Label1")), elsewhere);

    // In the list that dropped down an arrow key only moves the highlight;
    // Enter chooses the entry.
    SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
    ASSERT_TRUE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
    SendMessageA(combo, WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(logic->dllXmlPath(), elsewhere);
    SendMessageA(combo, WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_FALSE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(logic->dllXmlPath(), p3d);
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 1);

    HWND label = Control("Label4");
    EXPECT_EQ(Text(label), "Launch file:");
    EXPECT_EQ(GetWindow(combo, GW_HWNDPREV), label) << "the list's label stands before it";
    // The list drops down several entries high below the box.
    RECT dropped{};
    SendMessageA(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
    const RECT box = PlaceOf(combo);
    EXPECT_GE(dropped.bottom - dropped.top, 4 * (box.bottom - box.top));
    EXPECT_TRUE(messages.shown().empty()) << messages.texts().front();
}

// Work posted from another thread runs on the window's thread, once its
// messages are handled; work posted to a window that has gone never runs.
TEST_F(Form1View, PostedWorkRunsOnTheWindowsThread) {
    Start();
    // Both written on the thread the work runs on.
    bool ran = false;
    std::thread::id ranOn;
    std::thread([&] {
        view.PostToWindow([&] {
            ranOn = std::this_thread::get_id();
            ran = true;
        });
    }).join();
    EXPECT_FALSE(ran);
    ASSERT_TRUE(HandleMessagesUntil([&ran] { return ran; }));
    EXPECT_EQ(ranOn, std::this_thread::get_id());

    // Work still waiting when the window goes is freed with it, unrun; work
    // posted after is dropped.
    bool lateRan = false;
    auto token = std::make_shared<int>(0);
    const std::weak_ptr<int> held = token;
    std::thread([&, token = std::move(token)] {
        view.PostToWindow([&lateRan, token] { lateRan = true; });
    }).join();
    ASSERT_FALSE(held.expired());
    view.Close();
    ASSERT_EQ(view.hwnd(), nullptr);
    EXPECT_TRUE(held.expired());
    std::thread([&] { view.PostToWindow([&lateRan] { lateRan = true; }); }).join();
    win32::PumpWaitingMessages(nullptr);
    EXPECT_FALSE(lateRan);
}

// A window moved to a monitor of another resolution lays itself out anew.
TEST_F(Form1View, AChangeOfResolutionPlacesEveryControlAnew) {
    Start();
    for (const int dpi : {144, 120, 96}) {
        SCOPED_TRACE(std::to_string(dpi) + " dots per inch");
        RECT suggested{0, 0, 0, 0};
        GetWindowRect(view.hwnd(), &suggested);
        SendMessageA(view.hwnd(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                     reinterpret_cast<LPARAM>(&suggested));
        EXPECT_EQ(ClientRect(view.hwnd()),
                  (RECT{0, 0, TwipsToPixels(kForm1Width, dpi), TwipsToPixels(kForm1Height, dpi)}));
        const RECT frame = Expected(*FindPlace(kForm1Places, "Frame1"), dpi);
        for (const ControlPlace& place : kForm1Places) {
            const bool inFrame = place.name == "Command6" || place.name == "Command7";
            EXPECT_EQ(PlaceOf(Control(place.name)),
                      Expected(place, dpi, inFrame ? POINT{frame.left, frame.top} : POINT{0, 0}))
                << place.name;
        }
        LOGFONTA font{};
        GetObjectA(reinterpret_cast<HFONT>(SendMessageA(Control("Text1"), WM_GETFONT, 0, 0)),
                   sizeof(font), &font);
        EXPECT_EQ(font.lfHeight, -MulDiv(975, dpi, 7200)) << "Courier New 9.75 pt";
        const RECT load = PlaceOf(Control("Command9"));
        EXPECT_LE(CaptionExtent(Control("Command9")).cx + MulDiv(8, dpi, 96),
                  load.right - load.left);
    }
}

// Names in the ANSI code page, beyond ASCII, reach the lists byte for byte.
TEST_F(Form1View, NamesBeyondAsciiShowAsTheyAre) {
    const std::string name = "Caf\xE9 & Cr\xE8me";
    app.write(name + ".section", SectionText(name));
    Start();
    const std::vector<std::string> library = Entries(Control("List1"));
    EXPECT_NE(std::find(library.begin(), library.end(), name), library.end());
    EXPECT_EQ(library, logic->names(WindowList::Library));
}

}  // namespace
}  // namespace tavlo::test
