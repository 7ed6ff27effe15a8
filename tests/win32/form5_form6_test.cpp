// The native "What Changed" window (Form5) over its logic, and the question
// that takes one line of text (Form6), driven through their controls.

#include "win32/windows_api.h"

#include <objbase.h>

#include <gmock/gmock.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/launch_file_history.h"
#include "tests/win32/form1_fixture.h"
#include "win32/Form5.h"
#include "win32/Form6.h"
#include "win32/dpi.h"
#include "win32/message_loop.h"
#include "window_logic/snapshots.h"
#include "window_logic/text_question_captions.h"
#include "window_logic/what_changed_window.h"
#include "window_logic/what_changed_window_captions.h"
#include "window_logic/window_layout.h"

namespace tavlo::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using win32::Form5;
using win32::WindowDpi;

// A block with an element no command knows, which every version keeps.
std::string Block(const std::string& name, const std::string& path) {
    return "\t<Launch.Addon>\r\n\t\t<Name>" + name + "</Name>\r\n\t\t<Path>" + path +
           "</Path>\r\n\t\t<Unknown x=\"1\">kept</Unknown>\r\n\t</Launch.Addon>\r\n";
}

std::string Document(const std::string& blocks) {
    return "<?xml version=\"1.0\" encoding=\"Windows-1252\"?>\r\n"
           "<SimBase.Document Type=\"Launch\" version=\"1,0\">\r\n" +
           blocks + "</SimBase.Document>\r\n";
}

const std::string kFirst = Document(Block("Alpha", "Modules\\Alpha.dll") + Block("Beta", "b.dll"));
const std::string kSecond = Document(Block("Alpha", "Modules\\Alpha.dll") + Block("Beta", "b.dll") +
                                     Block("Gamma", "g.dll"));
const std::string kNow =
    Document(Block("Beta", "b.dll") + Block("Alpha", "Modules\\A2.dll") + Block("Delta", "d.dll"));

// The main window's fixture with a history of dll.xml: kFirst kept by
// "Checkpoint" with a note, then kSecond; kNow in the file.
class WhatChangedFixture : public Form1Fixture {
protected:
    void SetUp() override {
        Form1Fixture::SetUp();
        appData.write("Microsoft/FSX/dll.xml", kFirst);
        KeepCheckpoint(files, history, DllXmlPath(), "before installing X");
        now += std::chrono::minutes{1};
        appData.write("Microsoft/FSX/dll.xml", kSecond);
        KeepSnapshotOf(files, history, DllXmlPath());
        now += std::chrono::minutes{1};
        appData.write("Microsoft/FSX/dll.xml", kNow);
    }

    std::string DllXml() const { return appData.read("Microsoft/FSX/dll.xml"); }
    // The index of the first of sentences that holds part, or -1.
    static int Holding(const std::vector<std::string>& sentences, const std::string& part) {
        for (std::size_t i = 0; i < sentences.size(); ++i) {
            if (sentences[i].find(part) != std::string::npos) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    TempFolder data;
    std::chrono::sys_seconds now =
        std::chrono::sys_days{std::chrono::year{2026} / 12 / 24} + std::chrono::hours{9};
    LaunchFileHistory history{data.path(),
                              [this] { return std::chrono::system_clock::time_point(now); }};
};

class Form5View : public WhatChangedFixture {};

TEST_F(Form5View, ShowsTheSnapshotsTheChangesAndTheLinesOfTheChosenChange) {
    WhatChangedWindow window(messages, files, DllXmlPath(), history, &dialogs);
    Form5 form(GetModuleHandleA(nullptr), nullptr, window);
    form.Open();
    EXPECT_EQ(Text(form.hwnd()), std::string(kWhatChangedCaption) + " - " + DllXmlPath());

    HWND snapshots = form.control("List1");
    HWND changes = form.control("List2");
    ASSERT_EQ(window.snapshotEntries().size(), 2u);
    EXPECT_EQ(Entries(snapshots), window.snapshotEntries());
    EXPECT_THAT(Entries(snapshots)[1], HasSubstr("before installing X"));
    EXPECT_EQ(Selection(snapshots), 0);
    EXPECT_EQ(Text(form.control("Label1")), window.summary());
    ASSERT_FALSE(window.changeSentences().empty());
    EXPECT_EQ(Entries(changes), window.changeSentences());
    EXPECT_EQ(Selection(changes), 0);

    // The changed path: its block in the snapshot on the left, as it is now
    // on the right.
    const int changed = Holding(window.changeSentences(), "Modules\\A2.dll");
    ASSERT_GE(changed, 0);
    SelectEntry(changes, changed);
    const std::string older = Text(form.control("Text1"));
    const std::string newer = Text(form.control("Text2"));
    EXPECT_THAT(older, HasSubstr("<Path>Modules\\Alpha.dll</Path>"));
    EXPECT_THAT(older, Not(HasSubstr("A2.dll")));
    EXPECT_THAT(newer, HasSubstr("<Path>Modules\\A2.dll</Path>"));
    EXPECT_THAT(newer, HasSubstr("<Unknown x=\"1\">kept</Unknown>"));
    // A block that is only in the file now: nothing on the snapshot's side.
    const int added = Holding(window.changeSentences(), "Delta");
    ASSERT_GE(added, 0);
    SelectEntry(changes, added);
    EXPECT_EQ(Text(form.control("Text1")), "");
    EXPECT_THAT(Text(form.control("Text2")), HasSubstr("<Name>Delta</Name>"));

    for (const char* box : {"Text1", "Text2"}) {
        EXPECT_TRUE(GetWindowLongA(form.control(box), GWL_STYLE) & ES_READONLY) << box;
    }
    EXPECT_EQ(Text(form.control("Label2")), kWhatChangedSnapshotLinesName);
    EXPECT_EQ(Text(form.control("Label3")), kWhatChangedCurrentLinesName);
    EXPECT_EQ(Text(form.control("Command1")), kWhatChangedRestoreCaption);
    EXPECT_EQ(Text(form.control("Command2")), kWhatChangedCompareCaption);
    EXPECT_EQ(Text(form.control("Command3")), kWhatChangedCloseCaption);
    EXPECT_TRUE(Enabled(form.control("Command1")));

    // Every control at its place for the screen's resolution; every caption
    // fits, the buttons' with room for their edge.
    const int dpi = WindowDpi(form.hwnd());
    EXPECT_EQ(ClientRect(form.hwnd()),
              (RECT{0, 0, TwipsToPixels(kForm5Width, dpi), TwipsToPixels(kForm5Height, dpi)}));
    for (const ControlPlace& place : kForm5Places) {
        SCOPED_TRACE(std::string(place.name) + " at " + std::to_string(dpi) + " dpi");
        HWND control = form.control(place.name);
        const RECT r = PlaceOf(control);
        EXPECT_EQ(r, Expected(place, dpi));
        if (place.name.starts_with("Command")) {
            EXPECT_LE(CaptionExtent(control).cx + MulDiv(8, dpi, 96), r.right - r.left);
        } else if (place.name == "Label2" || place.name == "Label3") {
            EXPECT_LE(CaptionExtent(control).cx, r.right - r.left);
        }
    }
    ASSERT_TRUE(Click(form.control("Command3")));  // "Close"
    EXPECT_TRUE(form.closed());
}

// Each control reaches the logic: choosing a snapshot compares with it,
// "Restore This..." writes it back after the question, "Compare Files..."
// compares the two files chosen, and the close box closes.
TEST_F(Form5View, EachControlReachesTheLogic) {
    WhatChangedWindow window(messages, files, DllXmlPath(), history, &dialogs);
    Form5 form(GetModuleHandleA(nullptr), nullptr, window);
    form.Open();
    HWND snapshots = form.control("List1");
    HWND changes = form.control("List2");
    const std::vector<std::string> sinceSecond = Entries(changes);
    const std::string summarySecond = Text(form.control("Label1"));

    SelectEntry(snapshots, 1);  // the first snapshot, with the note
    EXPECT_EQ(Entries(changes), window.changeSentences());
    EXPECT_NE(Entries(changes), sinceSecond);
    EXPECT_NE(Text(form.control("Label1")), summarySecond);
    EXPECT_EQ(Text(form.control("Label1")), window.summary());

    // "Restore This...": the question, then the first snapshot's bytes in
    // the file, and the file as it was in the history.
    messages.Answer(MessageAnswer::Yes);
    ASSERT_TRUE(Click(form.control("Command1")));
    ASSERT_FALSE(messages.shown().empty());
    EXPECT_THAT(messages.shown()[0].text, HasSubstr(DllXmlPath()));
    EXPECT_EQ(messages.shown()[0].buttons, MessageButtons::YesNo);
    EXPECT_EQ(DllXml(), kFirst);
    EXPECT_TRUE(window.wroteLaunchFile());
    EXPECT_EQ(Entries(snapshots), window.snapshotEntries());
    EXPECT_EQ(window.snapshotEntries().size(), 3u);

    // "Compare Files...": the older file, then the newer one.
    appData.write("older.xml", kSecond);
    appData.write("newer.xml", kNow);
    dialogs.Choose(appData.file("older.xml"));
    dialogs.Choose(appData.file("newer.xml"));
    ASSERT_TRUE(Click(form.control("Command2")));
    EXPECT_EQ(dialogs.unusedAnswers(), 0u);
    EXPECT_TRUE(window.comparingFiles());
    EXPECT_EQ(Text(form.control("Label1")), window.summary());
    EXPECT_THAT(Text(form.control("Label1")), HasSubstr(appData.file("newer.xml")));
    EXPECT_EQ(Entries(changes), window.changeSentences());
    EXPECT_GE(Holding(Entries(changes), "Gamma"), 0);
    EXPECT_EQ(Selection(snapshots), -1);
    EXPECT_EQ(Text(form.control("Label2")), kWhatChangedOlderFileLinesName);
    EXPECT_EQ(Text(form.control("Label3")), kWhatChangedNewerFileLinesName);
    EXPECT_FALSE(Enabled(form.control("Command1")));
    // Choosing a snapshot again goes back to the history.
    SelectEntry(snapshots, 0);
    EXPECT_FALSE(window.comparingFiles());
    EXPECT_EQ(Text(form.control("Label2")), kWhatChangedSnapshotLinesName);
    EXPECT_TRUE(Enabled(form.control("Command1")));

    SendMessageA(form.hwnd(), WM_CLOSE, 0, 0);  // the close box
    EXPECT_TRUE(form.closed());
    EXPECT_EQ(DllXml(), kFirst);
}

// Tab walks the controls in their order; Enter on a list goes on to what it
// shows and presses no button; Esc closes.
TEST_F(Form5View, TheKeyboardWalksTheWindowAndEscCloses) {
    WhatChangedWindow window(messages, files, DllXmlPath(), history, &dialogs);
    Form5 form(GetModuleHandleA(nullptr), nullptr, window);
    form.Open();
    std::vector<std::string_view> walked;
    HWND first = GetNextDlgTabItem(form.hwnd(), nullptr, FALSE);
    HWND at = first;
    do {
        for (const ControlPlace& place : kForm5Places) {
            if (form.control(place.name) == at) {
                walked.push_back(place.name);
            }
        }
        at = GetNextDlgTabItem(form.hwnd(), at, FALSE);
    } while (at && at != first && walked.size() <= kForm5TabOrder.size());
    EXPECT_EQ(walked, std::vector<std::string_view>(kForm5TabOrder.begin(), kForm5TabOrder.end()));

    auto press = [&form](HWND focus, WPARAM key) {
        SetFocus(focus);
        MSG down{focus, WM_KEYDOWN, key, 0x00000001, 0, {0, 0}};
        return IsDialogMessageA(form.hwnd(), &down) != FALSE;
    };
    EXPECT_TRUE(press(form.control("List1"), VK_RETURN));
    EXPECT_EQ(GetFocus(), form.control("List2"));
    EXPECT_TRUE(press(form.control("List2"), VK_RETURN));
    EXPECT_EQ(GetFocus(), form.control("Text1"));
    EXPECT_TRUE(messages.shown().empty()) << "Enter pressed \"Restore This...\"";
    EXPECT_EQ(DllXml(), kNow);
    EXPECT_FALSE(form.closed());

    press(form.control("List2"), VK_ESCAPE);
    win32::PumpWaitingMessages(form.hwnd());
    EXPECT_TRUE(form.closed());
}

// A screen reader names each list and each line box by what it holds.
TEST_F(Form5View, AScreenReaderHearsWhatEachListAndBoxHolds) {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    {
        WhatChangedWindow window(messages, files, DllXmlPath(), history, &dialogs);
        Form5 form(GetModuleHandleA(nullptr), nullptr, window);
        form.Open();
        const struct {
            const char* control;
            const char* name;
        } cases[] = {
            {"List1", kWhatChangedSnapshotsName},
            {"List2", kWhatChangedChangesName},
            {"Text1", kWhatChangedSnapshotLinesName},
            {"Text2", kWhatChangedCurrentLinesName},
        };
        for (const auto& c : cases) {
            EXPECT_EQ(AccessibleName(form.control(c.control)), c.name) << c.control;
        }
        // A box's label stands right before it.
        EXPECT_EQ(GetWindow(form.control("Text1"), GW_HWNDPREV), form.control("Label2"));
        EXPECT_EQ(GetWindow(form.control("Text2"), GW_HWNDPREV), form.control("Label3"));
        ASSERT_TRUE(Click(form.control("Command3")));
    }
    CoUninitialize();
}

// The main window asks for a note in Form6 and takes what was typed on OK
// (Enter too), nothing on Cancel (Esc, the close box too).
TEST_F(Form5View, TheQuestionGivesTheTypedTextOnOkAndNoneOnCancel) {
    Start();
    enum class Answer { Ok, Enter, Cancel, Escape, CloseBox, EnterOnCancel };
    const struct {
        const char* what;
        std::string typed;
        Answer answer;
        std::optional<std::string> expected;
    } cases[] = {
        {"OK", "before installing X", Answer::Ok, "before installing X"},
        {"OK on an empty box", "", Answer::Ok, ""},
        {"Enter", "a note", Answer::Enter, "a note"},
        {"Cancel", "typed, then cancelled", Answer::Cancel, std::nullopt},
        {"Esc", "a note", Answer::Escape, std::nullopt},
        {"the close box", "a note", Answer::CloseBox, std::nullopt},
        {"Enter on Cancel", "a note", Answer::EnterOnCancel, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bool asked = false;
        WhenModal([&] {
            const std::vector<HWND> windows = ThreadWindows(win32::kForm6Class);
            ASSERT_EQ(windows.size(), 1u);
            HWND window = windows[0];
            asked = Visible(window);
            HWND box = GetDlgItem(window, win32::form6::Text1);
            HWND ok = GetDlgItem(window, win32::form6::Command1);
            HWND cancel = GetDlgItem(window, win32::form6::Command2);
            EXPECT_EQ(Text(window), "Checkpoint");
            EXPECT_EQ(Text(GetDlgItem(window, win32::form6::Label1)), "A note for it:");
            EXPECT_EQ(Text(box), "");
            EXPECT_EQ(GetFocus(), box);
            EXPECT_EQ(Text(ok), kTextQuestionOkCaption);
            EXPECT_EQ(Text(cancel), kTextQuestionCancelCaption);
            Type(box, c.typed);
            auto key = [](HWND focus, WPARAM code) {
                SetFocus(focus);
                PostMessageA(focus, WM_KEYDOWN, code, 0x00000001);
            };
            switch (c.answer) {
                case Answer::Ok:
                    EXPECT_TRUE(Click(ok));
                    break;
                case Answer::Cancel:
                    EXPECT_TRUE(Click(cancel));
                    break;
                case Answer::Enter:
                    key(box, VK_RETURN);
                    break;
                case Answer::Escape:
                    key(box, VK_ESCAPE);
                    break;
                case Answer::EnterOnCancel:
                    key(cancel, VK_RETURN);
                    break;
                case Answer::CloseBox:
                    PostMessageA(window, WM_CLOSE, 0, 0);
                    break;
            }
        });
        EXPECT_EQ(view.AskText("Checkpoint", "A note for it:"), c.expected);
        EXPECT_TRUE(asked);
        EXPECT_TRUE(Enabled(view.hwnd()));
    }
}

// Through the main window's buttons: "Checkpoint" asks for the note in
// Form6 and keeps the file with it; "What Changed..." opens Form5 on the
// history, the new checkpoint first with its note.
TEST_F(Form5View, CheckpointAndWhatChangedRunTheirWindowsFromTheMainWindow) {
    Start();
    const std::string note = "before installing \"Traffic X\"";
    bool asked = false;
    WhenModal([&] {
        const std::vector<HWND> windows = ThreadWindows(win32::kForm6Class);
        ASSERT_EQ(windows.size(), 1u);
        asked = Visible(windows[0]);
        Type(GetDlgItem(windows[0], win32::form6::Text1), note);
        EXPECT_TRUE(Click(GetDlgItem(windows[0], win32::form6::Command1)));
    });
    ASSERT_TRUE(Click(Control("Command17")));  // "Checkpoint"
    EXPECT_TRUE(asked);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_THAT(messages.shown()[0].text, HasSubstr(DllXmlPath()));

    std::vector<std::string> shown;
    WhenModal([&] {
        const std::vector<HWND> windows = ThreadWindows(win32::kForm5Class);
        ASSERT_EQ(windows.size(), 1u);
        EXPECT_TRUE(Visible(windows[0]));
        EXPECT_FALSE(Enabled(view.hwnd()));
        shown = Entries(GetDlgItem(windows[0], win32::form5::List1));
        EXPECT_TRUE(Click(GetDlgItem(windows[0], win32::form5::Command3)));  // "Close"
    });
    ASSERT_TRUE(Click(Control("Command18")));  // "What Changed..."
    ASSERT_FALSE(shown.empty());
    EXPECT_THAT(shown[0], HasSubstr(note));
    EXPECT_TRUE(Enabled(view.hwnd()));
    EXPECT_TRUE(ThreadWindows(win32::kForm5Class).empty());
}

TEST_F(Form5View, TheQuestionsControlsStandAtTheirPlacesAndFit) {
    win32::Form6 form(GetModuleHandleA(nullptr), nullptr, "Checkpoint",
                      "A note for the checkpoint, such as what you are about to install:");
    form.Open();
    const int dpi = WindowDpi(form.hwnd());
    EXPECT_EQ(ClientRect(form.hwnd()),
              (RECT{0, 0, TwipsToPixels(kForm6Width, dpi), TwipsToPixels(kForm6Height, dpi)}));
    for (const ControlPlace& place : kForm6Places) {
        SCOPED_TRACE(std::string(place.name) + " at " + std::to_string(dpi) + " dpi");
        HWND control = form.control(place.name);
        const RECT r = PlaceOf(control);
        EXPECT_EQ(r, Expected(place, dpi));
        if (place.name.starts_with("Command")) {
            EXPECT_LE(CaptionExtent(control).cx + MulDiv(8, dpi, 96), r.right - r.left);
        }
    }
    EXPECT_EQ(GetWindow(form.control("Text1"), GW_HWNDPREV), form.control("Label1"));
    ASSERT_TRUE(Click(form.control("Command2")));
    EXPECT_TRUE(form.closed());
    EXPECT_EQ(form.answer(), std::nullopt);
}

}  // namespace
}  // namespace tavlo::test
