// Which character, if any, a keyboard message types: the code the entry
// filter sees.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>

namespace tarnwick {

struct KeyMessage {
    UINT message;
    WPARAM wParam;
    bool controlDown;
    bool altDown;
};

// Every WM_CHAR types its 16-bit code, composed characters included. Ctrl
// with a letter (and without Alt, which with Ctrl is AltGr) types a control
// character, 1 to 26, already at its WM_KEYDOWN: the box must not act on the
// key itself either. No value for every other message: it keeps its effect.
std::optional<std::int16_t> typedCharacterCode(const KeyMessage& key);

} // namespace tarnwick
