"""Drives the real Tarnwick window through the X server, as a person would,
and reads what it shows through AT-SPI, as a screen reader would.
    tools/x-session drive_window.py PROGRAM"""

import subprocess
import sys

from desktop import (Atspi, activate, by_role, children, click, descendants, expect,
                     find_window, pump, report, require_tools, running, text_of, wait_for, xdotool)


def main(program):
    require_tools(("xdotool", "xdotool"), ("xclip", "xclip"))
    with running(program):
        drive()
    return report()


def drive():
    window = wait_for("the window over AT-SPI", lambda: find_window("Tarnwick"))
    expect("window title", window.get_name(), "Tarnwick")
    entries = by_role(window, Atspi.Role.TEXT)
    buttons = {b.get_name(): b for b in by_role(window, Atspi.Role.PUSH_BUTTON)}
    labels = by_role(window, Atspi.Role.LABEL)
    notifications = by_role(window, Atspi.Role.NOTIFICATION)
    expect("one entry box", len(entries), 1)
    entry = entries[0]
    expect("entry box named by its prompt", entry.get_name(), "Enter 9 digits SIN")
    expect("buttons", sorted(buttons), ["Check", "Clear"])
    expect("labels", [label.get_name() for label in labels],
           ["Enter 9 digits SIN", "https://tarnwick.example/", "1.01"])
    # The result line presents itself as a notification, which screen readers
    # speak when it is shown; built with Qt 6.8 or later it announces its
    # sentence instead. Either reaches a screen reader as the sentence.
    expect("one result line", len(notifications), 1)
    result_line = notifications[0]

    shown = []

    def on_event(event):
        if event.source.get_role() != Atspi.Role.NOTIFICATION:
            return
        if event.type.startswith("object:announcement"):
            shown.append(event.any_data if isinstance(event.any_data, str)
                         else event.source.get_name())
        elif event.detail1 == 1:
            shown.append(event.source.get_name())

    listener = Atspi.EventListener.new(on_event)
    listener.register("object:state-changed:showing")
    listener.register("object:announcement")

    activate("Tarnwick")
    wait_for("focus in the entry box",
             lambda: entry.get_state_set().contains(Atspi.StateType.FOCUSED))

    # Typing: a letter, a space and signs are swallowed; Ctrl+V does nothing.
    # xclip stays behind to serve the clipboard; it ends with the X server.
    subprocess.run(["xclip", "-selection", "clipboard"], input="56782", text=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    xdotool("type", "--delay", "20", "12a -34")
    xdotool("key", "ctrl+v", "ctrl+a", "ctrl+z")
    pump(0.3)
    expect("typed text, filtered", text_of(entry), "1234")
    # Shift+Insert still pastes, cut to the nine that fit.
    xdotool("key", "shift+Insert")
    xdotool("type", "--delay", "20", "0")
    pump(0.3)
    expect("pasted text", text_of(entry), "123456782")

    # Enter in the box and on the focused Check button runs nothing.
    xdotool("key", "Return", "Tab")
    wait_for("focus on Check",
             lambda: buttons["Check"].get_state_set().contains(Atspi.StateType.FOCUSED))
    xdotool("key", "Return")
    pump(0.3)
    expect("result line after Enter", result_line.get_name(), "")

    # A click on Check with the mouse.
    click(buttons["Check"])
    sentence = "The SIN 123456782 is VALID."
    wait_for("the verdict", lambda: result_line.get_name() == sentence)
    expect("result line", result_line.get_name(), sentence)
    wait_for("the verdict shown to screen readers", lambda: sentence in shown)
    expect("verdict shown to screen readers once", shown, [sentence])
    expect("no verdict kept on the Check button", buttons["Check"].get_description(), "")

    # Clear, then Check on the empty entry: the warning box.
    click(buttons["Clear"])
    wait_for("Clear", lambda: result_line.get_name() == "" and text_of(entry) == "")
    xdotool("key", "shift+Tab", "space")  # from Clear back to Check, and press it
    box = wait_for("the warning box",
                   lambda: next((w for w in children(window.get_application())
                                 if w.get_role() in (Atspi.Role.DIALOG, Atspi.Role.ALERT)), None))
    expect("warning title", box.get_name(), "Tarnwick")
    box_texts = [c.get_name() for c in descendants(box) if c.get_role() == Atspi.Role.LABEL]
    expect("warning text", "Enter 9 digits whole number" in box_texts, True)
    expect("warning buttons",
           [c.get_name() for c in descendants(box) if c.get_role() == Atspi.Role.PUSH_BUTTON],
           ["OK"])
    xdotool("key", "Return")
    wait_for("the verdict on the empty entry",
             lambda: result_line.get_name() == "The SIN  is INVALID!")
    expect("result line after the warning", result_line.get_name(), "The SIN  is INVALID!")



if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
