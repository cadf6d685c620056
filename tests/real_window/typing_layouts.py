"""Types into the real Tarnwick window on other keyboard layouts, with dead
keys, Compose and the keypad, and reads what the entry box keeps: typing
alone leaves nothing but digits, and every digit arrives.
    tools/x-session typing_layouts.py PROGRAM"""

import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "common"))
from typing_cases import SENTINEL, TYPING  # noqa: E402
from desktop import (Atspi, activate, by_role, expect, find_window, numlock_off,  # noqa: E402
                     pump, report, require_tools, running, text_of, wait_for, xdotool)


def main(program):
    require_tools(("xdotool", "xdotool"), ("setxkbmap", "x11-xkb-utils"),
                  ("xset", "x11-xserver-utils"))
    with running(program):
        window = wait_for("the window over AT-SPI", lambda: find_window("Tarnwick"))
        entry = by_role(window, Atspi.Role.TEXT)[0]
        activate("Tarnwick")
        wait_for("focus in the entry box",
                 lambda: entry.get_state_set().contains(Atspi.StateType.FOCUSED))
        for layout, keys, kept, _ in TYPING:
            subprocess.run(["setxkbmap", *layout.split()], check=True)
            numlock_off()  # each case starts with NumLock off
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
