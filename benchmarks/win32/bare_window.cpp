// The floor for the Windows edition's start-up: a bare Win32 window of the same
// client size and background as Tarnwick's, centred the same way, and nothing
// else. Built with WITH_TEXT, it also shows a label, an entry box and a button
// in the default font: the floor for a window that shows any text. Both carry
// the program's manifest, so their controls are the same themed ones.
#include "form1_design.h"

#include <windows.h>

#include <string>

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
    using namespace tarnwick::form1;
    windowClass.hbrBackground =
        CreateSolidBrush(RGB(kFormBackground.red, kFormBackground.green, kFormBackground.blue));
    windowClass.lpszClassName = L"Bare";
    RegisterClassExW(&windowClass);

    constexpr DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    constexpr int kDpi = 96;
    constexpr PixelBounds client = clientBounds(kDpi);
    RECT frame{0, 0, client.width, client.height};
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
    // The program's prompt, entry box and Check, where its table puts them.
    auto child = [&](const wchar_t* kind, std::u16string_view text, const Row& row) {
        const std::wstring caption(text.begin(), text.end());
        const PixelBounds at = pixelBounds(row, kDpi);
        HWND control =
            CreateWindowExW(0, kind, caption.c_str(), WS_CHILD | WS_VISIBLE, at.left, at.top,
                            at.width, at.height, window, nullptr, instance, nullptr);
        SendMessageW(control, WM_SETFONT,
                     reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    };
    child(L"STATIC", tarnwick::texts::kEnglish.prompt, Label2);
    child(L"EDIT", u"", Text1);
    child(L"BUTTON", tarnwick::texts::kEnglish.check, Command1);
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
