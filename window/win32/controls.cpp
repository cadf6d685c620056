/*
 * Makes the window's GDI fonts, brushes and child controls, and places, sizes and colours them.
 * Fonts and Colours own their handles, while the controls only borrow them. A row of the table
 * becomes a control through makeControl, and placeControl moves it later; both take its pixels
 * from bounds and leave the fitting of a caption to sizeToText. A Fonts set has to be made before
 * the controls, and after it is made again each control needs placeControl to get its new font.
 */
#include "controls.h"

#include "contrast.h"
#include "dpi.h"
#include "text.h"

namespace tarnwick {
namespace {

// A COLORREF holds red in its lowest byte, so red 255 with no green or blue gives 0x000000FF, not
// 0xFF0000.
constexpr COLORREF toColorRef(form1::Rgb rgb) {
    return RGB(rgb.red, rgb.green, rgb.blue);
}

form1::Rgb toRgb(COLORREF colour) {
    return {GetRValue(colour), GetGValue(colour), GetBValue(colour)};
}

// The system's text colour where it reads on the window's fixed background,
// else Windows' own default, black.
COLORREF readableText(form1::Rgb background) {
    const COLORREF system = GetSysColor(COLOR_WINDOWTEXT);
    return form1::readsOn(toRgb(system), background) ? system : RGB(0, 0, 0);
}

form1::PixelBounds bounds(const form1::Row& row, UINT dpi, int extraWidth) {
    return form1::pixelBounds(row, static_cast<int>(dpi), extraWidth);
}

// The height is points times DPI over 72, rounded by MulDiv: 9 points give 12 pixels at 96 DPI and
// 18 at 144. The minus sign asks for that character height; a positive one would count the
// internal leading too and give smaller letters.
HFONT makeFont(form1::Font kind, UINT dpi) {
    // Where the scalable face is not installed, GDI maps the name to the
    // nearest sans-serif face. Smoothed as the user has set it (ClearType or
    // not), like the system's own text.
    return CreateFontW(-MulDiv(form1::pointSize(kind), static_cast<int>(dpi), 72), 0, 0, 0,
                       form1::isBold(kind) ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                       DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       VARIABLE_PITCH | FF_SWISS, wide(form1::kScalableFontFace).c_str());
}

// The message font comes scaled to the DPI. The stock font behind it is taken at its own size,
// whatever the DPI.
HFONT makeToolkitDefaultFont(UINT dpi) {
    NONCLIENTMETRICSW metrics{};
    // The size has to be set before the call, which passes it on to Windows to tell which version
    // of the structure it fills.
    metrics.cbSize = sizeof(metrics);
    if (dpi::nonClientMetrics(metrics, dpi))
        return CreateFontIndirectW(&metrics.lfMessageFont);
    // A copy of the stock one, so that every font of the set is the set's own.
    LOGFONTW stock{};
    if (!GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(stock), &stock))
        return nullptr;
    return CreateFontIndirectW(&stock);
}

// Each slot is nulled once its font is gone, so a second call on the same array does nothing.
void deleteFonts(std::array<HFONT, form1::kFontCount>& fonts) {
    for (HFONT& font : fonts) {
        if (font)
            DeleteObject(font);
        font = nullptr;
    }
}

// For a child window the menu parameter carries the control's id, which comes back in the low word
// of WM_COMMAND's wParam.
HWND createControl(const Placing& at, const form1::Row& row, const wchar_t* windowClass,
                   const wchar_t* text, DWORD style, int id, DWORD exStyle = 0) {
    const form1::PixelBounds place = bounds(row, at.dpi, at.extraWidth);
    HWND control =
        CreateWindowExW(exStyle, windowClass, text, WS_CHILD | WS_VISIBLE | style, place.left,
                        place.top, place.width, place.height, at.form,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), at.instance, nullptr);
    // WM_SETFONT hands over the handle without its ownership, so the Fonts set has to keep the
    // font for as long as the control uses it.
    if (control)
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(at.fonts[row.font]), FALSE);
    return control;
}

} // namespace

Fonts::~Fonts() {
    deleteFonts(fonts_);
}

// The new set is built in a local array that starts all null, so a failure halfway can delete what
// was made and leave fonts_ untouched. A slot that no line below fills also counts as a failure.
bool Fonts::make(UINT dpi) {
    std::array<HFONT, form1::kFontCount> made{};
    for (const form1::Font kind :
         {form1::Font::Regular15, form1::Font::Regular18, form1::Font::Bold15})
        made[static_cast<std::size_t>(kind)] = makeFont(kind, dpi);
    made[static_cast<std::size_t>(form1::Font::ToolkitDefault)] = makeToolkitDefaultFont(dpi);
    for (HFONT font : made) {
        if (!font) {
            deleteFonts(made);
            return false;
        }
    }
    // From here until placeControl runs, the controls still name the deleted fonts, so the caller
    // has to go on to place them all.
    deleteFonts(fonts_);
    fonts_ = made;
    return true;
}

Colours::~Colours() {
    // Only the two solid brushes are deleted. Those from GetSysColorBrush belong to the system and
    // are never stored here.
    for (HBRUSH brush : {formBrush_, entryBrush_})
        if (brush)
            DeleteObject(brush);
}

// To be called once per object, as it stores the brushes without deleting earlier ones. If just
// one can be made, it stays for the destructor to delete.
bool Colours::make() {
    formBrush_ = CreateSolidBrush(toColorRef(form1::kFormBackground));
    entryBrush_ = CreateSolidBrush(toColorRef(form1::kEntryBackground));
    readSettings();
    return formBrush_ && entryBrush_;
}

void Colours::readSettings() {
    HIGHCONTRASTW settings{};
    settings.cbSize = sizeof(settings);
    // If the setting cannot be read, the fixed colours are used.
    highContrast_ = SystemParametersInfoW(SPI_GETHIGHCONTRAST, settings.cbSize, &settings, 0) &&
                    (settings.dwFlags & HCF_HIGHCONTRASTON);
}

// The caller must not delete the brush it gets. The background colour fills the cells behind the
// letters and the brush fills the rest, so the two have to match or the text would stand on
// patches.
HBRUSH Colours::colourControl(HDC dc, bool entryBox) const {
    if (highContrast_) {
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(dc, GetSysColor(COLOR_WINDOW));
        return GetSysColorBrush(COLOR_WINDOW);
    }
    const form1::Rgb background = entryBox ? form1::kEntryBackground : form1::kFormBackground;
    SetTextColor(dc, readableText(background));
    SetBkColor(dc, toColorRef(background));
    return entryBox ? entryBrush_ : formBrush_;
}

// Has to give the same brush as colourControl gives a label, or labels would show as rectangles on
// the form.
HBRUSH Colours::formBrush() const {
    return highContrast_ ? GetSysColorBrush(COLOR_WINDOW) : formBrush_;
}

HWND makeControl(const Placing& at, const form1::Row& row, int id) {
    const std::wstring caption = wide(form1::captionText(row.caption, at.language));
    switch (row.kind) {
    case form1::Kind::TextBox:
        // Without ES_AUTOHSCROLL the box would take no more text than fits its width.
        return createControl(at, row, L"EDIT", L"", WS_TABSTOP | ES_AUTOHSCROLL, id,
                             WS_EX_CLIENTEDGE);
    case form1::Kind::Label: {
        // Captions never take & as a mnemonic, whatever an entry may hold.
        HWND label = createControl(at, row, L"STATIC", caption.c_str(),
                                   (row.centred ? SS_CENTER : SS_LEFT) | SS_NOPREFIX, id);
        // Done after creation because it measures with the font the label holds, which
        // createControl has just set.
        if (label)
            sizeToText(label, row, at.dpi, at.extraWidth);
        return label;
    }
    case form1::Kind::Button:
        // Never the default button: Enter runs nothing.
        return createControl(at, row, L"BUTTON", caption.c_str(), WS_TABSTOP | BS_PUSHBUTTON, id);
    }
    // Reached only by a kind outside the cases above; the caller takes null as a failure.
    return nullptr;
}

// The font goes first because sizeToText asks the control for it. The row's full size is set next,
// and a label that sizes to its text is then fitted from there.
void placeControl(HWND control, const form1::Row& row, UINT dpi, int extraWidth,
                  const Fonts& fonts) {
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(fonts[row.font]), FALSE);
    const form1::PixelBounds place = bounds(row, dpi, extraWidth);
    SetWindowPos(control, nullptr, place.left, place.top, place.width, place.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    sizeToText(control, row, dpi, extraWidth);
}

// Uses the screen's DC, since the window's extra width is worked out before the window exists.
// DT_CALCRECT draws nothing and only stretches the rectangle, whose left is 0, so its right edge
// is the width.
int textWidth(HFONT font, std::u16string_view text) {
    HDC dc = GetDC(nullptr);
    const HGDIOBJ previous = SelectObject(dc, font);
    const std::wstring units = wide(text);
    RECT extent{0, 0, 0, 0};
    DrawTextW(dc, units.c_str(), static_cast<int>(units.size()), &extent,
              DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    // The DC gets its earlier font back before release; a font still selected into a DC cannot be
    // deleted properly.
    SelectObject(dc, previous);
    ReleaseDC(nullptr, dc);
    return extent.right;
}

void sizeToText(HWND label, const form1::Row& row, UINT dpi, int extraWidth) {
    if (!row.sizesToText)
        return;
    const std::wstring text = textOf(label);
    // An empty text would measure no width, so the label is left at the size it has.
    if (text.empty())
        return;
    HDC dc = GetDC(label);
    const HGDIOBJ previous =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)));
    RECT extent{0, 0, 0, 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &extent,
              DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, previous);
    ReleaseDC(label, dc);
    // The corner is taken from the row, not from where the label is now, so repeated calls do not
    // shift it.
    const form1::PixelBounds corner = bounds(row, dpi, extraWidth);
    SetWindowPos(label, nullptr, corner.left, corner.top, extent.right, extent.bottom,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace tarnwick
