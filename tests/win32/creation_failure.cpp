// Makes each window of the program fail to be created in turn (a CBT hook
// refuses it, as the system would when out of resources), and checks that the
// program then says so in a message box, exits with 1 and leaves no window
// behind; and that with nothing refused, the window is made and the program
// runs until it closes.
#include "form1.h"

#include <cstdio>
#include <string>

namespace {

int failures = 0;

void expect(const std::string& what, bool holds) {
    std::printf("%s %s\n", holds ? "ok  " : "FAIL", what.c_str());
    failures += holds ? 0 : 1;
}

int refuseAt = -1;   // which creation to refuse, counting from 0
int created = 0;     // creations seen since the hook was set
HWND form = nullptr; // the program's window, once it has one
std::wstring boxTitle;
std::wstring boxText;

std::wstring textOf(HWND window) {
    wchar_t text[512] = {};
    GetWindowTextW(window, text, 512);
    return text;
}

std::wstring classOf(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

// The program's own windows, not those the system makes for itself (an input
// method's, say).
bool programsOwn(const CBT_CREATEWNDW& creation) {
    const wchar_t* name = creation.lpcs->lpszClass;
    if (IS_INTRESOURCE(name))
        return false;
    for (const wchar_t* own : {tarnwick::kForm1ClassName, L"STATIC", L"EDIT", L"BUTTON"})
        if (CompareStringOrdinal(name, -1, own, -1, TRUE) == CSTR_EQUAL)
            return true;
    return false;
}

LRESULT CALLBACK watch(int code, WPARAM wParam, LPARAM lParam) {
    auto window = reinterpret_cast<HWND>(wParam);
    if (code == HCBT_CREATEWND && boxTitle.empty() &&
        programsOwn(*reinterpret_cast<CBT_CREATEWNDW*>(lParam)) && created++ == refuseAt)
        return 1; // refused
    if (code == HCBT_ACTIVATE && classOf(window) == L"#32770") {
        // The message box: read, then dismissed as a person would.
        boxTitle = textOf(window);
        boxText = textOf(GetDlgItem(window, 0xFFFF));
        PostMessageW(window, WM_COMMAND, IDOK, 0);
    } else if (code == HCBT_ACTIVATE && classOf(window) == tarnwick::kForm1ClassName) {
        form = window;
        PostMessageW(window, WM_CLOSE, 0, 0); // the window opened: close it again
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Runs the program with the given creation refused; its exit code.
int runRefusing(int creation) {
    refuseAt = creation;
    created = 0;
    form = nullptr;
    boxTitle.clear();
    boxText.clear();
    HHOOK hook = SetWindowsHookExW(WH_CBT, &watch, nullptr, GetCurrentThreadId());
    const int exitCode = tarnwick::runForm1(GetModuleHandleW(nullptr), SW_SHOWNORMAL);
    UnhookWindowsHookEx(hook);
    // Whatever the box left in the queue goes now, not into the next run.
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        ;
    return exitCode;
}

} // namespace

int wmain() {
    // All of what it says, even if the process dies.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    // The window and its seven controls.
    constexpr int kWindows = 1 + static_cast<int>(tarnwick::form1::kControlRows.size());
    for (int creation = 0; creation < kWindows; ++creation) {
        const std::string which = "window " + std::to_string(creation) + " refused: ";
        const int exitCode = runRefusing(creation);
        expect(which + "exit code 1", exitCode == 1);
        expect(which + "a message box titled Tarnwick", boxTitle == L"Tarnwick");
        expect(which + "it says the window could not be opened",
               boxText.rfind(L"Tarnwick could not open its window.", 0) == 0);
        expect(which + "no window left", !FindWindowW(tarnwick::kForm1ClassName, nullptr));
    }
    const int exitCode = runRefusing(-1);
    expect("nothing refused: the window opened", form != nullptr);
    expect("nothing refused: no message box", boxTitle.empty());
    expect("nothing refused: closed, exit code 0", exitCode == 0);
    expect("nothing refused: no window left", !FindWindowW(tarnwick::kForm1ClassName, nullptr));
    return failures == 0 ? 0 : 1;
}
