#pragma once

// The fixed words of the question that takes one line of text
// (MainView::AskText, Form6): both views make its buttons with them. Its
// title and the question itself come from the command that asks.

namespace tavlo {

inline constexpr const char* kTextQuestionOkCaption = "OK";          // Command1
inline constexpr const char* kTextQuestionCancelCaption = "Cancel";  // Command2

}  // namespace tavlo
