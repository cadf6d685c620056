"""Runs the real Tarnwick window in a home of its own, empty but for its XDG
folders, through a check and a few seconds past it, then closes it as a
person does: the home must be exactly as it was, in every language.
    tools/x-session writes_nothing.py PROGRAM"""

import hashlib
import os
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "common"))
from desktop import (AtspiDriver, activate, expect, find_window, pump, report,  # noqa: E402
                     require_tools, running, wait_for, xdotool)
from walkthrough import language_locales, words_of  # noqa: E402

# What a desktop session points into the home; the runtime folder is the
# session's, outside it.
XDG_FOLDERS = {"XDG_CONFIG_HOME": ".config", "XDG_CACHE_HOME": ".cache",
               "XDG_DATA_HOME": ".local/share", "XDG_STATE_HOME": ".local/state"}
# Long enough for anything deferred past the first paint to have happened.
LINGER = 5.0


def snapshot(home):
    """Every entry under the home: its type, mode, size, times and contents."""
    entries = {}
    for folder, names, files in os.walk(home):
        for name in names + files:
            path = os.path.join(folder, name)
            status = os.lstat(path)
            entry = (status.st_mode, status.st_size, status.st_mtime_ns)
            if os.path.islink(path):
                entry += (os.readlink(path),)
            elif os.path.isfile(path):
                entry += (hashlib.sha256(Path(path).read_bytes()).hexdigest(),)
            entries[os.path.relpath(path, home)] = entry
    return entries


def changes(before, after):
    return sorted([f"new {path}" for path in after.keys() - before.keys()]
                  + [f"gone {path}" for path in before.keys() - after.keys()]
                  + [f"changed {path}" for path in before.keys() & after.keys()
                     if before[path] != after[path]])


def run_in_home(program, message_locale, words, home):
    folders = {name: os.path.join(home, relative) for name, relative in XDG_FOLDERS.items()}
    for folder in folders.values():
        os.makedirs(folder)
    before = snapshot(home)
    with running(program, message_locale, HOME=home, **folders) as app:
        window = wait_for("the window over AT-SPI", lambda: find_window("Tarnwick"))
        driver = AtspiDriver(window, words)
        activate("Tarnwick")
        wait_for("focus in the entry box", lambda: driver.focus() == "Text1")
        driver.type("123456782")
        driver.click("Command1")
        wait_for("the verdict", lambda: driver.result() == words.valid)
        pump(LINGER)
        for event in ("object:state-changed:showing", "object:announcement"):
            driver.listener.deregister(event)  # its source is about to go
        xdotool("key", "alt+F4")  # the window manager's close, as a person closes it
        deadline = time.monotonic() + 10
        while app.poll() is None and time.monotonic() < deadline:
            time.sleep(0.05)
        expect("the program ended when its window was closed", app.poll(), 0)
    expect("what changed in the home", changes(before, snapshot(home)), [])


def main(program):
    require_tools(("xdotool", "xdotool"))
    for message_locale, language in language_locales():
        print(f"==== LANG={message_locale}")
        with tempfile.TemporaryDirectory() as home:
            run_in_home(program, message_locale, words_of(language), home)
    return report()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
