// The system-DPI calls the window falls back on where Windows has no
// per-monitor ones (before Windows 10 1607): at the system's DPI each gives
// what the per-monitor call it stands in for gives.
#include "dpi.h"

#include <cstdio>
#include <initializer_list>

namespace {

int failures = 0;

// Passes only on an exact match; a mismatch is counted and the run goes on, so one run reports
// every difference.
void expect(const char* what, long got, long expected) {
    const bool holds = got == expected;
    std::printf("%s %s: %ld (the per-monitor call: %ld)\n", holds ? "ok  " : "FAIL", what, got,
                expected);
    failures += holds ? 0 : 1;
}

} // namespace

int wmain() {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    namespace fallback = tarnwick::dpi::fallback;
    // The fallbacks stand in for the per-monitor calls only at the system's DPI, so both sides of
    // each comparison are given this value.
    const UINT dpi = GetDpiForSystem();
    expect("the system's DPI", static_cast<long>(fallback::system()), static_cast<long>(dpi));
    for (const int metric : {SM_CXSMICON, SM_CYSMICON, SM_CXICON, SM_CYCAPTION})
        expect("a system metric", fallback::systemMetric(metric, dpi),
               GetSystemMetricsForDpi(metric, dpi));

    NONCLIENTMETRICSW fallen{};
    // The system reads cbSize to know the structure's version, so it is set before the copy below,
    // which carries it along.
    fallen.cbSize = sizeof(fallen);
    NONCLIENTMETRICSW perMonitor = fallen;
    const bool bothRead =
        fallback::nonClientMetrics(fallen, dpi) &&
        SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, perMonitor.cbSize, &perMonitor, 0, dpi);
    // Checked apart from the height: if both reads failed, the two heights would still be 0 and
    // match.
    expect("the non-client metrics read", bothRead, 1);
    expect("the message font's height", fallen.lfMessageFont.lfHeight,
           perMonitor.lfMessageFont.lfHeight);

    constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    RECT fallenFrame{0, 0, 422, 300};
    // Copied before the fallback runs, since both calls grow their rectangle in place and must
    // start from the same 422 by 300 client area.
    RECT perMonitorFrame = fallenFrame;
    fallback::adjustWindowRect(fallenFrame, kStyle, 0);
    AdjustWindowRectExForDpi(&perMonitorFrame, kStyle, FALSE, 0, dpi);
    expect("the frame's width", fallenFrame.right - fallenFrame.left,
           perMonitorFrame.right - perMonitorFrame.left);
    expect("the frame's height", fallenFrame.bottom - fallenFrame.top,
           perMonitorFrame.bottom - perMonitorFrame.top);
    return failures == 0 ? 0 : 1;
}
