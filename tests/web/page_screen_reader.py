"""The page in Chromium with the real Orca screen reader, as a blind person
would use it: the same walk-through as the desktop window's
(screen_reader.listen_through), on the page.
    tools/x-session page_screen_reader.py"""

import os
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

from browser import PAGE_URL

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "common"))
from desktop import (Atspi, by_role, click, report, require_tools, wait_for,  # noqa: E402
                     wait_quietly, xdotool)
from orca import Orca, SpeechServer, listen_through, refuse_beside_another_orca  # noqa: E402
from walkthrough import words_of  # noqa: E402


def find_page(title):
    """The page's document in the browser, over AT-SPI."""
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is None:
            continue
        for document in by_role(app, Atspi.Role.DOCUMENT_WEB):
            if document.get_name() == title:
                return document
    return None


def focus_by_mouse(control):
    """Clicks beside the control, then into it, until it has the focus: the
    focus comes into it anew, which is what turns a browser's screen reader
    to passing keys on to it (Orca 48 waits for that). The page may still be
    settling in its window."""
    focused = lambda: control.get_state_set().contains(Atspi.StateType.FOCUSED)  # noqa: E731
    for _ in range(5):
        box = control.get_extents(Atspi.CoordType.SCREEN)
        # The form's bare background, just below the box.
        xdotool("mousemove", str(box.x + box.width // 2), str(box.y + box.height + 30),
                "click", "1")
        click(control)
        if wait_quietly(focused, 2):
            return
    wait_for("focus in the box", focused, 1)


def main():
    require_tools(("orca", "orca"), ("speech-dispatcher", "speech-dispatcher"),
                  ("xdotool", "xdotool"), ("chromium", "chromium"))
    refuse_beside_another_orca()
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
            entry = wait_for("the entry box", lambda: by_role(page, Atspi.Role.ENTRY))[0]
            buttons = {b.get_name(): b for b in by_role(page, Atspi.Role.PUSH_BUTTON)}
            window = xdotool("search", "--sync", "--onlyvisible", "--class", "chromium").split()
            xdotool("windowactivate", "--sync", window[-1])
            # A screen reader may keep a page's keys for its own navigation
            # until the box is clicked into (Orca 48 does).
            # ... and may keep Return in the warning for itself too (Orca 48
            # does): OK is clicked.
            def press_ok():
                ok = [b for b in by_role(page, Atspi.Role.PUSH_BUTTON) if b.get_name() == "OK"]
                click(ok[0])

            listen_through(orca, entry, buttons, words_of("en"),
                           into_box=lambda: focus_by_mouse(entry), dismiss=press_ok)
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
