// The program's one window in the plain Win32 API: the entry box, the Check
// and Clear buttons and the result line.
#pragma once

#include "controls.h"
#include "form1_design.h"
#include "texts.h"

#include <windows.h>

#include <array>
#include <cstddef>

namespace tarnwick {

// What reads the window from outside (the tests' probe) needs to know.
inline constexpr wchar_t kForm1ClassName[] = L"Tarnwick.Form1";

// Each control's id is its place in the list of the window's controls.
inline constexpr int kFirstControlId = 101;
constexpr int controlId(const form1::Row& row) {
    return kFirstControlId + static_cast<int>(form1::indexOf(row));
}

class Form1 {
public:
    // The window in one of the program's languages; English unless told.
    explicit Form1(const texts::Texts& language = texts::kEnglish);
    ~Form1();
    Form1(const Form1&) = delete;
    Form1& operator=(const Form1&) = delete;

    // Creates the window and its controls, centred on the work area. False,
    // with nothing left behind, when any part of it cannot be made.
    bool create(HINSTANCE instance);
    void show(int showCommand);
    // Runs the message loop until the window closes; returns the exit code.
    int run();

private:
    class BoundCheckWindow;

    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    bool makeControls(HINSTANCE instance);
    int extraWidth(UINT dpi) const;
    bool tabKey(const MSG& message);
    void centre();
    void formLoad();
    void layOut(UINT dpi, const RECT& suggested);
    void command1Click();
    void command2Click();
    void setResultLine(const wchar_t* sentence);

    HINSTANCE instance_ = nullptr;
    HWND Form1_ = nullptr;
    // A control by its row: control(form1::Text1) is Text1.
    HWND control(const form1::Row& row) const { return controls_[form1::indexOf(row)]; }

    // Every control, made from its row, in the list's order.
    std::array<HWND, form1::kControlRows.size()> controls_{};
    HWND lastFocus_ = nullptr;
    // Set once the window and all of its controls are made: until then it
    // only takes the system's default handling.
    bool made_ = false;

    const texts::Texts& language_;
    UINT dpi_ = USER_DEFAULT_SCREEN_DPI;
    int extraWidth_ = 0;        // how much wider than the table, at dpi_
    HICON smallIcon_ = nullptr; // the one made for a DPI the window moved to
    bool liveRegionMade_ = false;
    Fonts fonts_; // the table's fonts at dpi_
    Colours colours_;
};

// Opens the window and runs it until it closes: the process's exit code. If
// the window cannot be opened, says so in a message box and gives 1.
int runForm1(HINSTANCE instance, int showCommand);

} // namespace tarnwick
