"""Drives the real Tarnwick window through the X server, as a person would,
and reads what it shows through AT-SPI, as a screen reader would: once in
each language setting of the walk-through.
    tools/x-session drive_window.py PROGRAM"""

import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "common"))
from desktop import (Atspi, AtspiDriver, activate, application_locale, by_role, expect,  # noqa: E402
                     find_window, report, require_tools, running, wait_for)
from walkthrough import language_settings, walk, words_of  # noqa: E402


def main(program):
    require_tools(("xdotool", "xdotool"), ("xclip", "xclip"))
    for message_locale, language in language_settings():
        print(f"==== LANG={message_locale}")
        walk_window(program, message_locale, words_of(language))
    return report()


def walk_window(program, message_locale, words):
    with running(program, message_locale) as app:
        window = wait_for("the window over AT-SPI", lambda: find_window("Tarnwick"))
        expect("window title", window.get_name(), "Tarnwick")
        expect("the language screen readers are told the texts are in",
               (application_locale(app.pid) or "").split("_")[0], words.language)
        entries = by_role(window, Atspi.Role.TEXT)
        expect("one entry box", len(entries), 1)
        expect("entry box named by its prompt", entries[0].get_name(), words.prompt)
        expect("buttons", sorted(b.get_name() for b in by_role(window, Atspi.Role.PUSH_BUTTON)),
               sorted([words.check, words.clear]))
        expect("labels", [label.get_name() for label in by_role(window, Atspi.Role.LABEL)],
               [words.prompt, "https://tarnwick.example/", "1.01"])
        expect("one result line", len(by_role(window, Atspi.Role.NOTIFICATION)), 1)
        driver = AtspiDriver(window, words)
        activate("Tarnwick")
        wait_for("focus in the entry box at start", lambda: driver.focus() == "Text1")
        walk(driver, words)
        expect("no verdict kept on the Check button",
               driver.buttons["Command1"].get_description(), "")


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
