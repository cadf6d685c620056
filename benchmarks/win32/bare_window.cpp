// The floor for the Windows edition's start-up: a bare Win32 window of the same
// client size and background as Tarnwick's, centred the same way, and nothing
// else. Built with WITH_TEXT, it also shows a label, an entry box and a button
// in the default font: the floor for a window that shows any text. Both carry
// the program's manifest, so their controls are the same themed ones.
#include <windows.h>

namespace {

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = CreateSolidBrush(RGB(217, 253, 208));
    windowClass.lpszClassName = L"Bare";
    RegisterClassExW(&windowClass);

    constexpr DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    RECT frame{0, 0, 422, 300};
    AdjustWindowRectEx(&frame, style, FALSE, 0);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    RECT work;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    HWND window = CreateWindowExW(0, L"Bare", L"Bare", style,
                                  work.left + (work.right - work.left - width) / 2,
                                  work.top + (work.bottom - work.top - height) / 2, width, height,
                                  nullptr, nullptr, instance, nullptr);
#ifdef WITH_TEXT
    auto child = [&](const wchar_t* kind, const wchar_t* text, int x, int y, int w, int h) {
        HWND control = CreateWindowExW(0, kind, text, WS_CHILD | WS_VISIBLE, x, y, w, h, window,
                                       nullptr, instance, nullptr);
        SendMessageW(control, WM_SETFONT,
                     reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    };
    child(L"STATIC", L"Enter 9 digits SIN", 56, 16, 150, 25);
    child(L"EDIT", L"", 56, 64, 153, 41);
    child(L"BUTTON", L"Check", 232, 64, 113, 41);
#endif
    ShowWindow(window, showCommand);
    UpdateWindow(window);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
