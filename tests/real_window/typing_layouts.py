"""Types into the real Tarnwick window on other keyboard layouts, with dead
keys, Compose and the keypad, and reads what the entry box keeps: typing
alone leaves nothing but digits, and every digit arrives.
    tools/x-session typing_layouts.py PROGRAM"""

import subprocess
import sys

from desktop import (Atspi, activate, by_role, expect, find_window, pump, report,
                     require_tools, running, text_of, wait_for, xdotool)

# layout (setxkbmap arguments), keys (xdotool keysyms), what the box keeps
CASES = [
    ("de", ["dead_circumflex", "1"], ""),
    ("de", ["dead_circumflex", "space"], ""),
    ("de", ["dead_acute", "e", "dead_grave", "a"], ""),
    ("de", ["1", "2", "3"], "123"),
    ("fr", ["dead_diaeresis", "e"], ""),
    ("fr", ["dead_circumflex", "a"], ""),
    ("fr", ["shift+ampersand", "shift+eacute", "shift+quotedbl"], "123"),
    ("fr", ["ampersand", "eacute"], ""),
    ("us -option compose:ralt", ["Multi_key", "1", "2"], ""),
    ("us -option compose:ralt", ["Multi_key", "o", "c"], ""),
    ("us -option compose:ralt", ["Multi_key", "minus", "minus", "period"], ""),
    ("us", ["Num_Lock", "KP_1", "KP_2", "KP_0", "Num_Lock"], "120"),
    # NumLock off: the keypad moves the cursor, here to the start.
    ("us", ["4", "5", "KP_Home", "6"], "645"),
]
SENTINEL = "9"


def numlock_on():
    state = subprocess.run(["xset", "q"], check=True, capture_output=True, text=True).stdout
    return "Num Lock:    on" in state


def main(program):
    require_tools(("xdotool", "xdotool"), ("setxkbmap", "x11-xkb-utils"),
                  ("xset", "x11-xserver-utils"))
    with running(program):
        window = wait_for("the window over AT-SPI", lambda: find_window("Tarnwick"))
        entry = by_role(window, Atspi.Role.TEXT)[0]
        activate("Tarnwick")
        wait_for("focus in the entry box",
                 lambda: entry.get_state_set().contains(Atspi.StateType.FOCUSED))
        for layout, keys, kept in CASES:
            subprocess.run(["setxkbmap", *layout.split()], check=True)
            if numlock_on():  # each case starts with NumLock off
                xdotool("key", "Num_Lock")
            # Empty the box with keys that type nothing.
            xdotool("key", "--delay", "20", "End", "shift+Home", "Delete")
            wait_for("an empty box", lambda: text_of(entry) == "")
            xdotool("key", "--delay", "40", *keys)
            # Events arrive in order: once the sentinel is in, so is the rest.
            subprocess.run(["setxkbmap", "us"], check=True)
            xdotool("key", "--delay", "40", "End", SENTINEL)
            wait_for("the sentinel digit", lambda: text_of(entry).endswith(SENTINEL))
            pump(0.05)
            expect(f"{layout}: {' '.join(keys)}", text_of(entry)[:-1], kept)
    return report()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
