// The per-monitor DPI calls of Windows 10 version 1607 and later, found when
// the program runs rather than imported, so that the program also starts on
// an earlier Windows: there each falls back on its system-DPI counterpart,
// and the window is drawn at the system's DPI (or at the DPI a move to another
// monitor reports, on Windows 8.1).
#pragma once

#include <windows.h>

namespace tarnwick::dpi {

UINT system();
UINT ofWindow(HWND window);
// GetSystemMetrics at a DPI.
int systemMetric(int index, UINT dpi);
// The non-client metrics (the message font among them) at a DPI.
bool nonClientMetrics(NONCLIENTMETRICSW& metrics, UINT dpi);
// AdjustWindowRectEx at a DPI, for a window without a menu.
bool adjustWindowRect(RECT& rect, DWORD style, DWORD exStyle, UINT dpi);

// What each of them does where Windows has no per-monitor call.
namespace fallback {
UINT system();
int systemMetric(int index, UINT dpi);
bool nonClientMetrics(NONCLIENTMETRICSW& metrics, UINT dpi);
bool adjustWindowRect(RECT& rect, DWORD style, DWORD exStyle);
} // namespace fallback

} // namespace tarnwick::dpi
