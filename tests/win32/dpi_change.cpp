// Moves the window to a monitor of another DPI and back, as Windows does, with
// WM_DPICHANGED and the rectangle it suggests, and checks that the window is
// laid out anew: its client area, every control's place, the fonts and the
// small icon; in each language, with every text inside the window and the
// widest verdict ending at least as far inside its right-hand edge as the
// English one. Wine has no monitors of different DPIs, so the message is sent
// from inside the program's own process. At each DPI the client area is saved
// as form1-LANGUAGE-DPIdpi.bmp in the working folder, to be looked at.
#include "controls.h"
#include "form1.h"
#include "form1_design.h"
#include "sin_check.h"
#include "texts.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <string>

namespace {

using tarnwick::form1::twipsToPixels;

int failures = 0;

void expect(const char* what, long actual, long expected) {
    const bool same = actual == expected;
    std::printf("%s %s: %ld, expected %ld\n", same ? "ok  " : "FAIL", what, actual, expected);
    failures += same ? 0 : 1;
}

void expectAtLeast(const char* what, long actual, long least) {
    const bool holds = actual >= least;
    std::printf("%s %s: %ld, at least %ld\n", holds ? "ok  " : "FAIL", what, actual, least);
    failures += holds ? 0 : 1;
}

RECT placeOf(HWND form, HWND control) {
    RECT place;
    GetWindowRect(control, &place);
    MapWindowPoints(HWND_DESKTOP, form, reinterpret_cast<POINT*>(&place), 2);
    return place;
}

// The width of a control's text in its font.
long textWidthOf(HWND control) {
    wchar_t text[256];
    const int length = GetWindowTextW(control, text, 256);
    return tarnwick::textWidth(
        reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)),
        {reinterpret_cast<const char16_t*>(text), static_cast<std::size_t>(length)});
}

void expectPlaced(HWND form, const tarnwick::form1::Row& row, int dpi, int extraWidth) {
    HWND control = GetDlgItem(form, tarnwick::controlId(row));
    const RECT place = placeOf(form, control);
    const tarnwick::form1::PixelBounds wanted = tarnwick::form1::pixelBounds(row, dpi, extraWidth);
    const auto name = std::string(row.name);
    expect((name + " left").c_str(), place.left, wanted.left);
    expect((name + " top").c_str(), place.top, wanted.top);
    if (!row.sizesToText) {
        expect((name + " width").c_str(), place.right - place.left, wanted.width);
        expect((name + " height").c_str(), place.bottom - place.top, wanted.height);
    }
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof(font),
               &font);
    if (row.font != tarnwick::form1::Font::ToolkitDefault)
        expect((name + " font height").c_str(), -font.lfHeight,
               MulDiv(tarnwick::form1::pointSize(row.font), dpi, 72));
}

// The client area as the window draws it, controls and all, as a 24-bit BMP.
void saveClientArea(HWND form, const std::string& path) {
    RedrawWindow(form, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    RECT client;
    GetClientRect(form, &client);
    const int width = client.right;
    const int height = client.bottom;
    const int stride = (width * 3 + 3) & ~3;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height; // bottom-up, as BMP files have it
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    HDC windowDc = GetDC(form);
    HDC memory = CreateCompatibleDC(windowDc);
    void* bits = nullptr;
    HBITMAP image = CreateDIBSection(windowDc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ previous = SelectObject(memory, image);
    BitBlt(memory, 0, 0, width, height, windowDc, 0, 0, SRCCOPY);
    GdiFlush();
    BITMAPFILEHEADER file{};
    file.bfType = 0x4d42; // "BM"
    file.bfOffBits = sizeof(file) + sizeof(info.bmiHeader);
    file.bfSize = file.bfOffBits + static_cast<DWORD>(stride * height);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(&file), sizeof(file));
    out.write(reinterpret_cast<const char*>(&info.bmiHeader), sizeof(info.bmiHeader));
    out.write(static_cast<const char*>(bits), static_cast<std::streamsize>(stride) * height);
    SelectObject(memory, previous);
    DeleteObject(image);
    DeleteDC(memory);
    ReleaseDC(form, windowDc);
    std::printf("saved %s\n", path.c_str());
}

// How far inside the client area's right-hand edge the widest verdict ends,
// each language's, by DPI.
std::map<int, long> englishMargins;

void move(HWND form, const tarnwick::texts::Texts& language, int from, int dpi) {
    RECT window;
    GetWindowRect(form, &window);
    // Windows suggests the same corner and the frame scaled to the new DPI.
    RECT suggested = window;
    suggested.right = window.left + MulDiv(window.right - window.left, dpi, from);
    suggested.bottom = window.top + MulDiv(window.bottom - window.top, dpi, from);
    SendMessageW(form, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    std::printf("-- %s at %d dpi\n", language.language.data(), dpi);

    RECT moved;
    GetWindowRect(form, &moved);
    expect("left where suggested", moved.left, suggested.left);
    expect("top where suggested", moved.top, suggested.top);
    // The client area is the table's at the new DPI, whichever DPI the frame
    // is drawn at (Wine keeps drawing the caption at the old one); in another
    // language, as much wider as its texts need.
    RECT client;
    GetClientRect(form, &client);
    const int extraWidth = client.right - twipsToPixels(tarnwick::form1::kClientWidth, dpi);
    if (&language == &tarnwick::texts::kEnglish)
        expect("client width", client.right, twipsToPixels(tarnwick::form1::kClientWidth, dpi));
    else
        expectAtLeast("client width", client.right,
                      twipsToPixels(tarnwick::form1::kClientWidth, dpi));
    expect("client height", client.bottom, twipsToPixels(tarnwick::form1::kClientHeight, dpi));

    for (const tarnwick::form1::Row* row : tarnwick::form1::kControlRows)
        expectPlaced(form, *row, dpi, extraWidth);

    // Every text inside the window; each button's caption inside the button.
    for (const tarnwick::form1::Row* row : tarnwick::form1::kControlRows) {
        HWND control = GetDlgItem(form, tarnwick::controlId(*row));
        const RECT place = placeOf(form, control);
        const std::string name(row->name);
        if (row->kind == tarnwick::form1::Kind::Button)
            expectAtLeast((name + ": room beside its caption").c_str(),
                          place.right - place.left - textWidthOf(control), 2 * dpi / 96);
        else if (row->sizesToText)
            expectAtLeast((name + ": its text inside the window").c_str(), client.right,
                          place.left + textWidthOf(control));
    }
    // The widest verdict ends as far inside the edge as the English one does.
    const RECT line = placeOf(form, GetDlgItem(form, tarnwick::controlId(tarnwick::form1::Label1)));
    const long margin = client.right - line.right;
    if (&language == &tarnwick::texts::kEnglish)
        englishMargins[dpi] = margin;
    expectAtLeast("the widest verdict's margin", margin, englishMargins.at(dpi));

    // The prompt sizes itself to its text in the new font.
    HWND prompt = GetDlgItem(form, tarnwick::controlId(tarnwick::form1::Label2));
    RECT label;
    GetClientRect(prompt, &label);
    HDC dc = GetDC(prompt);
    const HGDIOBJ previous =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(prompt, WM_GETFONT, 0, 0)));
    SIZE text{};
    const std::u16string_view caption = language.prompt;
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
    saveClientArea(form, "form1-" + std::string(language.language) + "-" + std::to_string(dpi) +
                             "dpi.bmp");
}

} // namespace

int wmain() {
    // All of what it says, even if the process dies.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    // English first: the others are held to its margins.
    for (const tarnwick::texts::Texts& language : tarnwick::texts::kLanguages) {
        tarnwick::Form1 window(language); // with the program's resources: its icon and manifest
        if (!window.create(GetModuleHandleW(nullptr))) {
            std::puts("FAIL the window could not be made");
            return 1;
        }
        window.show(SW_SHOWNORMAL);
        HWND form = FindWindowW(tarnwick::kForm1ClassName, nullptr);
        // The widest verdict on the result line, for the margins and the pictures.
        SetWindowTextW(GetDlgItem(form, tarnwick::controlId(tarnwick::form1::Text1)),
                       reinterpret_cast<const wchar_t*>(tarnwick::form1::kFullEntry.data()));
        SendMessageW(GetDlgItem(form, tarnwick::controlId(tarnwick::form1::Command1)), BM_CLICK, 0,
                     0);
        int at = 96;
        for (const int dpi : {120, 144, 192, 96}) {
            move(form, language, at, dpi);
            at = dpi;
        }
    }
    return failures == 0 ? 0 : 1;
}
