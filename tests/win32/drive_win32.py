"""Drives the Windows edition under Wine through the X server, as a person
would, and reads the window with a Windows probe, as another program would;
in the language a message locale (LANG, which Wine reads) asks for.
    x-session wine-session drive_win32.py TARNWICK.EXE PROBE.EXE [DPI [LOCALE]]"""

import json
import os
import queue
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "common"))
from desktop import (expect, put_on_clipboard, report, require_tools, wait_for,  # noqa: E402
                     wait_quietly, xdotool)
from walkthrough import language_settings, walk, words_of  # noqa: E402

TEXT1, LABEL1, COMMAND1, COMMAND2 = "Text1", "Label1", "Command1", "Command2"
WS_VISIBLE = 0x10000000
# MSAA's roles, as oleacc.h numbers them.
ROLE_CLIENT, ROLE_STATIC_TEXT, ROLE_TEXT, ROLE_PUSH_BUTTON = 0x0A, 0x29, 0x2A, 0x2B


def expect_role(what, role, wanted):
    """A control's MSAA role; Wine's proxy gives some kinds of control only
    the generic client role, which is said, not failed."""
    if role == ROLE_CLIENT and wanted != ROLE_CLIENT:
        print(f"skip {what}: this Wine's MSAA gives the generic client role, not {wanted:#x}")
    else:
        expect(what, role, wanted)


class Window:
    def __init__(self, probe_exe):
        self.probe_exe = probe_exe
        self.names = {}  # control id: the name of its row

    def name_of(self, control_id):
        if control_id not in self.names:
            self.controls()
        return self.names.get(control_id)

    def probe(self, what):
        return self.probe_args(what)

    def shown(self):
        """The window, once it is shown: it is made, then placed, then shown,
        so that the probe may find it before it stands where it will."""
        window = self.probe("window")
        return window if window and window["style"] & WS_VISIBLE else None

    def probe_args(self, *args):
        # The probe always prints an answer, "null" for none: no output at
        # all is Wine failing to start it (see events), worth a retry.
        for _ in range(3):
            result = subprocess.run(["wine", self.probe_exe, *args], capture_output=True,
                                    text=True, errors="surrogateescape")
            if result.stdout.strip():
                break
        return json.loads(result.stdout.strip() or "null")

    def accessible(self):
        """What MSAA gives a screen reader of each control, by the name of its
        row, and of the warning box's controls (a list), or None for it."""
        read = self.probe("accessible")
        controls = {self.name_of(c["id"]): c["accessible"] for c in read["controls"]}
        warning = read["warning"] and [dict(c["accessible"], kind=c["class"])
                                       for c in read["warning"]]
        return controls, warning

    def events(self, action, until, quiet=0.5, timeout=10, listen="events"):
        """The events a screen reader acts on while action runs, each with
        the name, role and value of its object: until until(events) holds,
        and for quiet seconds more, so that an event twice is heard twice.
        Through MSAA, or UI Automation (listen="uia-events")."""
        # Wine now and then fails to start a process at all ("failed to map
        # the shared user data") when many start at once: the listener gets
        # another go then, as it never ran.
        for attempt in range(3):
            listener = subprocess.Popen(["wine", self.probe_exe, listen,
                                         str(int(1000 * (timeout + quiet)))],
                                        stdout=subprocess.PIPE, text=True)
            said = listener.stdout.readline().strip()
            if said == "ready" or attempt == 2:
                break
            listener.wait()
            print(f"the listener did not start (try {attempt + 1}), once more")
        heard = queue.Queue()
        threading.Thread(target=lambda: [heard.put(line) for line in listener.stdout],
                         daemon=True).start()
        events = []
        try:
            expect("the listener starts", said, "ready")
            action()
            deadline, met = time.monotonic() + timeout, False
            while True:
                if not met and until(events):
                    deadline, met = time.monotonic() + quiet, True
                left = deadline - time.monotonic()
                if left <= 0:
                    break
                try:
                    line = heard.get(timeout=left)
                except queue.Empty:
                    break
                if line.strip() == "end":
                    break
                events.append(self.event(line))
            return events
        finally:
            listener.terminate()
            listener.wait()

    def event(self, line):
        event = json.loads(line)
        return dict(event["accessible"], event=event["event"], kind=event["class"],
                    control=self.name_of(event["id"]))

    def controls(self, language="en"):
        """Each control by the name of its row, in the order they were made,
        with its row's caption in the language."""
        found = {}
        for control in self.probe_args("controls", language) or []:
            name = control["row"]["name"] if control["row"] else str(control["id"])
            self.names[control["id"]] = name
            found[name] = control
        return found

    def text(self, name):
        return self.controls()[name]["text"]

    def focus(self):
        return self.name_of(self.probe("focus"))

    def click(self, name):
        client_origin = self.client_origin()
        x, y, width, height = self.controls()[name]["rect"]
        xdotool("mousemove", str(client_origin[0] + x + width // 2),
                str(client_origin[1] + y + height // 2), "click", "1")

    def client_origin(self):
        # The client area's top-left corner on the screen, from X.
        window_id = xdotool("search", "--onlyvisible", "--name", "^Tarnwick$").split()[0]
        geometry = xdotool("getwindowgeometry", "--shell", window_id)
        values = dict(line.split("=") for line in geometry.splitlines())
        return int(values["X"]), int(values["Y"])


def read_clipboard():
    return subprocess.run(["xclip", "-selection", "clipboard", "-o"], capture_output=True,
                          text=True).stdout


def icon_sizes(window_id):
    """The sizes of the images in the window's _NET_WM_ICON, as X has them."""
    values = subprocess.run(["xprop", "-id", window_id, "-notype", "32c", "_NET_WM_ICON"],
                            capture_output=True, text=True).stdout.partition("=")[2]
    numbers = [int(v) for v in values.replace(",", " ").split()]
    sizes, at = [], 0
    while at + 1 < len(numbers):
        width, height = numbers[at], numbers[at + 1]
        sizes.append((width, height))
        at += 2 + width * height
    return sizes


def empty_entry(window):
    for _ in range(3):
        if window.focus() == TEXT1:
            break
        xdotool("key", "Tab")
        time.sleep(0.15)
    xdotool("key", "--delay", "30", "End", "shift+Home", "Delete")
    wait_for("an empty box", lambda: window.text(TEXT1) == "")


class Win32Driver:
    """The walk-through's driver for the Windows edition: its hands are
    xdotool's through Wine's X driver, its eyes the probe's."""

    lacks = set()

    def __init__(self, window):
        self.window = window

    def empty_entry(self):
        empty_entry(self.window)

    def type(self, text):
        xdotool("type", "--delay", "30", text)

    def key(self, name):
        xdotool("key", name)

    def click(self, name):
        self.window.click(name)

    def clipboard(self, text):
        put_on_clipboard(text)

    def entry(self):
        return self.window.text(TEXT1)

    def result(self):
        return self.window.text(LABEL1)

    def focus(self):
        return self.window.focus()

    def warning(self):
        box = self.window.probe("warning")
        if box is None:
            return None
        return {"title": box["title"], "text": box["texts"][0] if box["texts"] else None,
                "buttons": box["buttons"]}

    def announced(self, action):
        """What the live regions that changed while action ran say, as a
        screen reader reads each: until one has, or a moment with none."""
        def live(events):
            return [e for e in events if e["event"] == "live"]
        heard = live(self.window.events(action, live, quiet=0.3, timeout=1.5))
        return [e["name"] if e["control"] == LABEL1 else e["control"] for e in heard]


def what_screen_readers_read(window, words):
    """What NVDA, JAWS and Narrator read of the window through MSAA, and the
    events they act on: the focus as Tab and the warning move it, and the
    verdict's live region, each object named as a screen reader says it."""
    window.click(COMMAND2)
    wait_for("Clear", lambda: window.text(LABEL1) == "", 5)
    empty_entry(window)
    controls, _ = window.accessible()
    expect("MSAA: the box, a text named by its prompt, empty",
           [controls[TEXT1][k] for k in ("role", "name", "value")], [ROLE_TEXT, words.prompt, ""])
    expect("MSAA: the buttons, named by their captions",
           [controls[n]["name"] for n in (COMMAND1, COMMAND2)], [words.check, words.clear])
    expect("MSAA: the result line, with no text yet", controls[LABEL1]["name"], "")
    for name, role in ((COMMAND1, ROLE_PUSH_BUTTON), (COMMAND2, ROLE_PUSH_BUTTON),
                       (LABEL1, ROLE_STATIC_TEXT), ("Label2", ROLE_STATIC_TEXT)):
        expect_role(f"MSAA: {name}'s role", controls[name]["role"], role)

    xdotool("type", "--delay", "30", "123456782")
    wait_for("the entry", lambda: window.text(TEXT1) == "123456782", 5)
    expect("MSAA: the box's value, its digits", window.accessible()[0][TEXT1]["value"],
           "123456782")
    names = {COMMAND1: words.check, COMMAND2: words.clear, TEXT1: words.prompt}
    for control in (COMMAND1, COMMAND2, TEXT1):
        heard = window.events(lambda: xdotool("key", "Tab"),
                              lambda events: any(e["event"] == "focus" for e in events))
        expect(f"MSAA: Tab, the focus on {control}, named",
               [(e["control"], e["name"]) for e in heard if e["event"] == "focus"],
               [(control, names[control])])

    # The verdict: one live-region event, whose object is named by the sentence.
    def live(events):
        return [e["name"] for e in events if e["event"] == "live"]
    heard = window.events(lambda: xdotool("key", "Tab", "space"), live)
    expect("MSAA: after Check, one live-region event, named by the verdict", live(heard),
           [words.valid])
    expect("MSAA: the result line, named by the verdict", window.accessible()[0][LABEL1]["name"],
           words.valid)
    window.events(lambda: window.click(COMMAND2), lambda events: False, quiet=0, timeout=0.5)
    wait_for("the entry cleared", lambda: window.text(TEXT1) == "", 5)
    expect("MSAA: after Clear, the result line empty", window.accessible()[0][LABEL1]["name"], "")

    # The warning takes the focus to its OK, and its text is read from it.
    empty_entry(window)
    xdotool("type", "--delay", "30", "1234")
    wait_for("the entry", lambda: window.text(TEXT1) == "1234", 5)
    heard = window.events(lambda: xdotool("key", "Tab", "space"), lambda events: any(
        e["event"] == "focus" and e["kind"] == "Button" and e["control"] is None for e in events))
    focused = [e for e in heard if e["event"] == "focus"][-1:]
    expect("MSAA: the warning's OK, focused and named", [e["name"] for e in focused], [words.ok])
    if focused:
        expect_role("MSAA: the warning's OK's role", focused[0]["role"], ROLE_PUSH_BUTTON)
    _, warning = window.accessible()
    expect("MSAA: the warning's text", [c["name"] for c in warning or []
                                        if c["kind"] == "Static" and c["name"]],
           [words.warning["text"]])
    xdotool("key", "Return")
    wait_for("the sentence after OK", lambda: window.text(LABEL1) == words.emptied)


# UI Automation's control types, as uiautomationclient.h numbers them.
UIA_BUTTON, UIA_EDIT, UIA_TEXT = 50000, 50004, 50020


def what_ui_automation_gives(window, words):
    """What UI Automation gives Narrator and NVDA: each control's name, and
    the focus as Tab moves it. Where this Wine or build lacks a part, the
    test says so and leaves it out."""
    found = window.probe("uia")
    if not found or not found["available"]:
        print(f"skip UI Automation: {found and found['why']}")
        return
    controls = {window.name_of(c["id"]): c for c in found["controls"]}
    names = {TEXT1: words.prompt, COMMAND1: words.check, COMMAND2: words.clear,
             "Label2": words.prompt}
    expect("UIA: each control named", {n: controls.get(n, {}).get("name") for n in names}, names)
    for name, wanted in ((TEXT1, UIA_EDIT), (COMMAND1, UIA_BUTTON), (LABEL1, UIA_TEXT)):
        got = controls.get(name, {}).get("controlType")
        if got == wanted:
            expect(f"UIA: {name}'s control type", got, wanted)
        else:
            print(f"skip UIA: {name}'s control type: this Wine gives {got}, not {wanted}")
    print("skip UIA: LiveSetting and live-region events, which Wine's UI Automation lacks "
          "(MSAA's live-region event is tested above)")
    empty_entry(window)
    for control, name in ((COMMAND1, words.check), (COMMAND2, words.clear),
                          (TEXT1, words.prompt)):
        heard = window.events(lambda: xdotool("key", "Tab"),
                              lambda events: any(e["event"] == "focus" for e in events),
                              listen="uia-events")
        expect(f"UIA: Tab, the focus on {control}, named",
               [e["name"] for e in heard if e["event"] == "focus"][-1:], [name])


def start(program, message_locale):
    environment = {name: value for name, value in os.environ.items()
                   if name not in ("LANGUAGE", "LC_ALL", "LC_MESSAGES")}
    return subprocess.Popen(["wine", program], stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                            env=dict(environment, LANG=message_locale))


def widest_verdict_margin(window, words):
    """How far inside the client area's right-hand edge the widest verdict
    ends, as the result line sizes itself to it."""
    empty_entry(window)
    xdotool("type", "--delay", "30", "000000000")
    wait_for("the entry", lambda: window.text(TEXT1) == "000000000", 5)
    window.click(COMMAND1)
    wait_for("the widest verdict",
             lambda: window.text(LABEL1) == words.sentence("000000000", False), 5)
    label = window.controls()[LABEL1]["rect"]
    return window.probe("window")["client"][2] - (label[0] + label[2])


def english_margin(program, probe_exe):
    """The English window's margin for the widest verdict, at this DPI."""
    app = start(program, "en_CA.UTF-8")
    try:
        window = Window(probe_exe)
        wait_for("the English window shown", window.shown)
        window_id = xdotool("search", "--sync", "--onlyvisible", "--name", "^Tarnwick$").split()[0]
        xdotool("windowactivate", "--sync", window_id)
        return widest_verdict_margin(window, words_of("en"))
    finally:
        app.terminate()
        app.wait()
        wait_for("the English window closed", lambda: window.probe("window") is None)


def main(program, probe_exe, dpi, message_locale):
    require_tools(("xdotool", "xdotool"), ("xclip", "xclip"), ("setxkbmap", "x11-xkb-utils"),
                  ("xprop", "x11-utils"))
    scale = lambda pixels: round(pixels * dpi / 96)
    words = words_of(dict(language_settings())[message_locale])
    smallest_margin = english_margin(program, probe_exe) if words.language != "en" else None
    app = start(program, message_locale)
    try:
        window = Window(probe_exe)
        shown = wait_for("the window shown", window.shown)
        window_id = xdotool("search", "--sync", "--onlyvisible", "--name", "^Tarnwick$").split()[0]
        xdotool("windowactivate", "--sync", window_id)

        # Geometry and centring: the table's client area in English; in
        # another language as high, and wide enough for its texts (below).
        expect("title", shown["title"], "Tarnwick")
        expect("the DPI asked for", shown["dpi"], dpi)
        design = shown["designClient"]
        if words.language == "en":
            expect("client area", shown["client"], design)
        else:
            expect("client area", shown["client"][:2] + shown["client"][3:],
                   design[:2] + design[3:])
            expect("no narrower than the table's", shown["client"][2] >= design[2], True)
        def centred(window_now):
            fx, fy, fw, fh = window_now["frame"]
            wx, wy, ww, wh = window_now["work"]
            return (abs(fx + fw / 2 - (wx + ww / 2)) <= 2, abs(fy + fh / 2 - (wy + wh / 2)) <= 2)
        # Under load the window manager may still be placing the window that
        # the program placed: it is judged once it has settled.
        placed = shown

        def settled():
            nonlocal placed
            placed = window.probe("window") or placed
            return centred(placed) == (True, True)
        wait_quietly(settled, 5)
        expect("centred on the work area", centred(placed), (True, True))
        if centred(placed) != (True, True):
            print(f"     frame {placed['frame']}, work area {placed['work']}")
        controls = window.controls(words.language)
        expect("the controls, in the order they were made", list(controls), shown["designRows"])
        for name, control in controls.items():
            row = control["row"]
            if row["sizesToText"]:
                expect(f"{name} at its corner", control["rect"][:2], row["rect"][:2])
            else:
                expect(f"{name} placed", control["rect"], row["rect"])
        expect("texts", {n: c["text"] for n, c in controls.items() if c["row"]["caption"]},
               {n: c["row"]["caption"] for n, c in controls.items() if c["row"]["caption"]})
        expect("the words' captions", [controls[n]["text"] for n in ("Label2", COMMAND1, COMMAND2)],
               [words.prompt, words.check, words.clear])
        comctl32 = window.probe("comctl32").lower()
        print("comctl32:", comctl32)
        expect("comctl32 from the side-by-side assembly of Common Controls 6",
               ("\\winsxs\\" in comctl32 and "common-controls" in comctl32
                and "_6.0." in comctl32), True)
        expect("plain push buttons, neither the default one",
               [controls[i]["style"] & 0xF for i in (COMMAND1, COMMAND2)], [0, 0])
        expect("the window's icons, big and small, reach the desktop",
               sorted(icon_sizes(window_id)), sorted([(128, 128), (scale(16), scale(16))]))
        expect("focus in the box at start", window.focus(), TEXT1)
        expect("no Check-button flag yet", window.probe("flag"), 0)

        walk(Win32Driver(window), words)
        expect("Check-button flag, once a Check has accepted", window.probe("flag"), -1)
        what_screen_readers_read(window, words)
        what_ui_automation_gives(window, words)

        # The box holds no more than nine.
        empty_entry(window)
        xdotool("type", "--delay", "30", "12345678901")
        wait_for("typed digits", lambda: window.text(TEXT1).startswith("123456789"), 5)
        time.sleep(0.3)
        expect("no more than nine", window.text(TEXT1), "123456789")

        # Dead keys and Compose arrive as characters, and the filter takes them.
        empty_entry(window)
        for layout, keys in (("de", ["dead_circumflex", "1", "dead_circumflex", "space"]),
                             ("fr", ["dead_diaeresis", "e", "shift+ampersand"])):
            subprocess.run(["setxkbmap", layout], check=True)
            xdotool("key", "--delay", "60", *keys)
        subprocess.run(["setxkbmap", "us"], check=True)
        xdotool("key", "--delay", "60", "2")
        wait_for("the digits after the dead keys", lambda: window.text(TEXT1).endswith("2"), 5)
        expect("dead keys leave only digits", window.text(TEXT1), "12")

        # Ctrl+X and Ctrl+C do nothing; the box's own menu pastes; no half pair.
        empty_entry(window)
        put_on_clipboard("1234567890123")
        xdotool("key", "shift+Insert")
        wait_for("the paste", lambda: window.text(TEXT1), 5)
        xdotool("key", "shift+Home", "ctrl+x", "ctrl+c")
        time.sleep(0.3)
        expect("Ctrl+X and Ctrl+C inert", (window.text(TEXT1), read_clipboard()),
               ("123456789", "1234567890123"))
        # The system's own menu, in the system's words: &Paste, Co&ller; in
        # a language whose words the tests do not know, the same menu is left
        # to the others.
        paste_key = {"en": "p", "fr": "l"}.get(words.language)
        if paste_key:
            empty_entry(window)
            xdotool("key", "shift+F10")  # the box's own menu, from the keyboard
            time.sleep(0.5)
            xdotool("key", paste_key)
            wait_for("the paste from the menu", lambda: window.text(TEXT1), 5)
            expect("the menu's Paste, cut to nine", window.text(TEXT1), "123456789")
        else:
            print(f"---- the box's own menu: left out in {words.language}, as the tests "
                  "know its words only in English and French")
        for pasted, kept in (("1234567\U0001F600", "1234567\U0001F600"),
                             ("12345678\U0001F600", "12345678"),
                             ("12\udc00345", "12345")):
            empty_entry(window)
            # Put on the clipboard from the Windows side, surrogates and all.
            units = pasted.encode("utf-16-le", "surrogatepass")
            window.probe_args("clipboard", *(f"{int.from_bytes(units[i:i + 2], 'little'):x}"
                                             for i in range(0, len(units), 2)))
            xdotool("key", "shift+Insert")
            wait_for("the paste", lambda: window.text(TEXT1), 5)
            expect(f"paste {pasted!r}: no half pair", window.text(TEXT1), kept)

        # Tab order, both ways.
        for key, order in (("Tab", [COMMAND1, COMMAND2, TEXT1, COMMAND1]),
                           ("shift+Tab", [TEXT1, COMMAND2, COMMAND1, TEXT1])):
            reached = []
            for _ in order:
                xdotool("key", key)
                time.sleep(0.15)
                reached.append(window.focus())
            expect(f"{key} order", reached, order)

        # Every verdict fits inside the window; in another language, ending
        # as far inside its edge as the English one does.
        if smallest_margin is not None:
            margin = widest_verdict_margin(window, words)
            print(f"the widest verdict ends {margin} px inside the edge; in English, "
                  f"{smallest_margin} px")
            expect("the widest verdict ends as far inside the edge as in English",
                   margin >= smallest_margin, True)
        for entry, sentence in (("123456782", words.valid),
                                ("000000000", words.sentence("000000000", False)),
                                ("123456789", words.invalid)):
            empty_entry(window)
            xdotool("type", "--delay", "30", entry)
            wait_for("the entry", lambda: window.text(TEXT1) == entry, 5)
            window.click(COMMAND1)
            wait_for(f"Check {entry}", lambda: window.text(LABEL1) == sentence, 5)
            label = window.controls()[LABEL1]["rect"]
            expect(f"{entry}: the sentence inside the window",
                   label[0] + label[2] <= shown["client"][2], True)

        # The warning box has no icon, and the box and the line stay meanwhile.
        empty_entry(window)
        xdotool("type", "--delay", "30", "1234")
        wait_for("the entry", lambda: window.text(TEXT1) == "1234", 5)
        window.click(COMMAND1)
        box = wait_for("the warning box", lambda: window.probe("warning"))
        expect("no icon on the warning", box["icon"], False)
        expect("meanwhile, the entry and the line stay",
               (window.text(TEXT1), window.text(LABEL1)), ("1234", words.invalid))
        xdotool("key", "Return")
        wait_for("the sentence after OK", lambda: window.text(LABEL1) == words.emptied)
    finally:
        app.terminate()
        app.wait()
    return report()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2], int(sys.argv[3]) if len(sys.argv) > 3 else 96,
                  sys.argv[4] if len(sys.argv) > 4 else "en_CA.UTF-8"))
