// The entry box's key map from a table: which keyboard message types which
// code, and what the entry filter then makes of it.
#include "sin_check.h"
#include "typed_key.h"

#include <cstdio>
#include <optional>

namespace {

// Kept in int and unlike any code in the table, negative ones included, so an empty result can't
// pass for a typed character.
constexpr int kNothing = -1000; // the message types no character

// Expected values for one message. A filtered value of 0 means the filter ran and rejected the
// code, while kNothing means there was no code to filter.
struct Case {
    const char* name;
    tarnwick::KeyMessage key;
    // Codes are signed 16-bit values, so units from 0x8000 up turn negative: 0xFF11 is 65297, and
    // 65297 - 65536 = -239.
    int typed;    // the code, or kNothing
    int filtered; // what the filter leaves of it (0: swallowed)
};

constexpr bool kCtrl = true;
constexpr bool kAlt = true;

// Ctrl with a letter gives the letter's place in the alphabet: 'V' is 86, and 86 - 64 = 22. Ctrl+H
// and Ctrl+M thus give 8 and 13, the codes of Backspace and Return, and the filter keeps them.
const Case kCases[] = {
    {"digit", {WM_CHAR, '7', false, false}, '7', '7'},
    {"letter", {WM_CHAR, 'a', false, false}, 'a', 0},
    {"space", {WM_CHAR, ' ', false, false}, ' ', 0},
    {"minus", {WM_CHAR, '-', false, false}, '-', 0},
    {"Backspace", {WM_CHAR, 8, false, false}, 8, 8},
    {"Return", {WM_CHAR, 13, false, false}, 13, 13},
    {"Escape", {WM_CHAR, 27, false, false}, 27, 0},
    {"a composed e acute", {WM_CHAR, 0xE9, false, false}, 0xE9, 0},
    {"a fullwidth digit", {WM_CHAR, 0xFF11, false, false}, -239, 0},
    {"a high surrogate", {WM_CHAR, 0xD83D, false, false}, -10179, 0},
    {"Ctrl+V at its key", {WM_KEYDOWN, 'V', kCtrl, false}, 22, 0},
    {"Ctrl+A at its key", {WM_KEYDOWN, 'A', kCtrl, false}, 1, 0},
    {"Ctrl+Z at its key", {WM_KEYDOWN, 'Z', kCtrl, false}, 26, 0},
    {"Ctrl+H at its key: a backspace", {WM_KEYDOWN, 'H', kCtrl, false}, 8, 8},
    {"Ctrl+M at its key: a carriage return", {WM_KEYDOWN, 'M', kCtrl, false}, 13, 13},
    {"AltGr (Ctrl+Alt) with a letter", {WM_KEYDOWN, 'Q', kCtrl, kAlt}, kNothing, kNothing},
    {"a letter's key without Ctrl", {WM_KEYDOWN, 'V', false, false}, kNothing, kNothing},
    {"Ctrl with a digit's key", {WM_KEYDOWN, '5', kCtrl, false}, kNothing, kNothing},
    {"Delete", {WM_KEYDOWN, VK_DELETE, false, false}, kNothing, kNothing},
    {"Shift+Insert", {WM_KEYDOWN, VK_INSERT, false, false}, kNothing, kNothing},
    {"Home", {WM_KEYDOWN, VK_HOME, false, false}, kNothing, kNothing},
    {"a key's release", {WM_KEYUP, 'V', kCtrl, false}, kNothing, kNothing},
    {"WM_PASTE", {WM_PASTE, 0, false, false}, kNothing, kNothing},
};

} // namespace

int wmain() {
    // All of what it says, even if the process dies.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    int failures = 0;
    for (const Case& c : kCases) {
        const std::optional<std::int16_t> typed = tarnwick::typedCharacterCode(c.key);
        int filtered = kNothing;
        // FilterKey changes its argument in place, so it works on a copy and the typed code stays
        // available for the comparison below.
        if (typed) {
            std::int16_t code = *typed;
            tarnwick::FilterKey(code);
            filtered = code;
        }
        const int got = typed ? *typed : kNothing;
        // Both stages must match, so a wrong code fails its row even when the filter would swallow
        // it anyway.
        const bool holds = got == c.typed && filtered == c.filtered;
        std::printf("%s %s: typed %d, kept %d (expected %d, %d)\n", holds ? "ok  " : "FAIL", c.name,
                    got, filtered, c.typed, c.filtered);
        failures += holds ? 0 : 1;
    }
    return failures == 0 ? 0 : 1;
}
