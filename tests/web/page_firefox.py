"""The page in Firefox ESR on a real X server, typed into with real keys
(xdotool) on other keyboard layouts, and read over WebDriver BiDi, which
Firefox has built in: typing, dead keys, Compose, the keypad, paste, a
verdict, the warning by keyboard, and the focus order.
    tools/x-session page_firefox.py"""

import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

from pathlib import Path

from browser import (DESKTOP_WINDOWS, LAYOUT_FAULTS, MINIMUM_FONT_SIZES, PAGE_URL, TEXT_SPACING,
                     TEXTS, WARNING_FAULTS, WARNING_TEXT, need, sentence_for)

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "common"))
from desktop import (Atspi, children, descendants, numlock_off, require_tools, text_of,  # noqa: E402
                     wait_for)
from typing_cases import SENTINEL, TYPING  # noqa: E402
from walkthrough import words_of  # noqa: E402

require_tools(("firefox-esr", "firefox-esr"), ("xdotool", "xdotool"),
              ("setxkbmap", "x11-xkb-utils"), ("xclip", "xclip"), ("xset", "x11-xserver-utils"))


def page_document(firefox):
    """The page's document in Firefox's accessibility tree, once it is there."""
    title = firefox.js("document.title")
    for app in children(Atspi.get_desktop(0)):
        if app and "firefox" in (app.get_name() or "").lower():
            for node in descendants(app):
                if node.get_role() == Atspi.Role.DOCUMENT_WEB and node.get_name() == title:
                    return node
    return None

websocket = need("websocket", "python3-websocket")


# Quiet and private: no first-run pages, no telemetry, no updates.
PREFERENCES = {
    "browser.shell.checkDefaultBrowser": False,
    "browser.startup.homepage_override.mstone": "ignore",
    "datareporting.policy.dataSubmissionEnabled": False,
    "toolkit.telemetry.enabled": False,
    "app.update.enabled": False,
    "browser.aboutwelcome.enabled": False,
    "ui.key.menuAccessKeyFocuses": False,
}


class Firefox:
    """Firefox with a profile of its own, and a WebDriver BiDi session on it."""

    def __init__(self, languages="en-US, en", environment=None, **preferences):
        self.profile = tempfile.mkdtemp(prefix="tarnwick-firefox-")
        with open(os.path.join(self.profile, "user.js"), "w") as prefs:
            for name, value in dict(PREFERENCES, **{"intl.accept_languages": languages},
                                    **preferences).items():
                prefs.write(f"user_pref({json.dumps(name)}, {json.dumps(value)});\n")
        self.log = open(os.path.join(self.profile, "firefox.log"), "w+")
        self.process = subprocess.Popen(
            ["firefox-esr", "--no-remote", "--new-instance", "--profile", self.profile,
             "--remote-debugging-port=0", "about:blank"],
            stdout=self.log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL,
            env=dict(os.environ, **(environment or {})))
        address = self.wait("the WebDriver BiDi address", self.bidi_address, 60)
        self.socket = websocket.create_connection(f"{address}/session", timeout=30,
                                                   suppress_origin=True)
        self.next_id = 0
        self.send("session.new", capabilities={})
        self.context = self.send("browsingContext.getTree")["contexts"][0]["context"]

    def bidi_address(self):
        self.log.flush()
        with open(self.log.name) as log:
            found = re.search(r"WebDriver BiDi listening on (ws://\S+)", log.read())
        return found and found.group(1)

    def wait(self, what, probe, timeout=20):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            value = probe()
            if value:
                return value
            if self.process.poll() is not None:
                break
            time.sleep(0.05)
        with open(self.log.name) as log:
            tail = log.read()[-2000:]
        raise AssertionError(f"timed out waiting for {what}; Firefox said:\n{tail}")

    def send(self, method, **params):
        self.next_id += 1
        self.socket.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            message = json.loads(self.socket.recv())
            if message.get("id") == self.next_id:
                if message.get("type") == "error" or "error" in message:
                    raise AssertionError(f"{method}: {message}")
                return message["result"]

    def js(self, expression):
        """The value of an expression in the page (a promise's, once it is
        settled), through JSON."""
        result = self.send("script.evaluate",
                           expression=f"(async () => JSON.stringify(await ({expression})))()",
                           target={"context": self.context}, awaitPromise=True)
        value = result["result"]
        if value["type"] != "string":
            raise AssertionError(f"{expression}: {result}")
        return json.loads(value["value"])

    def open(self, url):
        self.send("browsingContext.navigate", context=self.context, url=url, wait="complete")
        # As after a page opened from the address bar: the page has the focus.
        self.send("browsingContext.activate", context=self.context)
        self.wait("the page's core", lambda: self.js("'ready' in document.documentElement.dataset"))

    def quit(self):
        try:
            self.send("session.end")
        except Exception:  # noqa: BLE001 - it is going anyway
            pass
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.log.close()
        shutil.rmtree(self.profile, ignore_errors=True)


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True, capture_output=True)


def keys(*names):
    xdotool("key", "--clearmodifiers", "--delay", "40", *names)


def layout(arguments):
    subprocess.run(["setxkbmap", *arguments.split()], check=True)




class FirefoxPageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.firefox = Firefox()

    @classmethod
    def tearDownClass(cls):
        cls.firefox.quit()
        layout("us")

    def setUp(self):
        self.firefox.open(PAGE_URL)
        xdotool("search", "--sync", "--onlyvisible", "--class", "firefox", "windowactivate",
                "--sync")
        # A page opened by script leaves the focus in the address bar: click
        # into the box, as a person would.
        x, y = self.js("""(() => {
            const r = document.getElementById('Text1').getBoundingClientRect();
            return [Math.round(mozInnerScreenX + r.left + r.width / 2),
                    Math.round(mozInnerScreenY + r.top + r.height / 2)];
        })()""")
        xdotool("mousemove", str(x), str(y), "click", "1")
        self.firefox.wait("focus in the entry box", lambda: self.js(
            "document.hasFocus() && document.activeElement.id === 'Text1'"))

    def js(self, expression):
        return self.firefox.js(expression)

    def entry(self):
        return self.js("document.getElementById('Text1').value")

    def result(self):
        return self.js("document.getElementById('Label1').textContent")

    def wait_for(self, what, probe):
        return self.firefox.wait(what, probe)

    def widest_verdict_margin(self, firefox):
        """How far inside the form's right-hand edge the widest verdict ends."""
        return firefox.js("""(() => {
            document.getElementById('Text1').value = '000000000';
            document.getElementById('Command1').click();
            const line = document.getElementById('Label1').getBoundingClientRect();
            return document.getElementById('Form1').getBoundingClientRect().right - line.right;
        })()""")

    def test_french(self):
        """Where the person reads French first: the page's language, its
        texts, and the widest verdict ending as far inside the form's edge
        as the English one does."""
        english_margin = self.widest_verdict_margin(self.firefox)
        french = Firefox("fr-CA, fr")
        try:
            french.open(PAGE_URL)
            words = words_of("fr")
            self.assertEqual(french.js("""[document.documentElement.lang,
                document.getElementById('Label2').textContent,
                document.getElementById('Command1').textContent,
                document.getElementById('Command2').textContent]"""),
                ["fr-CA", words.prompt, words.check, words.clear])
            margin = self.widest_verdict_margin(french)
            self.assertEqual(french.js("document.getElementById('Label1').textContent"),
                             words.sentence("000000000", False))
            self.assertGreaterEqual(margin, english_margin)
        finally:
            french.quit()

    def test_layouts(self):
        """What is drawn, in Firefox, and the warning over it: with the
        text-spacing overrides, in a short and in a narrow window, on a
        phone's screen and at 200 % of it, upright and on its side (with a
        touch screen too), with text alone at 200 %, at a default text size of 32 px, and in a desktop's
        windows at each minimum font size; in English and in French."""
        # Text-only zoom, one step of ctrl+plus from 100 % to 200 %.
        text_zoom = {"browser.zoom.full": False, "browser.zoom.siteSpecific": False,
                     "toolkit.zoomManager.zoomValues": ".5,1,2"}
        touch = {"ui.primaryPointerCapabilities": 1, "ui.allPointerCapabilities": 1}  # coarse
        rows = [("the window", None, None), ("text-spacing overrides", None, TEXT_SPACING),
                ("a window 256 px tall", (800, 256), None),
                ("400 % of a 1280-px window", (320, 180), None),
                ("a 412-px phone's screen", (412, 800), None),
                ("200 % of a 412-px phone's screen", (206, 400), None),
                ("200 % of a landscape phone's screen", (400, 180), None)]
        desktops = [(f"a {width} × {height} window", (width, height), None)
                    for width, height in DESKTOP_WINDOWS]
        # Each browser in turn, with the rows it is drawn in; the one that
        # zooms by a key last, so that its window has the keyboard.
        browsers = [("en", lambda: self.firefox, rows), ("fr", lambda: Firefox("fr-CA, fr"), rows),
                    ("fr, text size 32 px",
                     lambda: Firefox("fr-CA, fr", **{"font.size.variable.x-western": 32}), rows),
                    # A phone's touch screen, for its screens' rows.
                    ("fr, a touch screen", lambda: Firefox("fr-CA, fr", **touch),
                     [row for row in rows if "phone" in row[0]]),
                    *((f"{language}, minimum font size {minimum} px",
                       lambda language=language, minimum=minimum: Firefox(
                           "fr-CA, fr" if language == "fr" else "en-US, en",
                           **{"font.minimum-size.x-western": minimum}), desktops)
                      for minimum in MINIMUM_FONT_SIZES for language in ("en", "fr")),
                    ("en, text at 200 %", lambda: Firefox(**text_zoom), rows[:2])]
        prompt = "getComputedStyle(document.getElementById('Label2')).fontSize"
        zoomed = f"{2 * float(self.firefox.js(prompt)[:-2]):g}px"
        margins = {}
        try:
            for language, start, drawn_in in browsers:
                firefox = start()
                try:
                    for name, viewport, style in drawn_in:
                        with self.subTest(f"{language}: {name}"):
                            self.draw(firefox, viewport, style)
                            if "200 %" in language and firefox.js(prompt) != zoomed:
                                keys("ctrl+plus")  # to the window open() activated
                                firefox.wait("the text zoomed",
                                             lambda: firefox.js(prompt) == zoomed)
                            self.assertEqual(firefox.js(f"(() => {{ {LAYOUT_FAULTS} }})()"), [])
                            if "text size 32 px" in language:
                                self.assertEqual(firefox.js(prompt), zoomed)
                            # Where the controls stand as on the desktop at a
                            # minimum font size, the French form is wider by
                            # what its texts need.
                            if "minimum" in language and not firefox.js(
                                    "document.documentElement.hasAttribute('data-stacked')"):
                                at = (language.split(",")[1], name)
                                margins.setdefault(at, []).append(
                                    self.widest_verdict_margin(firefox))
                                self.assertGreaterEqual(margins[at][-1], margins[at][0])
                            self.assertEqual(firefox.js(f"(() => {{ {WARNING_FAULTS} }})()"), [])
                finally:
                    if firefox is not self.firefox:
                        firefox.quit()
        finally:
            self.firefox.send("browsingContext.setViewport", context=self.firefox.context,
                              viewport=None)

    @staticmethod
    def draw(firefox, viewport, style):
        """The page in a viewport of a size (or the window's own), with a
        style, and the widest verdict shown."""
        firefox.send("browsingContext.setViewport", context=firefox.context,
                     viewport={"width": viewport[0], "height": viewport[1]} if viewport else None)
        firefox.open(PAGE_URL)
        if style:
            firefox.js(f"(() => {{ {style}; return true; }})()")
            firefox.js("new Promise((done) => requestAnimationFrame(() => "
                       "requestAnimationFrame(() => done(true))))")
        firefox.js("""(() => {
            document.getElementById('Text1').value = '000000000';
            document.getElementById('Command1').click();
            return true; })()""")

    def test_without_webassembly(self):
        """Where Firefox runs script but no WebAssembly, the word that it is
        WebAssembly that is missing, in every language, in place of the form."""
        firefox = Firefox(**{"javascript.options.wasm": False})
        try:
            firefox.send("browsingContext.navigate", context=firefox.context, url=PAGE_URL,
                         wait="complete")
            self.assertEqual(firefox.js("""[
                document.getElementById('Form1').getClientRects().length,
                [...document.querySelectorAll('#unavailable p')]
                    .filter((p) => p.getClientRects().length).map((p) => p.textContent)]"""),
                [0, [TEXTS[code]["page_needsWebAssembly"] for code in TEXTS]])
        finally:
            firefox.quit()

    def test_met_once_in_the_accessibility_tree(self):
        """What a screen reader reads line by line in Firefox, over AT-SPI:
        each verdict once, and one heading."""
        firefox = Firefox(environment={"GNOME_ACCESSIBILITY": "1"})
        try:
            firefox.open(PAGE_URL)
            verdict = words_of("en").valid
            firefox.js("""(() => {
                document.getElementById('Text1').value = '123456782';
                document.getElementById('Command1').click();
                return true; })()""")
            document = wait_for("the page over AT-SPI", lambda: page_document(firefox))
            holding = wait_for("the verdict over AT-SPI", lambda: [
                node for node in [document, *descendants(document)]
                if node.get_text_iface() and verdict in text_of(node)])
            self.assertEqual(len(holding), 1, [n.get_role_name() for n in holding])
            headings = [text_of(node) for node in descendants(document)
                        if node.get_role() == Atspi.Role.HEADING]
            self.assertEqual(headings, ["Tarnwick"])
        finally:
            firefox.quit()

    def test_typing(self):
        # Records every text that typing delivers to the box.
        self.js("""(() => {
            window.delivered = [];
            const box = document.getElementById('Text1');
            box.addEventListener('beforeinput', (e) => {
                if (e.inputType === 'insertText') delivered.push(e.data);
            }, true);
            box.addEventListener('compositionend', (e) => delivered.push(e.data), true);
            return true;
        })()""")
        for arguments, names, kept, composes in TYPING:
            with self.subTest(f"{arguments}: {' '.join(names)}"):
                layout("us")
                numlock_off()
                keys("End", "shift+Home", "Delete")
                self.wait_for("an empty box", lambda: self.entry() == "")
                self.js("(delivered.length = 0, true)")
                layout(arguments)
                keys(*names)
                # Keys arrive in order: once the sentinel is in, so is the rest.
                layout("us")
                keys("End", SENTINEL)
                self.wait_for("the sentinel", lambda: self.entry().endswith(SENTINEL))
                box = self.entry()[:-1]
                delivered = "".join(self.js("delivered"))[:-1]
                print(f"  {arguments}: {' '.join(names)}: delivered {delivered!r}, kept {box!r}")
                if composes:
                    # Firefox's input method may deliver the keys uncomposed
                    # (on this X server it composes no dead key or Compose
                    # sequence at all): the composed character is never kept,
                    # and the box keeps the digits of what it did deliver.
                    self.assertNotIn(composes, box)
                    self.assertEqual(box, "".join(c for c in delivered if "0" <= c <= "9"))
                else:
                    self.assertEqual(box, kept)

    def test_tenth_digit_refused(self):
        keys(*"1234567890")
        self.wait_for("nine digits", lambda: len(self.entry()) == 9)
        keys("0")
        self.assertEqual(self.entry(), "123456789")

    def test_paste(self):
        rows = [("cut to nine", "1234567890123", "123456789"),
                ("not filtered", "12 ab-3", "12 ab-3"),
                ("no half of a pair at the cut", "12345678\U0001F600", "12345678")]
        for name, text, kept in rows:
            with self.subTest(name):
                keys("End", "shift+Home", "Delete")
                subprocess.run(["xclip", "-selection", "clipboard", "-loops", "1"],
                               input=text.encode(), check=True)
                keys("shift+Insert")
                self.wait_for("the paste", lambda: self.entry() != "")
                self.assertEqual(self.entry(), kept)
                keys("ctrl+v")  # types a control character: swallowed
                self.assertEqual(self.entry(), kept)

    def test_check_and_warning_by_keyboard(self):
        keys(*"123456782", "Tab", "space")
        self.wait_for("the verdict", lambda: self.result() != "")
        self.assertEqual(self.result(), sentence_for("123456782"))

        keys("shift+Tab", "End", "BackSpace", "Tab", "space")
        self.wait_for("the warning", lambda: self.js("document.getElementById('warning').open"))
        self.assertEqual(self.js("document.getElementById('warning-text').textContent"),
                         WARNING_TEXT)
        self.assertEqual(self.result(), sentence_for("123456782"))
        keys("5", "Tab", "5")  # the page behind takes no key
        self.assertEqual(self.entry(), "12345678")
        self.assertTrue(self.js("document.getElementById('warning').open"))
        keys("shift+Tab" if self.js("document.activeElement.id") != "warning-ok" else "Return")
        if self.js("document.getElementById('warning').open"):
            keys("Return")
        self.wait_for("the sentence after OK",
                      lambda: self.result() == "The SIN  is INVALID!")
        self.assertEqual(self.entry(), "")

    def test_focus_order(self):
        order = []
        for _ in range(2):
            keys("Tab")
            order.append(self.js("document.activeElement.id"))
        self.assertEqual(order, ["Command1", "Command2"])
        keys("shift+Tab", "shift+Tab")
        self.assertEqual(self.js("document.activeElement.id"), "Text1")


if __name__ == "__main__":
    unittest.main(verbosity=2)
