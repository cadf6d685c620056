// Installs a package as msiexec /i PACKAGE /qb would, with the installer's
// basic user interface, and prints, one a line in UTF-8, the text of each
// message box the installer opens (answering it with its default button),
// then the result: what a person would have read.
//   msi_client PACKAGE
#include <windows.h>

#include <msi.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

namespace {

std::string utf8(const std::wstring& text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), bytes.data(), size,
                        nullptr, nullptr);
    return bytes;
}

std::wstring textOf(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// This process's visible dialog box, if one is open.
HWND openBox() {
    HWND box = nullptr;
    while ((box = FindWindowExW(nullptr, box, L"#32770", nullptr))) {
        DWORD process = 0;
        GetWindowThreadProcessId(box, &process);
        if (process == GetCurrentProcessId() && IsWindowVisible(box))
            return box;
    }
    return nullptr;
}

// Prints a box's message (its static texts but the icon) and presses Enter.
void answer(HWND box) {
    HWND child = nullptr;
    while ((child = FindWindowExW(box, child, L"Static", nullptr)))
        if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) != SS_ICON) {
            const std::wstring text = textOf(child);
            if (!text.empty())
                std::printf("message: %s\n", utf8(text).c_str());
        }
    std::fflush(stdout);
    PostMessageW(box, WM_KEYDOWN, VK_RETURN, 0);
    PostMessageW(box, WM_KEYUP, VK_RETURN, 0);
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fputs("usage: msi_client PACKAGE\n", stderr);
        return 2;
    }
    std::atomic<bool> done = false;
    std::thread watcher([&done] {
        HWND answered = nullptr;
        while (!done) {
            HWND box = openBox();
            if (box && box != answered) {
                answer(box);
                answered = box;
            }
            Sleep(50);
        }
    });
    MsiSetInternalUI(INSTALLUILEVEL_BASIC, nullptr);
    const UINT result = MsiInstallProductW(argv[1], L"");
    done = true;
    watcher.join();
    std::printf("result: %u\n", result);
    return result == ERROR_SUCCESS ? 0 : 1;
}
