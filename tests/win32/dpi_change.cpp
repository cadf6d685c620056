// Moves the window to a monitor of another DPI and back, as Windows does, with
// WM_DPICHANGED and the rectangle it suggests, and checks that the window is
// laid out anew: its client area, every control's place, the fonts and the
// small icon. Wine has no monitors of different DPIs, so the message is sent
// from inside the program's own process.
#include "form1.h"
#include "form1_design.h"

#include <cstdio>
#include <string>

namespace {

using tarnwick::form1::twipsToPixels;

int failures = 0;

void expect(const char* what, long actual, long expected) {
    const bool same = actual == expected;
    std::printf("%s %s: %ld, expected %ld\n", same ? "ok  " : "FAIL", what, actual, expected);
    failures += same ? 0 : 1;
}

template <typename Row> void expectPlaced(HWND form, int id, const Row& row, int dpi, bool sized) {
    HWND control = GetDlgItem(form, id);
    RECT place;
    GetWindowRect(control, &place);
    MapWindowPoints(HWND_DESKTOP, form, reinterpret_cast<POINT*>(&place), 2);
    const auto name = std::string(row.name);
    expect((name + " left").c_str(), place.left, twipsToPixels(row.left, dpi));
    expect((name + " top").c_str(), place.top, twipsToPixels(row.top, dpi));
    if (sized) {
        expect((name + " width").c_str(), place.right - place.left, twipsToPixels(row.width, dpi));
        expect((name + " height").c_str(), place.bottom - place.top,
               twipsToPixels(row.height, dpi));
    }
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof(font),
               &font);
    if (row.font != tarnwick::form1::Font::ToolkitDefault)
        expect((name + " font height").c_str(), -font.lfHeight,
               MulDiv(tarnwick::form1::pointSize(row.font), dpi, 72));
}

void move(HWND form, int from, int dpi) {
    RECT window;
    GetWindowRect(form, &window);
    // Windows suggests the same corner and the frame scaled to the new DPI.
    RECT suggested = window;
    suggested.right = window.left + MulDiv(window.right - window.left, dpi, from);
    suggested.bottom = window.top + MulDiv(window.bottom - window.top, dpi, from);
    SendMessageW(form, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    std::printf("-- at %d dpi\n", dpi);

    RECT moved;
    GetWindowRect(form, &moved);
    expect("left where suggested", moved.left, suggested.left);
    expect("top where suggested", moved.top, suggested.top);
    // The client area is the table's at the new DPI, whichever DPI the frame
    // is drawn at (Wine keeps drawing the caption at the old one).
    RECT client;
    GetClientRect(form, &client);
    expect("client width", client.right, twipsToPixels(tarnwick::form1::kClientWidth, dpi));
    expect("client height", client.bottom, twipsToPixels(tarnwick::form1::kClientHeight, dpi));

    namespace design = tarnwick::form1;
    expectPlaced(form, tarnwick::kText1Id, design::Text1, dpi, true);
    expectPlaced(form, tarnwick::kCommand1Id, design::Command1, dpi, true);
    expectPlaced(form, tarnwick::kCommand2Id, design::Command2, dpi, true);
    expectPlaced(form, tarnwick::kLabel4Id, design::Label4, dpi, true);
    expectPlaced(form, tarnwick::kLabel1Id, design::Label1, dpi, false);
    expectPlaced(form, tarnwick::kLabel2Id, design::Label2, dpi, false);
    expectPlaced(form, tarnwick::kLabel3Id, design::Label3, dpi, false);

    // The prompt sizes itself to its text in the new font.
    HWND prompt = GetDlgItem(form, tarnwick::kLabel2Id);
    RECT label;
    GetClientRect(prompt, &label);
    HDC dc = GetDC(prompt);
    const HGDIOBJ previous =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(prompt, WM_GETFONT, 0, 0)));
    SIZE text{};
    const std::u16string_view caption = tarnwick::form1::kPromptText;
    GetTextExtentPoint32W(dc, reinterpret_cast<const wchar_t*>(caption.data()),
                          static_cast<int>(caption.size()), &text);
    SelectObject(dc, previous);
    ReleaseDC(prompt, dc);
    expect("prompt as wide as its text", label.right, text.cx);

    ICONINFO icon{};
    BITMAP image{};
    if (GetIconInfo(reinterpret_cast<HICON>(SendMessageW(form, WM_GETICON, ICON_SMALL, 0)),
                    &icon)) {
        GetObjectW(icon.hbmColor ? icon.hbmColor : icon.hbmMask, sizeof(image), &image);
        DeleteObject(icon.hbmColor);
        DeleteObject(icon.hbmMask);
    }
    expect("small icon", image.bmWidth,
           GetSystemMetricsForDpi(SM_CXSMICON, static_cast<UINT>(dpi)));
}

} // namespace

int wmain() {
    tarnwick::Form1 window; // with the program's resources: its icon and manifest
    if (!window.create(GetModuleHandleW(nullptr))) {
        std::puts("FAIL the window could not be made");
        return 1;
    }
    window.show(SW_SHOWNORMAL);
    HWND form = FindWindowW(tarnwick::kForm1ClassName, nullptr);
    move(form, 96, 144);
    move(form, 144, 192);
    move(form, 192, 96);
    return failures == 0 ? 0 : 1;
}
