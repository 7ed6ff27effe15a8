#include "win32/windows_api.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/win32/win32_harness.h"
#include "win32/message_box.h"

namespace tavlo::test {
namespace {

struct BoxCase {
    MessageButtons buttons;
    std::vector<int> shown;  // the buttons the box has
    int press;
    MessageAnswer answer;
};

// The real MessageBoxA, answered by pressing one of its buttons.
TEST(Win32MessageBoxTest, AsksUnderTheTitleTavloWithoutAnIconAndGivesTheButtonPressed) {
    const std::vector<BoxCase> cases = {
        {MessageButtons::Ok, {IDOK}, IDOK, MessageAnswer::Ok},
        {MessageButtons::YesNo, {IDYES, IDNO}, IDYES, MessageAnswer::Yes},
        {MessageButtons::YesNo, {IDYES, IDNO}, IDNO, MessageAnswer::No},
        {MessageButtons::YesNoCancel, {IDYES, IDNO, IDCANCEL}, IDCANCEL, MessageAnswer::Cancel},
    };
    const std::string text = "Are you sure you want to save a new DLL.XML file?";
    for (const BoxCase& c : cases) {
        SCOPED_TRACE("press " + std::to_string(c.press));
        bool seen = false;
        WhenModal([&] {
            const std::vector<HWND> boxes = ThreadWindows("#32770");
            ASSERT_EQ(boxes.size(), 1u);
            HWND box = boxes[0];
            seen = true;
            EXPECT_EQ(Text(box), "Tavlo");
            EXPECT_EQ(Text(GetDlgItem(box, 0xFFFF)), text);
            // The box's icon (control 20) shows nothing.
            HWND icon = GetDlgItem(box, 20);
            EXPECT_TRUE(!icon || !Visible(icon) || SendMessageA(icon, STM_GETICON, 0, 0) == 0);
            for (const int id : {IDOK, IDYES, IDNO, IDCANCEL}) {
                const bool expected =
                    std::find(c.shown.begin(), c.shown.end(), id) != c.shown.end();
                HWND button = GetDlgItem(box, id);
                EXPECT_EQ(button && Visible(button), expected) << "button " << id;
            }
            EXPECT_TRUE(Click(GetDlgItem(box, c.press)));
        });
        EXPECT_EQ(win32::Win32MessageBox().Show(text, c.buttons), c.answer);
        EXPECT_TRUE(seen);
        EXPECT_TRUE(ThreadWindows("#32770").empty());
    }
}

}  // namespace
}  // namespace tavlo::test
