#include "win32/windows_api.h"

#include <commctrl.h>
#include <gmock/gmock.h>
#include <objbase.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/text_rules.h"
#include "tests/win32/form1_fixture.h"
#include "win32/Form3.h"
#include "win32/Form4.h"
#include "win32/dpi.h"
#include "window_logic/check_report_window.h"
#include "window_logic/check_report_window_captions.h"
#include "window_logic/progress_window.h"
#include "window_logic/progress_window_captions.h"
#include "window_logic/window_layout.h"

namespace tavlo::test {
namespace {

using win32::Form3;

using win32::WindowDpi;

// Three lines, the second and the third with a fault.
constexpr const char* kDamaged =
    "<SimBase.Document Type=\"Launch\" version=\"1,0\">\r\n"
    "  <Descr>A & B</Descr>\r\n"
    "  </Launch.Addon>\r\n"
    "</SimBase.Document>\r\n";

class Form3View : public Form1Fixture {};

TEST_F(Form3View, ShowsEveryProblemAndTheLineOfTheChosenOne) {
    CheckReportWindow report(messages, files, DllXmlPath(), kDamaged, kBaseXml);
    ASSERT_GE(report.problemLines().size(), 2u);
    Form3 form(GetModuleHandleA(nullptr), nullptr, report);
    form.Open();
    EXPECT_EQ(Text(form.hwnd()), "Check DLL.XML - " + DllXmlPath());
    HWND list = form.control("List1");
    HWND text = form.control("Text1");
    EXPECT_EQ(Entries(list), report.problemLines());
    EXPECT_EQ(Selection(list), 0);
    EXPECT_EQ(Text(text), kDamaged);
    EXPECT_TRUE(GetWindowLongA(text, GWL_STYLE) & ES_READONLY);

    // The selection covers the problem's whole line.
    auto selectedLine = [text] {
        DWORD start = 0;
        DWORD end = 0;
        SendMessageA(text, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                     reinterpret_cast<LPARAM>(&end));
        const int line = static_cast<int>(SendMessageA(text, EM_LINEFROMCHAR, start, 0)) + 1;
        const LRESULT lineStart = SendMessageA(text, EM_LINEINDEX, line - 1, 0);
        const LRESULT length = SendMessageA(text, EM_LINELENGTH, lineStart, 0);
        return static_cast<LRESULT>(start) == lineStart &&
                       static_cast<LRESULT>(end) == lineStart + length
                   ? line
                   : -1;
    };
    EXPECT_EQ(selectedLine(), report.problemLineNumbers()[0]);
    SelectEntry(list, 1);
    EXPECT_EQ(selectedLine(), report.problemLineNumbers()[1]);

    // No backup yet: nothing to restore.
    EXPECT_FALSE(Visible(form.control("Command2")));
    EXPECT_EQ(Text(form.control("Command1")), ReportCommandCaption(ReportCommand::Repair));
    EXPECT_EQ(Text(form.control("Command2")), ReportCommandCaption(ReportCommand::RestoreBackup));
    EXPECT_EQ(Text(form.control("Command3")), ReportCommandCaption(ReportCommand::Close));
    const int dpi = WindowDpi(form.hwnd());
    for (const ControlPlace& place : kForm3Places) {
        SCOPED_TRACE(std::string(place.name));
        HWND control = form.control(place.name);
        const RECT r = PlaceOf(control);
        EXPECT_EQ(r, Expected(place, dpi));
        if (place.name.starts_with("Command")) {
            EXPECT_LE(CaptionExtent(control).cx + MulDiv(8, dpi, 96), r.right - r.left);
        }
    }
    ASSERT_TRUE(Click(form.control("Command3")));  // "Close"
    EXPECT_TRUE(form.closed());
}

// A NUL no longer ends what the report shows: its text box holds the whole
// file, each NUL as \0, and a UTF-16 file as its characters.
TEST_F(Form3View, TheTextBoxShowsAFileWithNulsWhole) {
    using namespace std::string_literals;
    const std::string withNul =
        "<SimBase.Document>\r\n\t<Launch.Addon><Name>Al\0pha</Name><Path>a</Path>"
        "</Launch.Addon>\r\n</SimBase.Document>\r\n"s;
    std::string utf16 = "\xFF\xFE";
    for (const char c : std::string(kDamaged)) {
        utf16 += c;
        utf16 += '\0';
    }
    struct Case {
        const char* what;
        std::string bytes;
        std::string shown;
    };
    const Case cases[] = {
        {"a NUL in a name", withNul, Replace(withNul, "\0"s, "\\0")},
        {"UTF-16", utf16, kDamaged},
    };
    for (const Case& c : cases) {
        CheckReportWindow report(messages, files, DllXmlPath(), c.bytes, kBaseXml);
        Form3 form(GetModuleHandleA(nullptr), nullptr, report);
        form.Open();
        EXPECT_EQ(Text(form.control("Text1")), c.shown) << c.what;
        EXPECT_EQ(Entries(form.control("List1")), report.problemLines()) << c.what;
        ASSERT_TRUE(Click(form.control("Command3")));
    }
}

TEST_F(Form3View, RestoreBackupShowsWhenThereIsOne) {
    appData.write("Microsoft/FSX/dll.xml.orig", kBaseXml);
    CheckReportWindow report(messages, files, DllXmlPath(), kDamaged, kBaseXml);
    Form3 form(GetModuleHandleA(nullptr), nullptr, report);
    form.Open();
    messages.Answer(MessageAnswer::Yes);
    ASSERT_TRUE(Click(form.control("Command2")));  // "Restore Backup..."
    EXPECT_EQ(appData.read("Microsoft/FSX/dll.xml"), kBaseXml);
    EXPECT_TRUE(form.closed());
}

// "Forget Trust Choice...": on for a warning of trust; a click asks, then
// removes the one line from fsx.cfg beside dll.xml, and the list no longer
// holds the warning. A read-only fsx.cfg is left as it is.
TEST_F(Form3View, ForgetTrustChoiceRemovesTheOneLine) {
    const std::string dllXml =
        "<SimBase.Document>\r\n"
        "  <Launch.Addon>\r\n"
        "    <Name>Traffic</Name>\r\n"
        "    <Path>C:\\FSX\\Modules\\Traffic.dll</Path>\r\n"
        "  </Launch.Addon>\r\n"
        "</SimBase.Document>\r\n";
    const std::string cfg = "[Trusted]\r\nC:\\FSX\\Modules\\Traffic.dll.abcdef=-1\r\n[Main]\r\n";
    appData.write("Microsoft/FSX/fsx.cfg", cfg);
    {
        CheckReportWindow report(messages, files, DllXmlPath(), dllXml, kBaseXml);
        Form3 form(GetModuleHandleA(nullptr), nullptr, report);
        form.Open();
        HWND forget = form.control("Command4");
        EXPECT_EQ(Text(forget), ReportCommandCaption(ReportCommand::ForgetTrust));
        EXPECT_EQ(Entries(form.control("List1")), report.problemLines());
        ASSERT_EQ(report.problemLines().size(), 1u);
        EXPECT_TRUE(Enabled(forget));
        messages.Answer(MessageAnswer::Yes);
        ASSERT_TRUE(Click(forget));
        EXPECT_EQ(appData.read("Microsoft/FSX/fsx.cfg"), "[Trusted]\r\n[Main]\r\n");
        EXPECT_EQ(appData.read("Microsoft/FSX/fsx.cfg.orig"), cfg);
        EXPECT_TRUE(Entries(form.control("List1")).empty());
        EXPECT_FALSE(Enabled(forget));
        EXPECT_FALSE(form.closed());
        ASSERT_TRUE(Click(form.control("Command3")));
    }
    appData.write("Microsoft/FSX/fsx.cfg", cfg);
    const std::string cfgPath = DllXmlPath().substr(0, DllXmlPath().size() - 7) + "fsx.cfg";
    ASSERT_TRUE(SetFileAttributesA(cfgPath.c_str(), FILE_ATTRIBUTE_READONLY));
    CheckReportWindow report(messages, files, DllXmlPath(), dllXml, kBaseXml);
    Form3 form(GetModuleHandleA(nullptr), nullptr, report);
    form.Open();
    const std::size_t before = messages.shown().size();
    ASSERT_TRUE(Click(form.control("Command4")));
    ASSERT_EQ(messages.shown().size(), before + 1);
    EXPECT_THAT(messages.shown().back().text,
                ::testing::HasSubstr(" is read-only, so Tavlo left it"));
    EXPECT_EQ(appData.read("Microsoft/FSX/fsx.cfg"), cfg);
    EXPECT_TRUE(SetFileAttributesA(cfgPath.c_str(), FILE_ATTRIBUTE_NORMAL));
    ASSERT_TRUE(Click(form.control("Command3")));
}

class Form4View : public Form1Fixture {};

// A long command: the progress window shows what it does and how far it is,
// the main window takes no input meanwhile, and Cancel stops the work.
TEST_F(Form4View, ShowsTheProgressOfALongCommandAndCancelStopsIt) {
    Start();
    std::atomic<bool> sawCancel{false};
    ProgressWindow progress("Writing extract files...", [&sawCancel](ProgressReport& report) {
        report.Step(1, 4);
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!report.Cancelled() && std::chrono::steady_clock::now() < limit) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        sawCancel = report.Cancelled();
    });
    bool checked = false;
    const auto gaveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::function<void()> look = [&] {
        const std::vector<HWND> windows = ThreadWindows(win32::kForm4Class);
        HWND window = windows.size() == 1 && Visible(windows[0]) ? windows[0] : nullptr;
        HWND bar = window ? GetDlgItem(window, win32::form4::ProgressBar1) : nullptr;
        const bool updated = bar && SendMessageA(bar, PBM_GETPOS, 0, 0) == 250;
        if (!updated && std::chrono::steady_clock::now() < gaveUp) {
            WhenModal(look);
            return;
        }
        ASSERT_TRUE(updated) << "no progress window showing 1 of 4";
        checked = true;
        EXPECT_EQ(Text(window), "Tavlo");
        EXPECT_EQ(Text(GetDlgItem(window, win32::form4::Label1)), "Writing extract files...");
        EXPECT_FALSE(Enabled(view.hwnd()));
        const int dpi = WindowDpi(window);
        HWND cancel = GetDlgItem(window, win32::form4::Command1);
        EXPECT_EQ(Text(cancel), kProgressCancelCaption);
        EXPECT_EQ(PlaceOf(cancel), Expected(*FindPlace(kForm4Places, "Command1"), dpi));
        EXPECT_EQ(PlaceOf(bar), Expected(*FindPlace(kForm4Places, "ProgressBar1"), dpi));
        EXPECT_TRUE(Click(cancel));
        EXPECT_FALSE(Enabled(cancel));
    };
    WhenModal(look);
    view.RunProgress(progress);
    EXPECT_TRUE(checked);
    EXPECT_TRUE(progress.Finished());
    EXPECT_TRUE(progress.cancelled());
    EXPECT_TRUE(sawCancel);
    EXPECT_TRUE(Enabled(view.hwnd()));
    EXPECT_TRUE(ThreadWindows(win32::kForm4Class).empty());
}

// What a screen reader hears: the label is named by what the work does; the
// bar by the label before it (as Windows names a bar) or by its own text,
// which says how far the work is.
TEST_F(Form4View, AScreenReaderHearsWhatTheWorkDoesAndHowFarItIs) {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    Start();
    const std::string activity = "Extracting the sections of " + DllXmlPath() + "...";
    std::atomic<bool> second{false};
    ProgressWindow progress(activity, [&second](ProgressReport& report) {
        report.Step(1, 4);
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!second && !report.Cancelled() && std::chrono::steady_clock::now() < limit) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        report.Step(3, 4);
        while (!report.Cancelled() && std::chrono::steady_clock::now() < limit) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    std::vector<std::string> heard;
    LRESULT last = -1;
    const auto gaveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::function<void()> listen = [&] {
        const std::vector<HWND> windows = ThreadWindows(win32::kForm4Class);
        HWND window = windows.size() == 1 && Visible(windows[0]) ? windows[0] : nullptr;
        HWND bar = window ? GetDlgItem(window, win32::form4::ProgressBar1) : nullptr;
        const LRESULT position = bar ? SendMessageA(bar, PBM_GETPOS, 0, 0) : -1;
        const bool step = (position == 250 || position == 750) && position != last;
        if (!step && std::chrono::steady_clock::now() < gaveUp) {
            WhenModal(listen);
            return;
        }
        ASSERT_TRUE(step) << "no progress window showing the next step";
        last = position;
        HWND label = GetDlgItem(window, win32::form4::Label1);
        EXPECT_EQ(Text(label), activity);
        EXPECT_EQ(AccessibleName(label), activity);
        EXPECT_EQ(GetWindow(bar, GW_HWNDPREV), label) << "the bar's label stands before it";
        const std::string said = Text(bar);
        heard.push_back(said);
        const std::string name = AccessibleName(bar);
        EXPECT_TRUE(name == said || name == activity) << name;
        if (position == 250) {
            second = true;
            WhenModal(listen);
        } else {
            EXPECT_TRUE(Click(GetDlgItem(window, win32::form4::Command1)));
        }
    };
    WhenModal(listen);
    view.RunProgress(progress);
    EXPECT_EQ(heard, (std::vector<std::string>{"25% (1 of 4)", "75% (3 of 4)"}));
    EXPECT_TRUE(progress.cancelled());
    CoUninitialize();
}

TEST_F(Form4View, AShortCommandShowsNoWindow) {
    Start();
    int ran = 0;
    ProgressWindow progress("Reading", [&ran](ProgressReport& report) {
        report.Step(1, 1);
        ++ran;
    });
    view.RunProgress(progress);
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(ThreadWindows(win32::kForm4Class).empty());
    EXPECT_TRUE(Enabled(view.hwnd()));
}

}  // namespace
}  // namespace tavlo::test
