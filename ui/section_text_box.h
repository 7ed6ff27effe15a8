#pragma once

class QPlainTextEdit;

namespace tavlo {

// A multi-line box for section and dll.xml text: "Courier New" 9.75 pt (or
// the fixed-pitch fallback), both scroll bars, no word wrap, tab stops every
// 8 characters, and the Tab key types a tab.
void SetUpSectionTextBox(QPlainTextEdit& box);

}  // namespace tavlo
