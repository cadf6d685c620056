"""Runs the real Tarnwick window as a native Wayland client and takes it
through the walk-through: typing with wtype, reading the window over AT-SPI.
    wayland-session wayland_smoke.py PROGRAM APP_ID"""

import json
import subprocess
import sys

from desktop import AtspiDriver, expect, find_window, report, require_tools, running, wait_for
from walkthrough import language_locales, walk, words_of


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


class WaylandDriver(AtspiDriver):
    """Its hands are wtype's. The headless seat has neither a pointer nor a
    clipboard tool: a button is clicked by the keyboard."""

    lacks = {"clipboard"}

    def type(self, text):
        wtype(text)

    def key(self, *names):
        for name in names:
            *modifiers, key = name.split("+")
            wtype(*[a for m in modifiers for a in ("-M", m)], "-k", key,
                  *[a for m in modifiers for a in ("-m", m)])

    def click(self, name):
        for _ in range(3):
            was = self.focus()
            if was == name:
                break
            self.key("Tab")
            wait_for("the focus to move on", lambda: self.focus() not in (was, None))
        wait_for(f"focus on {name}", lambda: self.focus() == name)
        self.key("space")


def main(program, app_id):
    require_tools(("wtype", "wtype"), ("swaymsg", "sway"))
    for message_locale, language in language_locales():
        print(f"==== LANG={message_locale}")
        walk_window(program, app_id, message_locale, words_of(language))
    return report()


def walk_window(program, app_id, message_locale, words):
    with running(program, message_locale):
        window = wait_for("the window over AT-SPI", lambda: find_window("Tarnwick"))
        managed = wait_for("the window in sway",
                           lambda: next((w for w in sway_windows() if w["name"] == "Tarnwick"),
                                        None))
        expect("a native Wayland client", managed.get("shell"), "xdg_shell")
        expect("its app id names the desktop file", managed.get("app_id"), app_id)
        driver = WaylandDriver(window, words)
        wait_for("focus in the entry box", lambda: driver.focus() == "Text1")
        walk(driver, words)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
