"""Drives the real Tarnwick window through the X server, as a person would,
and reads what it shows through AT-SPI, as a screen reader would.
    tools/x-session drive_window.py PROGRAM"""

import shutil
import subprocess
import sys
import time

try:
    import gi

    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi, GLib
except (ImportError, ValueError) as missing:
    sys.exit(f"FAIL cannot read the window over AT-SPI ({missing}): install the packages "
             "python3-gi and gir1.2-atspi-2.0 (./test does)")
for tool, package in (("xdotool", "xdotool"), ("xclip", "xclip")):
    if not shutil.which(tool):
        sys.exit(f"FAIL {tool} is missing: install the package {package} (./test does)")

TIMEOUT = 20.0
failures = []


def expect(what, actual, expected):
    if actual != expected:
        failures.append(f"{what}: got {actual!r}, expected {expected!r}")
        print(f"FAIL {what}: got {actual!r}, expected {expected!r}")
    else:
        print(f"ok   {what}")


def wait_for(what, probe):
    deadline = time.monotonic() + TIMEOUT
    while time.monotonic() < deadline:
        value = probe()
        if value:
            return value
        pump(0.05)
    sys.exit(f"FAIL timed out waiting for {what}")


def pump(seconds):
    """Lets AT-SPI events arrive while waiting."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        while context.iteration(False):
            pass
        time.sleep(0.01)


def xdotool(*args):
    return subprocess.run(["xdotool", *args], check=True, capture_output=True,
                          text=True).stdout.strip()


def children(node):
    return [node.get_child_at_index(i) for i in range(node.get_child_count())]


def descendants(node):
    for child in children(node):
        yield child
        yield from descendants(child)


def find_window(title):
    desktop = Atspi.get_desktop(0)
    for app in children(desktop):
        for window in children(app) if app else []:
            if window and window.get_name() == title:
                return window
    return None


def text_of(accessible):
    return Atspi.Text.get_text(accessible, 0, Atspi.Text.get_character_count(accessible))


def main(program):
    app = subprocess.Popen([program])
    try:
        return drive()
    finally:
        app.terminate()
        app.wait()


def drive():
    window = wait_for("the window over AT-SPI", lambda: find_window("Tarnwick"))
    expect("window title", window.get_name(), "Tarnwick")
    controls = [c for c in descendants(window)]
    by_role = lambda role: [c for c in controls if c.get_role_name() == role]

    entries = by_role("text")
    buttons = {b.get_name(): b for b in by_role("push button")}
    labels = by_role("label")
    notifications = by_role("notification")
    expect("one entry box", len(entries), 1)
    entry = entries[0]
    expect("entry box named by its prompt", entry.get_name(), "Enter 9 digits SIN")
    expect("buttons", sorted(buttons), ["Check", "Clear"])
    expect("labels", [label.get_name() for label in labels],
           ["Enter 9 digits SIN", "https://tarnwick.example/", "1.01"])
    # The result line presents itself as a notification, which screen readers
    # speak when it is shown.
    expect("one result line", len(notifications), 1)
    result_line = notifications[0]

    shown = []

    def on_showing(event):
        if event.detail1 == 1 and event.source.get_role_name() == "notification":
            shown.append(event.source.get_name())

    listener = Atspi.EventListener.new(on_showing)
    listener.register("object:state-changed:showing")

    window_id = xdotool("search", "--sync", "--onlyvisible", "--name", "^Tarnwick$").split()[0]
    xdotool("windowactivate", window_id)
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
    extents = buttons["Check"].get_extents(Atspi.CoordType.SCREEN)
    xdotool("mousemove", str(extents.x + extents.width // 2),
            str(extents.y + extents.height // 2), "click", "1")
    sentence = "The SIN 123456782 is VALID."
    wait_for("the verdict", lambda: result_line.get_name() == sentence)
    expect("result line", result_line.get_name(), sentence)
    wait_for("the verdict shown to screen readers", lambda: sentence in shown)
    expect("verdict shown to screen readers once", shown, [sentence])
    expect("no verdict kept on the Check button", buttons["Check"].get_description(), "")

    # Clear, then Check on the empty entry: the warning box.
    extents = buttons["Clear"].get_extents(Atspi.CoordType.SCREEN)
    xdotool("mousemove", str(extents.x + extents.width // 2),
            str(extents.y + extents.height // 2), "click", "1")
    wait_for("Clear", lambda: result_line.get_name() == "" and text_of(entry) == "")
    xdotool("key", "shift+Tab", "space")  # from Clear back to Check, and press it
    box = wait_for("the warning box",
                   lambda: next((w for w in children(window.get_application())
                                 if w.get_role_name() in ("dialog", "alert")), None))
    expect("warning title", box.get_name(), "Tarnwick")
    box_texts = [c.get_name() for c in descendants(box) if c.get_role_name() == "label"]
    expect("warning text", "Enter 9 digits whole number" in box_texts, True)
    expect("warning buttons",
           [c.get_name() for c in descendants(box) if c.get_role_name() == "push button"],
           ["OK"])
    xdotool("key", "Return")
    wait_for("the verdict on the empty entry",
             lambda: result_line.get_name() == "The SIN  is INVALID!")
    expect("result line after the warning", result_line.get_name(), "The SIN  is INVALID!")

    print(f"{len(failures)} failed" if failures else "all passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
