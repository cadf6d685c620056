"""The page in Chromium with the real Orca screen reader, as a blind person
would use it, reading what Orca speaks from its debug log: each verdict is
heard once after every Check (by keyboard, by mouse, by the AT-SPI action,
the same verdict again included), no stale verdict on coming back to Check,
and the warning's title and text, then the sentence after OK. What counts is
what a listener hears, not the words a given Orca release puts around it.
    tools/x-session page_screen_reader.py"""

import os
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

from browser import PAGE_URL, WARNING_TEXT

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "real_window"))
from desktop import (Atspi, click, descendants, expect, report, require_tools,  # noqa: E402
                     text_of, wait_for, xdotool)
from screen_reader import Orca, SpeechServer, heard  # noqa: E402


def with_role(node, role):
    return [c for c in descendants(node) if c.get_role() == role]


def find_page(title):
    """The page's document in the browser, over AT-SPI."""
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is None:
            continue
        for document in with_role(app, Atspi.Role.DOCUMENT_WEB):
            if document.get_name() == title:
                return document
    return None


def focus_by_mouse(control):
    """Clicks into a control until it has the focus: the page may still be
    settling in its window."""
    focused = lambda: control.get_state_set().contains(Atspi.StateType.FOCUSED)  # noqa: E731
    for _ in range(5):
        click(control)
        if wait_for_quietly(focused, 2):
            return
    wait_for("focus in the box", focused, 1)


def wait_for_quietly(probe, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if probe():
            return True
        time.sleep(0.05)
    return False


def main():
    require_tools(("orca", "orca"), ("speech-dispatcher", "speech-dispatcher"),
                  ("xdotool", "xdotool"), ("chromium", "chromium"))
    mine = subprocess.run(["pgrep", "-u", str(os.getuid()), "-x", "orca"],
                          capture_output=True, text=True).stdout.split()
    if mine:
        sys.exit(f"FAIL an Orca of this user runs already (pid {', '.join(mine)}): "
                 "end it, or run this test as another user")

    with tempfile.TemporaryDirectory() as scratch:
        server = SpeechServer(scratch)
        # The screen reader first, as on a desktop where it is on: the browser
        # then publishes its pages over AT-SPI. (Orca started beside a browser
        # that is busy publishing a page can wait on the registry past its own
        # time limit.)
        orca = Orca(os.path.join(scratch, "orca.log"))
        browser = None
        try:
            orca.hear("Screen reader on")
            browser = subprocess.Popen(
                ["chromium", "--no-sandbox", "--force-renderer-accessibility", "--no-first-run",
                 "--disable-gpu", "--disable-extensions", "--disable-sync", "--lang=en-US",
                 "--disable-background-networking", "--disable-component-update",
                 f"--user-data-dir={scratch}/chromium", "--window-size=640,480",
                 f"--app={PAGE_URL}"],
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            page = wait_for("the page over AT-SPI", lambda: find_page("Tarnwick"), 30)
            entry = wait_for("the entry box", lambda: with_role(page, Atspi.Role.ENTRY))[0]
            buttons = {b.get_name(): b for b in with_role(page, Atspi.Role.PUSH_BUTTON)}
            window = xdotool("search", "--sync", "--onlyvisible", "--class", "chromium").split()
            xdotool("windowactivate", "--sync", window[-1])
            # Into the box with the mouse, as a screen reader may keep a page's
            # keys for its own navigation until then.
            focus_by_mouse(entry)
            orca.rest()

            xdotool("type", "--delay", "40", "123456782")
            wait_for("the digits", lambda: text_of(entry) == "123456782")
            xdotool("key", "Tab")
            orca.hear("Check")
            orca.rest()
            valid = "The SIN 123456782 is VALID."
            for how, press in [("Check by keyboard", lambda: xdotool("key", "space")),
                               ("the same Check again", lambda: xdotool("key", "space")),
                               ("Check with the mouse", lambda: click(buttons["Check"])),
                               ("Check by the AT-SPI action",
                                lambda: buttons["Check"].do_action(0))]:
                press()
                said = orca.hear(valid) + orca.rest()
                expect(f"{how}: heard once", len(heard(said, valid)), 1)

            # A new entry, then back to Check: the old verdict is not said.
            xdotool("key", "shift+Tab")
            wait_for("focus back in the box",
                     lambda: entry.get_state_set().contains(Atspi.StateType.FOCUSED))
            prompt = "Enter 9 digits SIN"
            said = orca.hear(prompt) + orca.rest()
            expect("the prompt names the entry box as it takes the focus",
                   len(heard(said, prompt)) >= 1, True)
            focus_by_mouse(entry)
            orca.rest()
            xdotool("key", "--delay", "40", "End", "shift+Home", "Delete")
            wait_for("an empty box", lambda: text_of(entry) == "")
            xdotool("type", "--delay", "40", "123456789")
            wait_for("the digits", lambda: text_of(entry) == "123456789")
            xdotool("key", "Tab")
            said = orca.hear("Check") + orca.rest()
            expect("no earlier verdict on coming back to Check", heard(said, "The SIN"), [])
            invalid = "The SIN 123456789 is INVALID!"
            xdotool("key", "space")
            said = orca.hear(invalid) + orca.rest()
            expect("an invalid number: heard once", len(heard(said, invalid)), 1)

            # Clear, then Check on the empty entry: the warning, then after OK
            # the sentence on the emptied entry.
            click(buttons["Clear"])
            wait_for("Clear", lambda: text_of(entry) == "")
            orca.rest()
            xdotool("key", "shift+Tab")
            orca.hear("Check")
            orca.rest()
            xdotool("key", "space")
            said = orca.hear(WARNING_TEXT) + orca.rest()
            expect("the warning's title heard", len(heard(said, "Tarnwick")) >= 1, True)
            expect("the warning's text heard", len(heard(said, WARNING_TEXT)) >= 1, True)
            xdotool("key", "Return")
            emptied = "The SIN  is INVALID!"
            said = orca.hear(emptied) + orca.rest()
            expect("the sentence after OK: heard once", len(heard(said, emptied)), 1)
        finally:
            orca.stop()
            if browser:
                browser.terminate()
                try:
                    browser.wait(10)
                except subprocess.TimeoutExpired:
                    browser.kill()
            server.stop()
            shutil.rmtree(os.path.join(scratch, "chromium"), ignore_errors=True)
    return report()


if __name__ == "__main__":
    sys.exit(main())
