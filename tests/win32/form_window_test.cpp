#include "win32/windows_api.h"

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tests/win32/form1_fixture.h"
#include "win32/Form2.h"
#include "win32/Form3.h"
#include "win32/Form4.h"
#include "window_logic/check_report_window.h"
#include "window_logic/preview_window.h"
#include "window_logic/progress_window.h"
#include "window_logic/window_layout.h"

namespace tavlo::test {
namespace {

// What the preview, report and progress windows do alike, each with what it
// holds: a repair's preview (its change list below the text), a report, and a
// progress window.
class FormWindows : public Form1Fixture {
protected:
    struct Form {
        const char* name;
        HWND window;
        std::span<const ControlPlace> places;
        int width;
        int height;
        std::function<HWND(std::string_view)> control;
        // Focus: the control that has it when the window is left, the one
        // that has it meanwhile, and the one that gets it on coming back.
        std::string_view left;
        std::string_view meanwhile;
        std::string_view regains;
    };

    void SetUp() override {
        Form1Fixture::SetUp();
        preview.Open();
        report.Open();
        progress.Open();
    }

    std::vector<Form> Forms() {
        return {
            {"Form2", preview.hwnd(), kForm2RepairPlaces, kForm2Width, kForm2Height,
             [this](std::string_view n) { return preview.control(n); }, "List1", "Command1",
             "List1"},
            {"Form3", report.hwnd(), kForm3Places, kForm3Width, kForm3Height,
             [this](std::string_view n) { return report.control(n); }, "Command3", "List1",
             "Command3"},
            // "Cancel" is the only control of the progress window that takes
            // the keyboard.
            {"Form4", progress.hwnd(), kForm4Places, kForm4Width, kForm4Height,
             [this](std::string_view n) { return progress.control(n); }, "Label1", "Label1",
             "Command1"},
        };
    }

    PreviewWindow repairLogic{
        messages, files, DllXmlPath(), kBaseXml, {"line 3: a closing tag was added"}};
    CheckReportWindow reportLogic{messages, files, DllXmlPath(), kBaseXml, kBaseXml};
    ProgressWindow progressLogic{"Reading", [](ProgressReport&) {}};
    win32::Form2 preview{GetModuleHandleA(nullptr), nullptr, repairLogic};
    win32::Form3 report{GetModuleHandleA(nullptr), nullptr, reportLogic};
    win32::Form4 progress{GetModuleHandleA(nullptr), nullptr, progressLogic};
};

// Moved to a monitor of another resolution, each lays itself out anew: its
// client area, every control at its place (the repair's places for the
// preview, which keeps showing its changes) and captions that fit.
TEST_F(FormWindows, EachLaysItselfOutAnewAtAChangeOfResolution) {
    for (const Form& form : Forms()) {
        for (const int dpi : {144, 120, 96}) {
            SCOPED_TRACE(std::string(form.name) + " at " + std::to_string(dpi));
            RECT suggested{};
            GetWindowRect(form.window, &suggested);
            SendMessageA(form.window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                         reinterpret_cast<LPARAM>(&suggested));
            EXPECT_EQ(ClientRect(form.window), (RECT{0, 0, TwipsToPixels(form.width, dpi),
                                                     TwipsToPixels(form.height, dpi)}));
            for (const ControlPlace& place : form.places) {
                HWND control = form.control(place.name);
                const RECT r = PlaceOf(control);
                EXPECT_EQ(r, Expected(place, dpi)) << place.name;
                if (place.name.starts_with("Command")) {
                    EXPECT_LE(CaptionExtent(control).cx + MulDiv(8, dpi, 96), r.right - r.left)
                        << place.name;
                }
            }
        }
    }
}

// Coming back to a window gives the keyboard to the control that had it when
// the window was left.
TEST_F(FormWindows, ComingBackGivesTheFocusBack) {
    for (const Form& form : Forms()) {
        SCOPED_TRACE(form.name);
        SetFocus(form.control(form.left));
        ASSERT_EQ(GetFocus(), form.control(form.left));
        SendMessageA(form.window, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0);
        SetFocus(form.control(form.meanwhile));
        ASSERT_EQ(GetFocus(), form.control(form.meanwhile));
        SendMessageA(form.window, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), 0);
        EXPECT_EQ(GetFocus(), form.control(form.regains));
    }
}

// A window that goes with its object (at the program's end, say) was not
// closed by the user: the main window does not report it closed.
TEST(FormWindowTest, TheWindowGoesWithItsObjectUnreported) {
    int closed = 0;
    HWND window = nullptr;
    {
        win32::Form1 form(GetModuleHandleA(nullptr));
        form.onClosed = [&closed] { ++closed; };
        window = form.hwnd();
        ASSERT_TRUE(IsWindow(window));
    }
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(closed, 0);
}

}  // namespace
}  // namespace tavlo::test
