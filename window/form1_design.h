// How the main window looks, in every edition: where each control stands, in
// twips (1/1440 inch) from the top-left corner of the client area, its font,
// the window's fixed texts and its colours. No toolkit here: each edition's
// binding turns these into its own controls.
#pragma once

#include "build_settings.h"
#include "sin_check.h"
#include "texts.h"

#include <algorithm>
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

// What a control shows at start, from the window's fixed texts below.
enum class Caption { None, Prompt, Check, Clear, WebAddress, Version };

// Where a control keeps to when a language's texts need a wider window than
// the table's (see extraWidth): the left edge, or the right one, or midway.
enum class Anchor { Left, Centre, Right };

// One control's row of the geometry table.
struct Row {
    std::string_view name;
    Kind kind{}; // set by ControlRow
    int left;
    int top;
    int width;
    int height;
    Font font;
    Caption caption = Caption::None;
    // A label that sizes itself to its one-line caption keeps only its corner.
    bool sizesToText = false;
    bool centred = false;
    // The control this label names, for screen readers (its buddy).
    std::string_view names = {};
    Anchor anchor = Anchor::Left;
};

// The kind is part of the row's type too, so that code made for one kind of
// control takes only rows of that kind.
template <Kind kindOfRow> struct ControlRow : Row {
    explicit constexpr ControlRow(Row row)
        : Row(row) {
        kind = kindOfRow;
    }
};

// The controls keep the window's established names: Text1 the entry box,
// Label1 the result line (the verdict sentence), Label2 the prompt, Command1
// Check, Command2 Clear, Label3 the maker's web address, Label4 the version.
inline constexpr ControlRow<Kind::TextBox> Text1{{.name = "Text1",
                                                  .left = 840,
                                                  .top = 960,
                                                  .width = 2295,
                                                  .height = 615,
                                                  .font = Font::Regular15}};
inline constexpr ControlRow<Kind::Label> Label1{{.name = "Label1",
                                                 .left = 960,
                                                 .top = 3120,
                                                 .width = 90,
                                                 .height = 435,
                                                 .font = Font::Regular18,
                                                 .sizesToText = true}};
inline constexpr ControlRow<Kind::Label> Label2{{.name = "Label2",
                                                 .left = 840,
                                                 .top = 240,
                                                 .width = 2250,
                                                 .height = 375,
                                                 .font = Font::Regular15,
                                                 .caption = Caption::Prompt,
                                                 .sizesToText = true,
                                                 .names = "Text1"}};
inline constexpr ControlRow<Kind::Button> Command1{{.name = "Command1",
                                                    .left = 3480,
                                                    .top = 960,
                                                    .width = 1695,
                                                    .height = 615,
                                                    .font = Font::Bold15,
                                                    .caption = Caption::Check,
                                                    .anchor = Anchor::Right}};
inline constexpr ControlRow<Kind::Button> Command2{{.name = "Command2",
                                                    .left = 3480,
                                                    .top = 1800,
                                                    .width = 1695,
                                                    .height = 615,
                                                    .font = Font::Bold15,
                                                    .caption = Caption::Clear,
                                                    .anchor = Anchor::Right}};
inline constexpr ControlRow<Kind::Label> Label3{{.name = "Label3",
                                                 .left = 2400,
                                                 .top = 3960,
                                                 .width = 1095,
                                                 .height = 195,
                                                 .font = Font::ToolkitDefault,
                                                 .caption = Caption::WebAddress,
                                                 .sizesToText = true,
                                                 .centred = true,
                                                 .anchor = Anchor::Centre}};
inline constexpr ControlRow<Kind::Label> Label4{{.name = "Label4",
                                                 .left = 5760,
                                                 .top = 4200,
                                                 .width = 615,
                                                 .height = 255,
                                                 .font = Font::ToolkitDefault,
                                                 .caption = Caption::Version,
                                                 .anchor = Anchor::Right}};

// Every control of the window, in the order they are made: the prompt just
// before the box it names, for screen readers, then the rest in tab order.
// Each edition makes its controls, and each test finds them, from this list.
inline constexpr std::array<const Row*, 7> kControlRows{&Label2,   &Text1,  &Label1, &Command1,
                                                        &Command2, &Label3, &Label4};

// Windows' screen readers name a box by the label made just before it, the
// web page's by the label's "for": either way, a label that names a control
// stands just before it in the list.
constexpr bool labelsPrecedeWhatTheyName() {
    for (std::size_t at = 0; at < kControlRows.size(); ++at)
        if (!kControlRows[at]->names.empty() &&
            (at + 1 == kControlRows.size() ||
             kControlRows[at + 1]->name != kControlRows[at]->names))
            return false;
    return true;
}
static_assert(labelsPrecedeWhatTheyName(), "a label that names a control must come just before it");

// A control's place in the list.
constexpr std::size_t indexOf(const Row& row) {
    std::size_t at = 0;
    while (at < kControlRows.size() && kControlRows[at] != &row)
        ++at;
    return at;
}

inline constexpr int kClientWidth = 6330;
inline constexpr int kClientHeight = 4500;

// A control's place, or the client area's, in pixels at a DPI.
struct PixelBounds {
    int left;
    int top;
    int width;
    int height;
};

// The table's places at a DPI, in a window wider by extraWidth pixels (see
// below): each control keeps to its anchor.
constexpr PixelBounds pixelBounds(const Row& row, int dpi, int extraWidth = 0) {
    const int shift = row.anchor == Anchor::Right    ? extraWidth
                      : row.anchor == Anchor::Centre ? extraWidth / 2
                                                     : 0;
    return {twipsToPixels(row.left, dpi) + shift, twipsToPixels(row.top, dpi),
            twipsToPixels(row.width, dpi), twipsToPixels(row.height, dpi)};
}

constexpr PixelBounds clientBounds(int dpi, int extraWidth = 0) {
    return {0, 0, twipsToPixels(kClientWidth, dpi) + extraWidth, twipsToPixels(kClientHeight, dpi)};
}

// The window's fixed texts in English, the program's own language. Every
// language's are in the table of texts.
inline constexpr std::u16string_view kFormCaption = texts::kEnglish.caption;
inline constexpr std::u16string_view kPromptText = texts::kEnglish.prompt;
inline constexpr std::u16string_view kCheckCaption = texts::kEnglish.check;
inline constexpr std::u16string_view kClearCaption = texts::kEnglish.clear;
// The country whose languages the texts are in: a language's tag for the
// page and the accessibility layers is its code and this ("fr-CA").
inline constexpr char kRegion[] = "CA";
// The window's own version label, one step ahead of the file and package
// version, which CMake keeps.
inline constexpr std::u16string_view kVersionText = u"1.01";

// A caption's name, which is its text's in the table of texts where it has
// one (the page looks each caption up by it), and its text in a language.
struct CaptionText {
    std::string_view name;
    std::u16string_view text;
};

constexpr CaptionText captionOf(Caption caption, const texts::Texts& language = texts::kEnglish) {
    switch (caption) {
    case Caption::Prompt:
        return {"prompt", language.prompt};
    case Caption::Check:
        return {"check", language.check};
    case Caption::Clear:
        return {"clear", language.clear};
    case Caption::WebAddress:
        return {"webAddress", kMakerWebAddressText}; // a setting of the build
    case Caption::Version:
        return {"version", kVersionText};
    case Caption::None:
        break;
    }
    return {};
}

constexpr std::u16string_view captionText(Caption caption,
                                          const texts::Texts& language = texts::kEnglish) {
    return captionOf(caption, language).text;
}

// Every edition, and the page by the caption's name, shows what captionOf
// gives: a caption missing there would show nothing.
constexpr bool everyCaptionHasItsCase() {
    for (const Row* row : kControlRows)
        if (row->caption != Caption::None && captionOf(row->caption).name.empty())
            return false;
    return true;
}
static_assert(everyCaptionHasItsCase(),
              "a control's caption needs its case in captionOf, in window/form1_design.h");

// The widest entry a verdict is measured with: nine of the widest digit.
inline constexpr std::u16string_view kFullEntry = u"000000000";

// Every text a label that sizes itself to its text shows in a language: its
// caption, or for the result line each verdict on a full entry.
inline std::array<std::u16string, 2> textsToFit(const Row& row, const texts::Texts& language) {
    if (&row == &Label1)
        return {VerdictSentence(kFullEntry, Verdict::Valid, language),
                VerdictSentence(kFullEntry, Verdict::Invalid, language)};
    return {std::u16string(captionText(row.caption, language)), {}};
}

// How far right, in pixels at a DPI, the texts of the labels that size
// themselves reach in a language. measure(row, text) is the width, in
// pixels, a text takes in the row's control as the edition draws it there.
template <typename Measure>
int labelsReach(const texts::Texts& language, int dpi, const Measure& measure) {
    int furthest = 0;
    for (const Row* row : kControlRows)
        if (row->kind == Kind::Label && row->sizesToText)
            for (const std::u16string& text : textsToFit(*row, language))
                furthest = std::max(furthest, pixelBounds(*row, dpi).left + measure(*row, text));
    return furthest;
}

// How far inside the right-hand edge the widest English verdict ends in the
// face the layout was drawn for (Arial's widths): the least room the page
// leaves after any text when it grows for the person's settings.
inline constexpr int kTextMargin = 210;

// How much wider than the table the window must be for every text to end at
// least kTextMargin inside its right-hand edge: each sized label's texts and
// each button's caption, measured as for labelsReach. Widening moves a
// control that keeps to the left edge not at all, one midway by half as
// much, and one at the right edge with it, whose text no widening brings
// further inside: for that one the window needs none.
template <typename Measure>
int widthForTexts(const texts::Texts& language, int dpi, const Measure& measure) {
    const int room = clientBounds(dpi).width - twipsToPixels(kTextMargin, dpi);
    int extra = 0;
    const auto fit = [&](const Row& row, std::u16string_view text) {
        const int over = pixelBounds(row, dpi).left + measure(row, text) - room;
        const int gained = row.anchor == Anchor::Left ? 1 : row.anchor == Anchor::Centre ? 2 : 0;
        if (over > 0 && gained > 0)
            extra = std::max(extra, over * gained);
    };
    for (const Row* row : kControlRows)
        if (row->kind == Kind::Label && row->sizesToText)
            for (const std::u16string& text : textsToFit(*row, language))
                fit(*row, text);
        else if (row->kind == Kind::Button)
            fit(*row, captionText(row->caption, language));
    return extra;
}

// How much wider than the table a language's window is, in pixels at a DPI:
// as much as its texts reach further right than the English ones do, so that
// they end at least as far inside the right-hand edge. The English window is
// the table's.
template <typename Measure>
int extraWidth(const texts::Texts& language, int dpi, const Measure& measure) {
    if (&language == &texts::kEnglish)
        return 0;
    const int further =
        labelsReach(language, dpi, measure) - labelsReach(texts::kEnglish, dpi, measure);
    // A pixel more: smoothing may draw a glyph's edge a pixel past its
    // measured ink, in one language and not the other.
    return further > 0 ? further + 1 : 0;
}

// The face the layout was drawn for. It is a bitmap face without the table's
// sizes; its scalable successor, which Windows has, draws them in its widths.
inline constexpr std::u16string_view kFontFace = u"MS Sans Serif";
inline constexpr std::u16string_view kScalableFontFace = u"Microsoft Sans Serif";
// Where neither is installed: faces of Arial's widths, which the layout was
// drawn in, then Arial itself.
inline constexpr std::array<std::u16string_view, 3> kFallbackFontFaces{u"Liberation Sans", u"Arimo",
                                                                       u"Arial"};
// The toolkit's default size where an edition sets one itself (the page):
// the size of Windows' message font at 96 dots per inch.
inline constexpr int kToolkitPointSize = 8;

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
