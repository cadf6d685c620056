"""What the real-window tests share: reading the window over AT-SPI, as a
screen reader does, and driving it with xdotool, as a person does."""

import contextlib
import os
import shutil
import subprocess
import sys
import time

try:
    import gi

    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi, Gio, GLib
except (ImportError, ValueError) as missing:
    sys.exit(f"FAIL cannot read the window over AT-SPI ({missing}): install the packages "
             "python3-gi and gir1.2-atspi-2.0 (./test does)")


def require_tools(*tools):
    """Stops with the package to install when a tool is missing."""
    for tool, package in tools:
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


def wait_for(what, probe, timeout=TIMEOUT):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = probe()
        if value:
            return value
        pump(0.05)
    sys.exit(f"FAIL timed out waiting for {what}")


def wait_quietly(probe, seconds):
    """Whether the probe holds within the time; no failure if it does not."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if probe():
            return True
        pump(0.05)
    return bool(probe())


def pump(seconds):
    """Lets AT-SPI events arrive while waiting."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        while context.iteration(False):
            pass
        time.sleep(0.01)


def xdotool(*args):
    """Runs xdotool, bounded: its --sync waits have no limit of their own."""
    try:
        return subprocess.run(["xdotool", *args], check=True, capture_output=True, text=True,
                              timeout=TIMEOUT).stdout.strip()
    except subprocess.TimeoutExpired:
        sys.exit(f"FAIL xdotool {' '.join(args)} did not finish in {TIMEOUT:.0f} s")


def numlock_off():
    """Turns NumLock off, where it is on, with the key a person would press."""
    state = subprocess.run(["xset", "q"], check=True, capture_output=True, text=True).stdout
    if "Num Lock:    on" in state:
        xdotool("key", "Num_Lock")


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


def by_role(node, role):
    """The descendants of a role, an Atspi.Role: its display name differs
    between releases of at-spi2-core ("push button", then "button")."""
    return [c for c in descendants(node) if c.get_role() == role]


def application_locale(pid):
    """The message locale a process's accessibility layer says its texts are
    in (the AT-SPI Application's GetLocale, which screen readers read), asked
    over the accessibility bus."""
    session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress",
                                None, None, Gio.DBusCallFlags.NONE, 2000, None).unpack()[0]
    bus = Gio.DBusConnection.new_for_address_sync(
        address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
        | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
    call = lambda name, path, interface, method, args: bus.call_sync(
        name, path, interface, method, args, None, Gio.DBusCallFlags.NONE, 2000, None).unpack()
    bus_daemon = ("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus")
    for name in call(*bus_daemon, "ListNames", None)[0]:
        try:
            if name.startswith(":") and call(*bus_daemon, "GetConnectionUnixProcessID",
                                             GLib.Variant("(s)", (name,)))[0] == pid:
                return call(name, "/org/a11y/atspi/accessible/root", "org.a11y.atspi.Application",
                            "GetLocale", GLib.Variant("(u)", (Atspi.LocaleType.MESSAGES,)))[0]
        except GLib.Error:
            continue
    return None


def put_on_clipboard(text):
    """Puts a text on the X clipboard. xclip stays behind to serve it; it ends
    with the X server."""
    subprocess.run(["xclip", "-selection", "clipboard"], input=text, text=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)


def click(accessible):
    """A mouse click in the middle of a control, where AT-SPI says it is."""
    box = accessible.get_extents(Atspi.CoordType.SCREEN)
    xdotool("mousemove", str(box.x + box.width // 2), str(box.y + box.height // 2), "click", "1")


def report():
    print(f"{len(failures)} failed" if failures else "all passed")
    return 1 if failures else 0


@contextlib.contextmanager
def running(program, message_locale=None, **variables):
    """The program, running until the block ends; in a message locale (LANG)
    of its own where one is given, with nothing else asking for a language,
    and with any further environment variables given."""
    environment = dict(os.environ, **variables)
    if message_locale:
        for name in ("LANGUAGE", "LC_ALL", "LC_MESSAGES"):
            environment.pop(name, None)
        environment["LANG"] = message_locale
    app = subprocess.Popen([program], env=environment)
    try:
        yield app
    finally:
        app.terminate()
        app.wait()


def activate(title):
    """Raises the window with the title and gives it the keyboard focus."""
    window_id = xdotool("search", "--sync", "--onlyvisible", "--name", f"^{title}$").split()[0]
    xdotool("windowactivate", "--sync", window_id)
    return window_id


class AtspiDriver:
    """The walk-through's driver for the Qt window: its eyes are AT-SPI's, its
    hands xdotool's."""

    lacks = set()

    def __init__(self, window, words):
        self.window = window
        self.entry_box = by_role(window, Atspi.Role.TEXT)[0]
        named = {b.get_name(): b for b in by_role(window, Atspi.Role.PUSH_BUTTON)}
        self.buttons = {"Command1": named[words.check], "Command2": named[words.clear]}
        # The result line presents itself as a notification, which screen
        # readers speak when it is shown; built with Qt 6.8 or later it
        # announces its sentence instead. Either reaches them as the sentence.
        self.result_line = by_role(window, Atspi.Role.NOTIFICATION)[0]
        self.told = []
        self.listener = Atspi.EventListener.new(self._on_event)
        self.listener.register("object:state-changed:showing")
        self.listener.register("object:announcement")

    def _on_event(self, event):
        if event.source.get_role() != Atspi.Role.NOTIFICATION:
            return
        if event.type.startswith("object:announcement"):
            self.told.append(event.any_data if isinstance(event.any_data, str)
                             else event.source.get_name())
        elif event.detail1 == 1:
            self.told.append(event.source.get_name())

    # The person's hands.
    def empty_entry(self):
        if self.focus() != "Text1":
            self.key("shift+Tab" if self.focus() == "Command1" else "Tab")
        wait_for("focus in the box", lambda: self.focus() == "Text1")
        self.key("End", "shift+Home", "Delete")
        wait_for("an empty box", lambda: self.entry() == "")

    def type(self, text):
        xdotool("type", "--delay", "30", text)

    def key(self, *names):
        xdotool("key", "--delay", "30", *names)

    def click(self, name):
        click(self.buttons[name])

    def clipboard(self, text):
        put_on_clipboard(text)

    # The person's eyes.
    def entry(self):
        return text_of(self.entry_box)

    def result(self):
        return self.result_line.get_name()

    def focus(self):
        focused = lambda a: a.get_state_set().contains(Atspi.StateType.FOCUSED)
        if focused(self.entry_box):
            return "Text1"
        return next((name for name, button in self.buttons.items() if focused(button)), None)

    def warning(self):
        box = next((w for w in children(self.window.get_application())
                    if w.get_role() in (Atspi.Role.DIALOG, Atspi.Role.ALERT)), None)
        if box is None:
            return None
        labels = [c.get_name() for c in descendants(box) if c.get_role() == Atspi.Role.LABEL]
        return {"title": box.get_name(), "text": next((t for t in labels if t), None),
                "buttons": [c.get_name() for c in descendants(box)
                            if c.get_role() == Atspi.Role.PUSH_BUTTON]}

    def announced(self, action):
        self.told = []
        action()
        pump(1.0)
        return list(self.told)
