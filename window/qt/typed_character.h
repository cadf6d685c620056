// Which character, if any, a keystroke types: the code the entry filter sees.
#pragma once

#include <cstdint>
#include <optional>

class QKeyEvent;

namespace tarnwick {

// No value for keys that type nothing (arrows, Home, End, Delete, Insert,
// Tab, function keys, modifiers alone): they keep their editing effect.
std::optional<std::int16_t> typedCharacterCode(const QKeyEvent& event);

} // namespace tarnwick
