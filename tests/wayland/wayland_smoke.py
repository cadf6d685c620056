"""Runs the real Tarnwick window as a native Wayland client and uses it as a
person would: typing with wtype, reading the window over AT-SPI.
    wayland-session wayland_smoke.py PROGRAM APP_ID"""

import json
import subprocess
import sys

from desktop import (Atspi, by_role, children, descendants, expect, find_window, report,
                     require_tools, running, text_of, wait_for)


def wtype(*args):
    subprocess.run(["wtype", *args], check=True)


def sway_windows(node=None):
    """Every window sway manages, with what it knows of each."""
    if node is None:
        node = json.loads(subprocess.run(["swaymsg", "-t", "get_tree"], check=True,
                                         capture_output=True, text=True).stdout)
    if node.get("type") in ("con", "floating_con") and node.get("name"):
        yield node
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        yield from sway_windows(child)


def focused(accessible):
    return accessible.get_state_set().contains(Atspi.StateType.FOCUSED)


def main(program, app_id):
    require_tools(("wtype", "wtype"), ("swaymsg", "sway"))
    with running(program):
        window = wait_for("the window over AT-SPI", lambda: find_window("Tarnwick"))
        managed = wait_for("the window in sway",
                           lambda: next((w for w in sway_windows() if w["name"] == "Tarnwick"),
                                        None))
        expect("a native Wayland client", managed.get("shell"), "xdg_shell")
        expect("its app id names the desktop file", managed.get("app_id"), app_id)

        entry = by_role(window, Atspi.Role.TEXT)[0]
        buttons = {b.get_name(): b for b in by_role(window, Atspi.Role.PUSH_BUTTON)}
        result_line = by_role(window, Atspi.Role.NOTIFICATION)[0]
        wait_for("focus in the entry box", lambda: focused(entry))

        wtype("12a3-45 6782")
        wait_for("the typed digits", lambda: text_of(entry) == "123456782")
        expect("typed text, letters and signs swallowed", text_of(entry), "123456782")

        wtype("-k", "Tab")
        wait_for("focus on Check", lambda: focused(buttons["Check"]))
        wtype("-k", "space")
        sentence = "The SIN 123456782 is VALID."
        wait_for("the verdict", lambda: result_line.get_name() == sentence)
        expect("verdict", result_line.get_name(), sentence)

        wtype("-k", "Tab")
        wait_for("focus on Clear", lambda: focused(buttons["Clear"]))
        wtype("-k", "space")
        wait_for("Clear", lambda: text_of(entry) == "" and result_line.get_name() == "")

        wtype("-M", "shift", "-k", "Tab", "-m", "shift")
        wait_for("focus on Check", lambda: focused(buttons["Check"]))
        wtype("-k", "space")
        box = wait_for("the warning box",
                       lambda: next((w for w in children(window.get_application())
                                     if w.get_role() in (Atspi.Role.DIALOG, Atspi.Role.ALERT)), None))
        expect("warning title", box.get_name(), "Tarnwick")
        expect("warning text", "Enter 9 digits whole number" in
               [c.get_name() for c in descendants(box) if c.get_role() == Atspi.Role.LABEL], True)
        wtype("-k", "Return")
        wait_for("the verdict after the warning",
                 lambda: result_line.get_name() == "The SIN  is INVALID!")
        expect("verdict after the warning", result_line.get_name(), "The SIN  is INVALID!")
    return report()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
