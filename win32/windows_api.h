#pragma once

// <windows.h> for the Win32 windows. Its macro MessageBox (for MessageBoxA or
// MessageBoxW) would rename the program's own MessageBox interface, so it goes.

#include <windows.h>

#ifdef MessageBox
#undef MessageBox
#endif
