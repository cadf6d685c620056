"""The keys a person types on other keyboard layouts, and what the entry box
keeps: one table for every edition's real-key test.

Each case is a layout (setxkbmap's arguments), the keys (xdotool's keysyms),
what the box keeps, and, where the keys make a desktop's input method compose
a character, that character, which the box must never keep. (A browser's own
input method may deliver the keys uncomposed; the box then keeps the digits
of what it delivered.)"""

from typing import NamedTuple


class Typing(NamedTuple):
    layout: str
    keys: list
    kept: str
    composes: str = ""


COMPOSE = "us -option compose:ralt"

TYPING = [
    Typing("us", ["1", "2", "a", "3", "minus", "4", "5", "space", "6", "period", "7", "plus"],
           "1234567"),
    Typing("us", ["1", "2", "Return", "Escape", "3"], "123"),
    # Ctrl+letter types a control code, which the box refuses: no select-all,
    # no undo; Ctrl+H is Backspace.
    Typing("us", ["1", "2", "3", "ctrl+a", "4"], "1234"),
    Typing("us", ["1", "2", "3", "ctrl+z", "ctrl+h"], "12"),
    Typing("de", ["dead_circumflex", "1"], "", composes="¹"),
    Typing("de", ["dead_circumflex", "space"], ""),
    Typing("de", ["dead_acute", "e", "dead_grave", "a"], ""),
    Typing("de", ["1", "2", "3"], "123"),
    Typing("fr", ["dead_diaeresis", "e"], ""),
    Typing("fr", ["dead_circumflex", "a"], ""),
    # AZERTY's digit row, shifted.
    Typing("fr", ["shift+ampersand", "shift+eacute", "shift+quotedbl"], "123"),
    Typing("fr", ["ampersand", "eacute"], ""),
    Typing(COMPOSE, ["Multi_key", "1", "2"], "", composes="½"),
    Typing(COMPOSE, ["Multi_key", "o", "c"], "", composes="©"),
    Typing(COMPOSE, ["Multi_key", "minus", "minus", "period"], "", composes="–"),
    Typing("us", ["Num_Lock", "KP_1", "KP_2", "KP_0", "Num_Lock"], "120"),
    # NumLock off: the keypad moves the cursor, here to the start.
    Typing("us", ["4", "5", "KP_Home", "6"], "645"),
]

# Typed last, on "us": once it is in the box, so is every key before it.
SENTINEL = "9"
