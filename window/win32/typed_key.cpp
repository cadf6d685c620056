/*
 * Sorts messages by kind: characters convert directly, key presses only as Ctrl with a letter.
 */
#include "typed_key.h"

#include "typed_input.h"

namespace tarnwick {

std::optional<std::int16_t> typedCharacterCode(const KeyMessage& key) {
    switch (key.message) {
    case WM_CHAR:
        return keyCodeOf(static_cast<char16_t>(key.wParam));
    case WM_KEYDOWN:
        // Virtual-key codes of the letters are their capitals.
        if (key.controlDown && !key.altDown && key.wParam >= 'A' && key.wParam <= 'Z')
            return controlLetterCode(static_cast<char16_t>(key.wParam));
        // Other keys give none here: a character they type arrives as its own WM_CHAR.
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

} // namespace tarnwick
