// The form's first layout in a web page: its language, from the browser's
// list, and its width for that language's texts in the page's fonts. A
// module of its own, small enough to be made before the page is first drawn;
// the core module, with the Check command and the entry filter, is made
// meanwhile, away from the page's thread.
#include "form1_design.h"
#include "language_choice.h"
#include "page_exports.h"

#include <algorithm>
#include <cstddef>
#include <span>
#include <string_view>

extern "C" {
// How wide a text is in the font of the control the list of controls has at
// `row`, in CSS pixels of the page's own size (at the design's 96 dots per inch).
TARNWICK_IMPORT(textWidth)
int pageTextWidth(std::size_t row, const char16_t* units, std::size_t length);
}

namespace {
const tarnwick::texts::Texts* language = &tarnwick::texts::kEnglish;
} // namespace

// The page's language, from the browser's list of languages: the first
// `length` units of the text buffer, one language a line. Returns its place
// in the table of texts, which the page's texts follow.
TARNWICK_EXPORT(chooseLanguage) std::size_t chooseLanguage(std::size_t length) {
    using tarnwick::page::kTextCapacity;
    const std::u16string_view list(tarnwick::page::textBuffer, std::min(length, kTextCapacity));
    std::u16string_view entries[kTextCapacity];
    std::size_t count = 0;
    for (std::size_t at = 0; at <= list.size() && count < kTextCapacity;) {
        const std::size_t end = std::min(list.find(u'\n', at), list.size());
        entries[count++] = list.substr(at, end - at);
        at = end + 1;
    }
    const tarnwick::texts::Texts& chosen =
        tarnwick::languageFor(std::span<const std::u16string_view>(entries, count));
    language = &chosen;
    return static_cast<std::size_t>(&chosen - tarnwick::texts::kLanguages.data());
}

// How much wider than the design the form is, in CSS pixels, measured by the
// page in its fonts: as much as the page's language needs beside English, as
// on the desktop, and then as much as the person's settings (a larger face,
// wider spacing) need for every text to fit.
TARNWICK_EXPORT(extraWidth) int extraWidth() {
    constexpr int kCssDpi = 96;
    const auto measure = [](const tarnwick::form1::Row& row, std::u16string_view text) {
        return pageTextWidth(tarnwick::form1::indexOf(row), text.data(), text.size());
    };
    return std::max(tarnwick::form1::extraWidth(*language, kCssDpi, measure),
                    tarnwick::form1::widthForTexts(*language, kCssDpi, measure));
}
