// The window's controls: made and placed from their rows of the geometry
// table, in the table's fonts, on the window's fixed backgrounds.
#pragma once

#include "form1_design.h"
#include "texts.h"

#include <windows.h>

#include <array>
#include <string_view>

namespace tarnwick {

// The table's fonts at one DPI, made and deleted together.
class Fonts {
public:
    Fonts() = default;
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // Makes them all anew at the DPI. False when one cannot be made; the old
    // ones then stay.
    bool make(UINT dpi);
    HFONT operator[](form1::Font kind) const { return fonts_[static_cast<std::size_t>(kind)]; }

private:
    std::array<HFONT, form1::kFontCount> fonts_{};
};

// The fixed backgrounds, each with a text colour that reads on it. In high
// contrast the system's own colours hold for both.
class Colours {
public:
    Colours() = default;
    ~Colours();
    Colours(const Colours&) = delete;
    Colours& operator=(const Colours&) = delete;

    bool make();
    // Reads the high-contrast setting; again after the settings change.
    void readSettings();
    // Sets the text and background colours of a control about to draw, and
    // gives the brush its background is filled with.
    HBRUSH colourControl(HDC dc, bool entryBox) const;
    HBRUSH formBrush() const;

private:
    HBRUSH formBrush_ = nullptr;
    HBRUSH entryBrush_ = nullptr;
    bool highContrast_ = false;
};

// The window the controls go into, its DPI, how much wider than the table
// its language makes it (form1::extraWidth), the table's fonts at that DPI,
// and the language of the captions.
struct Placing {
    HWND form;
    HINSTANCE instance;
    UINT dpi;
    int extraWidth;
    const Fonts& fonts;
    const texts::Texts& language;
};

// Each control is made, of its row's kind and with its row's caption, where
// its row puts it at the window's DPI, in its font, so that nothing is moved
// or measured twice before the window first shows. Null when the control
// cannot be made.
HWND makeControl(const Placing& at, const form1::Row& row, int id);

// Puts a control where its row says at the DPI, in its font at that DPI.
void placeControl(HWND control, const form1::Row& row, UINT dpi, int extraWidth,
                  const Fonts& fonts);

// The width a one-line text takes in a font, in pixels.
int textWidth(HFONT font, std::u16string_view text);

// A label whose row says so sizes itself to its one-line caption, left and top
// fixed; an empty one keeps its row's size.
void sizeToText(HWND label, const form1::Row& row, UINT dpi, int extraWidth);

} // namespace tarnwick
