// The program's one window in the plain Win32 API: the entry box, the Check
// and Clear buttons and the result line.
#pragma once

#include "form1_design.h"

#include <windows.h>

#include <array>

namespace tarnwick {

// What reads the window from outside (the tests' probe) needs to know.
inline constexpr wchar_t kForm1ClassName[] = L"Tarnwick.Form1";
inline constexpr wchar_t kCheckButtonFlagProperty[] = L"CheckButtonFlag";
enum ControlId : int {
    kText1Id = 101,
    kLabel1Id,
    kLabel2Id,
    kCommand1Id,
    kCommand2Id,
    kLabel3Id,
    kLabel4Id,
};

// One font for each form1::Font, by its value.
using Fonts = std::array<HFONT, form1::kFontCount>;

class Form1 {
public:
    Form1();
    ~Form1();
    Form1(const Form1&) = delete;
    Form1& operator=(const Form1&) = delete;

    // Creates the window and its controls, centred on the work area.
    bool create(HINSTANCE instance);
    void show(int showCommand);
    // Runs the message loop until the window closes; returns the exit code.
    int run();

private:
    class BoundCheckWindow;

    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK text1Proc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT text1Message(UINT message, WPARAM wParam, LPARAM lParam);
    bool tabKey(const MSG& message);

    void formLoad();
    void layOut(UINT dpi, const RECT& suggested);
    void makeFonts(UINT dpi);
    void sizeLabelsToText();
    void sizeToText(HWND label, const form1::ControlRow<form1::Kind::Label>& row);
    void keepWholeCharacters();
    void command1Click();
    void command2Click();
    void setResultLine(const wchar_t* sentence);
    HBRUSH colourControl(HDC dc, HWND control);

    HWND Form1_ = nullptr;
    HWND Label2 = nullptr;
    HWND Text1 = nullptr;
    HWND Label1 = nullptr;
    HWND Command1 = nullptr;
    HWND Command2 = nullptr;
    HWND Label3 = nullptr;
    HWND Label4 = nullptr;
    HWND lastFocus_ = nullptr;
    WNDPROC text1Default_ = nullptr;

    UINT dpi_ = USER_DEFAULT_SCREEN_DPI;
    bool liveRegionMade_ = false;
    Fonts fonts_{}; // the table's fonts at dpi_
    HBRUSH formBrush_ = nullptr;
    HBRUSH entryBrush_ = nullptr;
};

} // namespace tarnwick
