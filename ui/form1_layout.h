#pragma once

// The main window's geometry in twips (1/1440 inch; 15 twips are one pixel at
// 96 dots per inch), as the window was designed.

#include <QRect>
#include <array>
#include <string_view>

namespace tavlo {

inline constexpr int kTwipsPerPixel = 15;

constexpr int TwipsToPixels(int twips) {
    return twips / kTwipsPerPixel;
}

inline QRect TwipsRect(int left, int top, int width, int height) {
    return QRect(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width),
                 TwipsToPixels(height));
}

struct ControlPlace {
    std::string_view name;
    int left;
    int top;
    int width;
    int height;
};

inline constexpr int kForm1Width = 9480;
inline constexpr int kForm1Height = 8430;

// Command6 and Command7 are placed inside Frame1.
// clang-format off
inline constexpr std::array<ControlPlace, 24> kForm1Places = {{
    {"Command8", 75, 105, 855, 330},      {"Label1", 960, 120, 8415, 315},
    {"Text1", 90, 585, 9285, 2010},       {"Image1", 1635, 2640, 480, 480},
    {"Image2", 5610, 2655, 480, 480},     {"Command2", 7965, 2625, 1410, 330},
    {"List1", 90, 3165, 3555, 4935},      {"List2", 4065, 3165, 3570, 4935},
    {"Command3", 3705, 4665, 300, 300},   {"Command4", 3705, 5130, 300, 300},
    {"Frame1", 7770, 3090, 1605, 1290},   {"Command6", 195, 315, 1200, 315},
    {"Command7", 195, 735, 1200, 315},    {"Command14", 7770, 4590, 1605, 360},
    {"Command10", 7770, 5130, 1605, 360}, {"Check1", 7800, 5520, 1605, 270},
    {"Command1", 7785, 6045, 1605, 345},  {"Command5", 7785, 6390, 1605, 345},
    {"Command9", 7785, 6735, 1605, 330},  {"Command12", 7785, 7065, 1605, 345},
    {"Command13", 7785, 7410, 1605, 345}, {"Command11", 7785, 7755, 1605, 345},
    {"Label2", 90, 8100, 3540, 210},      {"Label3", 4065, 8100, 3540, 210},
}};
// clang-format on

// The order the Tab key walks through the controls that take focus.
inline constexpr std::array<std::string_view, 18> kForm1TabOrder = {
    "Command1", "List1",     "Text1",    "Command2",  "List2",     "Command3",
    "Command4", "Command5",  "Command6", "Command7",  "Command8",  "Command14",
    "Command9", "Command10", "Check1",   "Command11", "Command12", "Command13"};

}  // namespace tavlo
