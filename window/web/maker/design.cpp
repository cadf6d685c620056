// The window's design as JSON, for the build's page maker: the geometry at 96
// dots per inch (a CSS pixel), the fonts, texts and colours, all from the
// shared design, so that the page writes none of them itself. Built into a
// module of its own that only the build runs.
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

class Json {
public:
    Json& raw(std::string_view text) {
        out_.append(text);
        return *this;
    }
    Json& number(int value) { return raw(std::to_string(value)); }
    Json& boolean(bool value) { return raw(value ? "true" : "false"); }
    Json& text(std::u16string_view units) { return raw(jsonString(units)); }
    Json& text(std::string_view bytes) {
        std::u16string units(bytes.begin(), bytes.end()); // ASCII settings
        return text(units);
    }
    Json& key(std::string_view name) { return text(name).raw(":"); }
    const char* data() const { return out_.c_str(); }

private:
    std::string out_;
};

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

void bounds(Json& json, const PixelBounds& pixels) {
    json.key("left").number(pixels.left).raw(",").key("top").number(pixels.top);
    json.raw(",").key("width").number(pixels.width).raw(",").key("height").number(pixels.height);
}

const char* captionName(Caption caption) {
    switch (caption) {
    case Caption::Prompt:
        return "prompt";
    case Caption::Check:
        return "check";
    case Caption::Clear:
        return "clear";
    case Caption::WebAddress:
        return "webAddress";
    case Caption::Version:
        return "version";
    case Caption::None:
        break;
    }
    return "";
}

// A control's row, its caption named by its key among the texts.
void control(Json& json, const Row& row) {
    json.key(row.name).raw("{").key("kind").text(std::string_view(kindName(row.kind))).raw(",");
    bounds(json, pixelBounds(row, kCssDpi));
    json.raw(",").key("toolkitFont").boolean(row.font == Font::ToolkitDefault);
    json.raw(",").key("pointSize").number(pointSize(row.font));
    json.raw(",").key("bold").boolean(isBold(row.font));
    json.raw(",").key("caption").text(std::string_view(captionName(row.caption)));
    json.raw(",").key("centred").boolean(row.centred);
    json.raw(",").key("names").text(row.names);
    json.raw(",").key("anchor").text(std::string_view(anchorName(row.anchor)));
    json.raw(",").key("sizesToText").boolean(row.sizesToText).raw("}");
}

void colour(Json& json, std::string_view name, Rgb rgb) {
    json.key(name).raw("[").number(rgb.red).raw(",").number(rgb.green).raw(",");
    json.number(rgb.blue).raw("]");
}

} // namespace
} // namespace tarnwick::form1

extern "C" __attribute__((export_name("design"))) const char* design() {
    using namespace tarnwick::form1;
    static Json json;
    json.raw("{").key("client").raw("{");
    bounds(json, clientBounds(kCssDpi));
    // In the list's order, which is the page's order too.
    json.raw("},").key("controls").raw("{");
    for (const Row* row : kControlRows) {
        control(json, *row);
        if (row != kControlRows.back())
            json.raw(",");
    }
    json.raw("},").key("entryLength").number(static_cast<int>(tarnwick::kEntryLength));
    // Each language's texts of the window, English first; the page is written
    // in English and shows another language's where the browser asks for it.
    json.raw(",").key("languages").raw("[");
    for (const tarnwick::texts::Texts& language : tarnwick::texts::kLanguages) {
        json.raw(&language == &tarnwick::texts::kEnglish ? "{" : ",{");
        json.key("code").text(language.language).raw(",");
        json.key("caption").text(language.caption).raw(",");
        json.key("prompt").text(language.prompt).raw(",");
        json.key("check").text(language.check).raw(",");
        json.key("clear").text(language.clear).raw("}");
    }
    json.raw("],").key("region").text(std::string_view(kRegion));
    json.raw(",").key("texts").raw("{");
    json.key("caption").text(kFormCaption).raw(",");
    json.key("prompt").text(kPromptText).raw(",");
    json.key("check").text(kCheckCaption).raw(",");
    json.key("clear").text(kClearCaption).raw(",");
    json.key("version").text(kVersionText).raw(",");
    json.key("webAddress").text(std::string_view(tarnwick::kMakerWebAddress)).raw(",");
    json.key("productName").text(std::string_view(tarnwick::kProductName)).raw(",");
    json.key("productVersion").text(std::string_view(tarnwick::kProductVersion)).raw(",");
    json.key("fontFace").text(kFontFace).raw(",");
    json.key("scalableFontFace").text(kScalableFontFace).raw("},");
    json.key("fallbackFontFaces").raw("[");
    for (const std::u16string_view face : kFallbackFontFaces)
        json.text(face).raw(face == kFallbackFontFaces.back() ? "]," : ",");
    json.key("toolkitPointSize").number(kToolkitPointSize).raw(",").key("colours").raw("{");
    colour(json, "form", kFormBackground);
    json.raw(",");
    colour(json, "entry", kEntryBackground);
    json.raw("}}");
    return json.data();
}
