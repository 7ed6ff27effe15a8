#pragma once

// The windows' geometry in twips (1/1440 inch; 15 twips are one pixel at 96
// dots per inch), as the windows were designed. Every view places its
// controls from these tables and scales them for its screen.

#include <array>
#include <string_view>

namespace tavlo {

inline constexpr int kTwipsPerPixel = 15;

// Pixels at 96 dots per inch.
constexpr int TwipsToPixels(int twips) {
    return twips / kTwipsPerPixel;
}

// Pixels at dpi dots per inch.
constexpr int TwipsToPixels(int twips, int dpi) {
    return twips * dpi / 1440;
}

struct ControlPlace {
    std::string_view name;
    int left;
    int top;
    int width;
    int height;
};

// The place of the control named name in places, or nullptr.
template <std::size_t N>
constexpr const ControlPlace* FindPlace(const std::array<ControlPlace, N>& places,
                                        std::string_view name) {
    for (const ControlPlace& p : places) {
        if (p.name == name) {
            return &p;
        }
    }
    return nullptr;
}

// Form1, the main window: its client area.
inline constexpr int kForm1Width = 9480;
inline constexpr int kForm1Height = 9015;

// Command6 and Command7 are placed inside Frame1, relative to it.
// clang-format off
inline constexpr std::array<ControlPlace, 30> kForm1Places = {{
    {"Command8", 75, 105, 855, 330},      {"Label1", 960, 120, 8415, 315},
    {"Text1", 90, 585, 9285, 2010},       {"Image1", 1635, 2640, 480, 480},
    {"Image2", 5610, 2655, 480, 480},     {"Command2", 7965, 2625, 1410, 330},
    {"List1", 90, 3165, 3555, 4935},      {"List2", 4065, 3165, 3570, 4515},
    {"Command16", 5250, 7725, 1200, 345},
    {"Command3", 3705, 4665, 300, 300},   {"Command4", 3705, 5130, 300, 300},
    {"Frame1", 7770, 3090, 1605, 1290},   {"Command6", 195, 315, 1200, 315},
    {"Command7", 195, 735, 1200, 315},    {"Command14", 7770, 4590, 1605, 360},
    {"Command10", 7770, 5130, 1605, 360}, {"Check1", 7800, 5520, 1605, 270},
    {"Command1", 7785, 6045, 1605, 345},  {"Command5", 7785, 6390, 1605, 345},
    {"Command9", 7785, 6735, 1605, 330},  {"Command12", 7785, 7065, 1605, 345},
    {"Command13", 7785, 7410, 1605, 345}, {"Command15", 7785, 7755, 1605, 345},
    {"Command11", 7785, 8100, 1605, 345},
    {"Label2", 90, 8100, 3540, 210},      {"Label3", 4065, 8100, 3540, 210},
    // The launch files found, below everything else.
    {"Label4", 90, 8595, 1000, 255},      {"Combo1", 1095, 8550, 3960, 330},
    {"Command17", 5160, 8535, 1200, 345}, {"Command18", 6435, 8535, 1335, 345},
}};
// clang-format on

// The controls placed inside Frame1, relative to it.
inline constexpr std::array<std::string_view, 2> kFrame1Controls = {"Command6", "Command7"};
// The buttons whose caption is an arrow, in a larger bold font.
inline constexpr std::array<std::string_view, 2> kForm1ArrowButtons = {"Command3", "Command4"};

// True when names holds name.
template <std::size_t N>
constexpr bool Holds(const std::array<std::string_view, N>& names, std::string_view name) {
    for (const std::string_view n : names) {
        if (n == name) {
            return true;
        }
    }
    return false;
}

// The order the Tab key walks through the controls that take focus.
inline constexpr std::array<std::string_view, 23> kForm1TabOrder = {
    "Command1",  "List1",     "Text1",     "Command2",  "List2",     "Command3",
    "Command4",  "Command16", "Command5",  "Command6",  "Command7",  "Command8",
    "Command14", "Command9",  "Command10", "Check1",    "Command15", "Command11",
    "Command12", "Command13", "Combo1",    "Command17", "Command18"};

// Form2, the preview window.
inline constexpr int kForm2Width = 9045;
inline constexpr int kForm2Height = 8220;
inline constexpr std::array<ControlPlace, 3> kForm2Places = {{
    {"Text1", 0, 0, 9045, 7650},
    {"Command1", 3360, 7725, 1125, 405},
    {"Command2", 4530, 7725, 1140, 405},
}};
inline constexpr std::array<std::string_view, 3> kForm2TabOrder = {"Text1", "Command1", "Command2"};
// The preview of a repair: the text above, the list of what the repair
// changed (List1) below it, the buttons as before.
inline constexpr std::array<ControlPlace, 4> kForm2RepairPlaces = {{
    {"Text1", 0, 0, 9045, 5535},
    {"List1", 0, 5595, 9045, 2070},
    {"Command1", 3360, 7725, 1125, 405},
    {"Command2", 4530, 7725, 1140, 405},
}};
inline constexpr std::array<std::string_view, 4> kForm2RepairTabOrder = {"Text1", "List1",
                                                                         "Command1", "Command2"};

// Form3, the report of the dll.xml check: the problems above, the file's
// text below, and the buttons, "Close" last.
inline constexpr int kForm3Width = 9045;
inline constexpr int kForm3Height = 8220;
// clang-format off
inline constexpr std::array<ControlPlace, 6> kForm3Places = {{
    {"List1", 90, 90, 8865, 2895},
    {"Text1", 90, 3075, 8865, 4560},
    {"Command1", 1215, 7725, 1200, 405},
    {"Command2", 2535, 7725, 1800, 405},
    {"Command4", 4455, 7725, 2100, 405},
    {"Command3", 6675, 7725, 1140, 405},
}};
// clang-format on
inline constexpr std::array<std::string_view, 6> kForm3TabOrder = {
    "List1", "Text1", "Command1", "Command2", "Command4", "Command3"};

// Form4, the progress of a long command: what it does, how far, Cancel.
inline constexpr int kForm4Width = 5400;
inline constexpr int kForm4Height = 1680;
inline constexpr std::array<ControlPlace, 3> kForm4Places = {{
    {"Label1", 180, 150, 5040, 435},
    {"ProgressBar1", 180, 660, 5040, 300},
    {"Command1", 2130, 1110, 1140, 405},
}};

// Form5, "What Changed": the snapshots (List1) beside the summary (Label1)
// and the changes (List2); below them the chosen change's lines in the
// snapshot (Label2 over Text1) and in the file now (Label3 over Text2); the
// buttons at the bottom.
inline constexpr int kForm5Width = 9045;
inline constexpr int kForm5Height = 8220;
// clang-format off
inline constexpr std::array<ControlPlace, 10> kForm5Places = {{
    {"List1", 90, 90, 3300, 3000},
    {"Label1", 3480, 90, 5475, 600},
    {"List2", 3480, 750, 5475, 2340},
    {"Label2", 90, 3180, 4395, 255},
    {"Text1", 90, 3450, 4395, 4170},
    {"Label3", 4560, 3180, 4395, 255},
    {"Text2", 4560, 3450, 4395, 4170},
    {"Command1", 2025, 7725, 1500, 405},
    {"Command2", 3645, 7725, 1635, 405},
    {"Command3", 5400, 7725, 1140, 405},
}};
// clang-format on
inline constexpr std::array<std::string_view, 7> kForm5TabOrder = {
    "List1", "List2", "Text1", "Text2", "Command1", "Command2", "Command3"};

// Form6, a question that takes one line of text (the note of a checkpoint):
// the question (Label1) over the box (Text1), "OK" and "Cancel" below.
inline constexpr int kForm6Width = 5400;
inline constexpr int kForm6Height = 1755;
// clang-format off
inline constexpr std::array<ControlPlace, 4> kForm6Places = {{
    {"Label1", 180, 150, 5040, 435},
    {"Text1", 180, 645, 5040, 330},
    {"Command1", 2760, 1200, 1140, 405},
    {"Command2", 4080, 1200, 1140, 405},
}};
// clang-format on
inline constexpr std::array<std::string_view, 3> kForm6TabOrder = {"Text1", "Command1", "Command2"};

}  // namespace tavlo
