// How the main window looks, in every edition: where each control stands, in
// twips (1/1440 inch) from the top-left corner of the client area, its font,
// the window's fixed texts and its colours. No toolkit here: each edition's
// binding turns these into its own controls.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tarnwick::form1 {

inline constexpr int kTwipsPerInch = 1440;

// Point-sized fonts grow with the surface's logical DPI; converting twips with
// the same DPI keeps the geometry in step with them. 15 twips a pixel at 96.
constexpr int twipsToPixels(int twips, int dotsPerInch) {
    return (twips * dotsPerInch + kTwipsPerInch / 2) / kTwipsPerInch;
}

enum class Font { ToolkitDefault, Regular15, Regular18, Bold15 };
inline constexpr std::size_t kFontCount = 4;

constexpr int pointSize(Font font) {
    return font == Font::Regular18 ? 18 : 15;
}
constexpr bool isBold(Font font) {
    return font == Font::Bold15;
}

enum class Kind { TextBox, Label, Button };

// One control's row of the geometry table.
struct Row {
    std::string_view name;
    int left;
    int top;
    int width;
    int height;
    Font font;
    // A label that sizes itself to its one-line caption keeps only its corner.
    bool sizesToText = false;
};

// The kind is part of the row's type, so a control can only be made from a
// row of its own kind, and each control takes its row by name, never by
// looking it up.
template <Kind kind> struct ControlRow : Row {};

inline constexpr ControlRow<Kind::TextBox> Text1{"Text1", 840, 960, 2295, 615, Font::Regular15};
inline constexpr ControlRow<Kind::Label> Label1{"Label1",        960, 3120, 90, 435,
                                                Font::Regular18, true};
inline constexpr ControlRow<Kind::Label> Label2{"Label2",        840, 240, 2250, 375,
                                                Font::Regular15, true};
inline constexpr ControlRow<Kind::Button> Command1{"Command1", 3480, 960, 1695, 615, Font::Bold15};
inline constexpr ControlRow<Kind::Button> Command2{"Command2", 3480, 1800, 1695, 615, Font::Bold15};
inline constexpr ControlRow<Kind::Label> Label3{
    "Label3", 2400, 3960, 1095, 195, Font::ToolkitDefault, true};
inline constexpr ControlRow<Kind::Label> Label4{"Label4", 5760, 4200,
                                                615,      255,  Font::ToolkitDefault};

// Every control of the window, in the order they are made: the prompt just
// before the box it names, for screen readers, then the rest in tab order.
inline constexpr std::array<const Row*, 7> kControlRows{&Label2,   &Text1,  &Label1, &Command1,
                                                        &Command2, &Label3, &Label4};

inline constexpr int kClientWidth = 6330;
inline constexpr int kClientHeight = 4500;

// A control's place, or the client area's, in pixels at a DPI.
struct PixelBounds {
    int left;
    int top;
    int width;
    int height;
};

constexpr PixelBounds pixelBounds(const Row& row, int dpi) {
    return {twipsToPixels(row.left, dpi), twipsToPixels(row.top, dpi),
            twipsToPixels(row.width, dpi), twipsToPixels(row.height, dpi)};
}

constexpr PixelBounds clientBounds(int dpi) {
    return {0, 0, twipsToPixels(kClientWidth, dpi), twipsToPixels(kClientHeight, dpi)};
}

inline constexpr std::u16string_view kFormCaption = u"Tarnwick";
inline constexpr std::u16string_view kPromptText = u"Enter 9 digits SIN";
inline constexpr std::u16string_view kCheckCaption = u"Check";
inline constexpr std::u16string_view kClearCaption = u"Clear";
// The window's own version label: it has always read one step ahead of the
// file and package version, which CMake keeps.
inline constexpr std::u16string_view kVersionText = u"1.01";

// The face the layout was drawn for. It is a bitmap face without the table's
// sizes; its scalable successor, which Windows has, draws them in its widths.
inline constexpr std::u16string_view kFontFace = u"MS Sans Serif";
inline constexpr std::u16string_view kScalableFontFace = u"Microsoft Sans Serif";

struct Rgb {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
};

inline constexpr Rgb kFormBackground{217, 253, 208};
inline constexpr Rgb kEntryBackground{255, 255, 255};
// Carried by Command1; a standard push button shows neither.
inline constexpr Rgb kCheckButtonBackground{204, 251, 251};
inline constexpr Rgb kCheckButtonMask{204, 251, 251};

// The Check-button flag: a property of Command1 by this name, set to -1 (true)
// by every accepted Check; nothing reads it back.
inline constexpr char kCheckButtonFlagName[] = "CheckButtonFlag";
inline constexpr int kCheckButtonFlagSet = -1;

} // namespace tarnwick::form1
