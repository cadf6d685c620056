"""Drives the real Tarnwick window through the X server, as a person would,
and reads what it shows through AT-SPI, as a screen reader would: once in
each language setting of the walk-through, and finds each control of the
design's list in it (PRINT_DESIGN prints the design, as the page maker reads it).
    tools/x-session drive_window.py PROGRAM PRINT_DESIGN"""

import json
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "common"))
from desktop import (Atspi, AtspiDriver, activate, application_locale, by_role, expect,  # noqa: E402
                     find_window, report, require_tools, running, wait_for)
from walkthrough import language_settings, walk, words_of  # noqa: E402


def main(program, print_design):
    require_tools(("xdotool", "xdotool"), ("xclip", "xclip"))
    design = json.loads(subprocess.run([print_design], capture_output=True, text=True,
                                       check=True).stdout)
    for message_locale, language in language_settings():
        print(f"==== LANG={message_locale}")
        walk_window(program, message_locale, words_of(language), design)
    return report()


def captions(design, language, kind):
    """The captions of the design's controls of a kind, in the list's order,
    in a language."""
    texts = next(row["texts"] for row in design["languages"] if row["code"] == language)
    return [texts[c["caption"]] for c in design["controls"].values()
            if c["kind"] == kind and c["caption"]]


def walk_window(program, message_locale, words, design):
    with running(program, message_locale) as app:
        window = wait_for("the window over AT-SPI", lambda: find_window("Tarnwick"))
        expect("window title", window.get_name(), "Tarnwick")
        expect("the language screen readers are told the texts are in",
               (application_locale(app.pid) or "").split("_")[0], words.language)
        entries = by_role(window, Atspi.Role.TEXT)
        expect("one entry box", len(entries), 1)
        expect("entry box named by its prompt", entries[0].get_name(), words.prompt)
        expect("buttons", sorted(b.get_name() for b in by_role(window, Atspi.Role.PUSH_BUTTON)),
               sorted(captions(design, words.language, "Button")))
        expect("labels", [label.get_name() for label in by_role(window, Atspi.Role.LABEL)],
               captions(design, words.language, "Label"))
        expect("one result line", len(by_role(window, Atspi.Role.NOTIFICATION)), 1)
        driver = AtspiDriver(window, words)
        activate("Tarnwick")
        wait_for("focus in the entry box at start", lambda: driver.focus() == "Text1")
        walk(driver, words)
        expect("no verdict kept on the Check button",
               driver.buttons["Command1"].get_description(), "")


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
