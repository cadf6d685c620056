// Tells screen readers about a changed result line, the documented Win32 way.
#pragma once

#include <windows.h>

namespace tarnwick {

// Marks the control as a polite live region (UI Automation's LiveSetting,
// through the accessibility property service). False where the service is
// not to be had; the control then still reads as plain text.
bool makeLiveRegion(HWND control);

// Says that the live region's text changed, so that screen readers speak it.
void announceLiveRegion(HWND control);

} // namespace tarnwick
