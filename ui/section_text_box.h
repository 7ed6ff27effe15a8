#pragma once

#include <string>

class QPlainTextEdit;

namespace tavlo {

// A multi-line box for section and dll.xml text: "Courier New" 9.75 pt (or
// the fixed-pitch fallback), both scroll bars, no word wrap, tab stops every
// 8 characters, and the Tab key types a tab.
void SetUpSectionTextBox(QPlainTextEdit& box);

// The box's text as ANSI with CR LF line ends, every character as it stands
// in the box (a no-break space stays one).
std::string FromTextBox(const QPlainTextEdit& box);

}  // namespace tavlo
