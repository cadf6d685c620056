/*
 * Reduces a text typed at once to its ASCII digits, in order: "1a-2" gives "12".
 */
#include "typed_input.h"

namespace tarnwick {

EntryText filterTypedText(std::u16string_view text) {
    EntryText kept;
    for (const char16_t unit : text) {
        std::int16_t keyCode = keyCodeOf(unit);
        FilterKey(keyCode);
        // FilterKey lets backspace and carriage return through, so they are dropped here.
        if (keyCode != 0 && keyCode != kBackspaceCode && keyCode != kCarriageReturnCode)
            kept.push_back(unit);
    }
    return kept;
}

} // namespace tarnwick
