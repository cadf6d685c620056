/*
 * Looks up five DPI functions of user32 once, as the program starts, and keeps the pointers for
 * its whole run. Each public function tests its own pointer and calls what was found, or else goes
 * by way of the fallback namespace, which knows only the system's DPI. Callers therefore need no
 * check of the Windows version.
 */
#include "dpi.h"

namespace tarnwick::dpi {
namespace {

// A function of user32's by name, or null where this Windows has none.
template <typename Function> Function user32(const char* name) {
    // The module handle adds no reference, so there is nothing to free. The local variable hides
    // the template's name within this function.
    const HMODULE user32 = GetModuleHandleW(L"user32.dll");
    const FARPROC found = user32 ? GetProcAddress(user32, name) : nullptr;
    // By way of the generic function type, which any function pointer converts to.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(found));
}

using GetDpiForSystemFunction = UINT(WINAPI*)();
using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
using GetSystemMetricsForDpiFunction = int(WINAPI*)(int, UINT);
using SystemParametersInfoForDpiFunction = BOOL(WINAPI*)(UINT, UINT, PVOID, UINT, UINT);
using AdjustWindowRectExForDpiFunction = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);

// These are filled before main runs. A static initialiser in another source file could still find
// them null and would then get the fallback.
const auto getDpiForSystem = user32<GetDpiForSystemFunction>("GetDpiForSystem");
const auto getDpiForWindow = user32<GetDpiForWindowFunction>("GetDpiForWindow");
const auto getSystemMetricsForDpi =
    user32<GetSystemMetricsForDpiFunction>("GetSystemMetricsForDpi");
const auto systemParametersInfoForDpi =
    user32<SystemParametersInfoForDpiFunction>("SystemParametersInfoForDpi");
const auto adjustWindowRectExForDpi =
    user32<AdjustWindowRectExForDpiFunction>("AdjustWindowRectExForDpi");

} // namespace

namespace fallback {

UINT system() {
    const HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
    if (screen)
        ReleaseDC(nullptr, screen);
    // Never 0, as the fallbacks below divide by it; without a screen DC it is 96.
    return dpi > 0 ? static_cast<UINT>(dpi) : USER_DEFAULT_SCREEN_DPI;
}

// Scales from the system's DPI: a 16-pixel metric at 96 DPI becomes 24 at 144.
int systemMetric(int index, UINT dpi) {
    return MulDiv(GetSystemMetrics(index), static_cast<int>(dpi), static_cast<int>(system()));
}

// Only the message font's height is scaled; the other metrics stay at the system's DPI. The sign
// is kept, so a height of -12 at 96 DPI becomes -18 at 144. The caller sets cbSize first.
bool nonClientMetrics(NONCLIENTMETRICSW& metrics, UINT dpi) {
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0))
        return false;
    // The system's metrics are at the system's DPI.
    metrics.lfMessageFont.lfHeight =
        MulDiv(metrics.lfMessageFont.lfHeight, static_cast<int>(dpi), static_cast<int>(system()));
    return true;
}

// Takes no DPI, because the older call computes the frame at the system's DPI only.
bool adjustWindowRect(RECT& rect, DWORD style, DWORD exStyle) {
    return AdjustWindowRectEx(&rect, style, FALSE, exStyle);
}

} // namespace fallback

UINT system() {
    return getDpiForSystem ? getDpiForSystem() : fallback::system();
}

UINT ofWindow(HWND window) {
    return getDpiForWindow ? getDpiForWindow(window) : system();
}

int systemMetric(int index, UINT dpi) {
    return getSystemMetricsForDpi ? getSystemMetricsForDpi(index, dpi)
                                  : fallback::systemMetric(index, dpi);
}

bool nonClientMetrics(NONCLIENTMETRICSW& metrics, UINT dpi) {
    if (systemParametersInfoForDpi)
        return systemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0,
                                          dpi);
    return fallback::nonClientMetrics(metrics, dpi);
}

// The client rectangle goes in and the frame comes out in its place. Its left and top can turn
// negative, so a size has to be taken as right minus left and bottom minus top.
bool adjustWindowRect(RECT& rect, DWORD style, DWORD exStyle, UINT dpi) {
    if (adjustWindowRectExForDpi)
        return adjustWindowRectExForDpi(&rect, style, FALSE, exStyle, dpi);
    return fallback::adjustWindowRect(rect, style, exStyle);
}

} // namespace tarnwick::dpi
