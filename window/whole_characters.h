// Keeps the entry box from holding half a character, in every edition.
#pragma once

#include <cstddef>
#include <string>

namespace tarnwick::form1 {

// The box's length limit counts UTF-16 units, so a paste cut at the limit can
// end in the first half of a surrogate pair, and a pasted text can hold lone
// halves. This drops every unpaired surrogate: the cut then falls before the
// character that did not fit. A caret past a dropped unit moves back with it.
// True when anything was dropped.
template <typename Unit>
bool dropUnpairedSurrogates(std::basic_string<Unit>& text, std::size_t& caret) {
    static_assert(sizeof(Unit) == sizeof(char16_t), "UTF-16 code units");
    auto isHigh = [](Unit unit) {
        const auto value = static_cast<char16_t>(unit);
        return value >= 0xD800 && value <= 0xDBFF;
    };
    auto isLow = [](Unit unit) {
        const auto value = static_cast<char16_t>(unit);
        return value >= 0xDC00 && value <= 0xDFFF;
    };
    bool dropped = false;
    for (std::size_t i = 0; i < text.size();) {
        if (isHigh(text[i]) && i + 1 < text.size() && isLow(text[i + 1])) {
            i += 2;
        } else if (isHigh(text[i]) || isLow(text[i])) {
            text.erase(i, 1);
            if (caret > i)
                --caret;
            dropped = true;
        } else {
            ++i;
        }
    }
    return dropped;
}

} // namespace tarnwick::form1
