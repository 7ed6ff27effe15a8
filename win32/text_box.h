#pragma once

// The multi-line text boxes: no length limit, tab stops every 8 characters,
// and (where the text is editable) TAB typed into the text instead of moving
// on; Ctrl+TAB moves on from there.

#include "win32/windows_api.h"

#include <string>

namespace tavlo::win32 {

// The style of a multi-line text box with both scroll bars and no word wrap.
inline constexpr DWORD kTextBoxStyle = WS_TABSTOP | WS_GROUP | WS_VSCROLL | WS_HSCROLL |
                                       ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL |
                                       ES_WANTRETURN | ES_NOHIDESEL;

void SetUpTextBox(HWND box, bool typesTab);

// Replaces the text without the box reporting a change: quiet is true while
// the text is set, and the box's EN_CHANGE handler checks it.
void SetTextQuietly(HWND box, const std::string& text, bool& quiet);

}  // namespace tavlo::win32
