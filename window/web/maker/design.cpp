// The window's design as JSON, for the build's page maker: the geometry at 96
// dots per inch (a CSS pixel), the fonts, texts and colours, all from the
// shared design, so that the page writes none of them itself. Built into a
// module of its own that only the build runs, and natively for the tests of
// the desktop edition, which walk its list of controls.
#include "build_settings.h"
#include "form1_design.h"
#include "json_text.h"
#include "sin_check.h"
#include "texts.h"

#include <string>
#include <string_view>

namespace tarnwick::form1 {
namespace {

// A CSS pixel is 1/96 inch.
constexpr int kCssDpi = 96;

const char* kindName(Kind kind) {
    switch (kind) {
    case Kind::TextBox:
        return "TextBox";
    case Kind::Label:
        return "Label";
    case Kind::Button:
        return "Button";
    }
    return "";
}

const char* anchorName(Anchor anchor) {
    switch (anchor) {
    case Anchor::Left:
        return "left";
    case Anchor::Centre:
        return "centre";
    case Anchor::Right:
        return "right";
    }
    return "";
}

void bounds(JsonWriter& json, const PixelBounds& pixels) {
    json.key("left").value(pixels.left).key("top").value(pixels.top);
    json.key("width").value(pixels.width).key("height").value(pixels.height);
}

// A control's row, its caption named by its key among the texts.
void control(JsonWriter& json, const Row& row) {
    json.key(row.name).beginObject().key("kind").value(kindName(row.kind));
    bounds(json, pixelBounds(row, kCssDpi));
    json.key("toolkitFont").value(row.font == Font::ToolkitDefault);
    json.key("pointSize").value(pointSize(row.font));
    json.key("bold").value(isBold(row.font));
    json.key("caption").value(captionOf(row.caption).name);
    json.key("centred").value(row.centred);
    json.key("names").value(row.names);
    json.key("anchor").value(anchorName(row.anchor));
    json.key("sizesToText").value(row.sizesToText).endObject();
}

// A language's texts of the window, by name: its title and each control's
// caption, in the list's order.
void windowTexts(JsonWriter& json, const texts::Texts& language) {
    json.key("caption").value(language.caption);
    for (const Row* row : kControlRows)
        if (row->caption != Caption::None) {
            const CaptionText caption = captionOf(row->caption, language);
            json.key(caption.name).value(caption.text);
        }
}

void colour(JsonWriter& json, std::string_view name, Rgb rgb) {
    json.key(name).beginArray().value(rgb.red).value(rgb.green).value(rgb.blue).endArray();
}

} // namespace
} // namespace tarnwick::form1

#if defined(__wasm__)
#define TARNWICK_DESIGN_EXPORT __attribute__((export_name("design")))
#else
#define TARNWICK_DESIGN_EXPORT
#endif

extern "C" TARNWICK_DESIGN_EXPORT const char* design() {
    using namespace tarnwick::form1;
    static tarnwick::JsonWriter json;
    json.beginObject().key("client").beginObject();
    bounds(json, clientBounds(kCssDpi));
    // In the list's order, which is the page's order too.
    json.endObject().key("controls").beginObject();
    for (const Row* row : kControlRows)
        control(json, *row);
    json.endObject().key("resultLine").value(Label1.name);
    json.key("entryLength").value(static_cast<int>(tarnwick::kEntryLength));
    // Each language's texts of the window, English first; the page is written
    // in English and shows another language's where the browser asks for it.
    json.key("languages").beginArray();
    for (const tarnwick::texts::Texts& language : tarnwick::texts::kLanguages) {
        json.beginObject().key("code").value(language.language).key("texts").beginObject();
        windowTexts(json, language);
        json.endObject().endObject();
    }
    json.endArray().key("region").value(std::string_view(kRegion));
    // The page's own texts: the window's in English, and the build's settings.
    json.key("texts").beginObject();
    windowTexts(json, tarnwick::texts::kEnglish);
    json.key("productName").value(tarnwick::kProductName);
    json.key("productVersion").value(tarnwick::kProductVersion);
    json.key("fontFace").value(kFontFace);
    json.key("scalableFontFace").value(kScalableFontFace).endObject();
    json.key("fallbackFontFaces").beginArray();
    for (const std::u16string_view face : kFallbackFontFaces)
        json.value(face);
    json.endArray().key("toolkitPointSize").value(kToolkitPointSize).key("colours").beginObject();
    colour(json, "form", kFormBackground);
    colour(json, "entry", kEntryBackground);
    json.endObject().endObject();
    return json.text().c_str();
}
