"""Drives the real Tarnwick window through the X server, as a person would,
and reads what it shows through AT-SPI, as a screen reader would.
    tools/x-session drive_window.py PROGRAM"""

import sys

from desktop import (Atspi, AtspiDriver, activate, by_role, expect, find_window, report,
                     require_tools, running, wait_for)
from walkthrough import walk


def main(program):
    require_tools(("xdotool", "xdotool"), ("xclip", "xclip"))
    with running(program):
        window = wait_for("the window over AT-SPI", lambda: find_window("Tarnwick"))
        expect("window title", window.get_name(), "Tarnwick")
        entries = by_role(window, Atspi.Role.TEXT)
        expect("one entry box", len(entries), 1)
        expect("entry box named by its prompt", entries[0].get_name(), "Enter 9 digits SIN")
        expect("buttons", sorted(b.get_name() for b in by_role(window, Atspi.Role.PUSH_BUTTON)),
               ["Check", "Clear"])
        expect("labels", [label.get_name() for label in by_role(window, Atspi.Role.LABEL)],
               ["Enter 9 digits SIN", "https://tarnwick.example/", "1.01"])
        expect("one result line", len(by_role(window, Atspi.Role.NOTIFICATION)), 1)
        driver = AtspiDriver(window)
        activate("Tarnwick")
        wait_for("focus in the entry box at start", lambda: driver.focus() == "Text1")
        walk(driver)
        expect("no verdict kept on the Check button",
               driver.buttons["Check"].get_description(), "")
    return report()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
