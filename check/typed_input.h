// What typing hands the entry filter, the same in every edition: the key code
// a typed unit or a control key stands for, and which part of a text typed
// at once (an input method's, a dead key's, a Compose sequence's) the entry
// box takes.
#pragma once

#include "sin_check.h"

#include <cstdint>
#include <string_view>

namespace tarnwick {

// The control characters that keys type besides Ctrl with a letter.
inline constexpr std::int16_t kEscapeCode = 27;

// A typed UTF-16 unit as its signed 16-bit key code: a unit past 0x7fff (a
// surrogate, say) reads as negative, which the filter turns into 0.
constexpr std::int16_t keyCodeOf(char16_t unit) {
    return static_cast<std::int16_t>(unit);
}

// Ctrl with a letter types a control character: 1 for A to 26 for Z, in
// either case. 0 for anything else.
constexpr std::int16_t controlLetterCode(char16_t letter) {
    if (letter >= u'a' && letter <= u'z')
        return static_cast<std::int16_t>(letter - u'a' + 1);
    if (letter >= u'A' && letter <= u'Z')
        return static_cast<std::int16_t>(letter - u'A' + 1);
    return 0;
}

// What of a text typed at once the box takes: each unit as if typed one by
// one through FilterKey; a backspace or carriage return among them adds
// nothing to a single-line box.
EntryText filterTypedText(std::u16string_view text);

} // namespace tarnwick
