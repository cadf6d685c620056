// What UI Automation gives a screen reader of the window, asked from another
// process as Narrator and NVDA ask it, where the system and this build have it.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace probe {

// {"available":true,"controls":[{"id","name","controlType"}...]}, or
// {"available":false,"why":...} where UI Automation cannot be had. The
// thread must be in COM's multithreaded apartment.
std::string uiAutomationOf(const std::vector<HWND>& controls);

// Says "ready", then a line for each focus change in the window's process
// for the next milliseconds, then "end"; or "unavailable".
int listenForFocusChanges(HWND form, DWORD milliseconds);

} // namespace probe
