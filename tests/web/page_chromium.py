"""The page in headless Chromium, driven through chromedriver: the shared
walk-through in each language, typing (keys, dead keys, Compose and
input-method commits through the DevTools input domain), paste, the verdicts,
the warning, Clear, the focus order, the layout at 96 dpi, the phone view, a
dark preference, no network, and the page in French where the browser asks
for it."""

import json
import re
import sys
import tempfile
import time
import unittest
from pathlib import Path

from browser import (ANOTHER_FACE, DESIGN, DESKTOP_WINDOWS, KNOWN_VERDICTS, LAYOUT_FAULTS,
                     MINIMUM_FONT_SIZES, PAGE, PAGE_URL, TEXT_SPACING, TEXTS, WARNING_FAULTS,
                     WARNING_TEXT, contrast, need, sentence_for)
from walkthrough import LANGUAGES  # noqa: E402 (found through browser's path)

need("selenium", "python3-selenium")
from selenium import webdriver  # noqa: E402
from selenium.common.exceptions import (ElementClickInterceptedException,  # noqa: E402
                                        TimeoutException)
from selenium.webdriver.chrome.service import Service  # noqa: E402
from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "common"))
import desktop  # noqa: E402
from walkthrough import walk, words_of  # noqa: E402

CTRL = Keys.CONTROL


def start_chromium(language="en-US", minimum_font_size=0, flags=()):
    """Chromium whose person reads the language first (its list of languages
    is that one alone), with its settings' minimum font size, if any, and
    flags of its own."""
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for flag in ("--headless=new", "--no-sandbox", "--disable-gpu", "--window-size=800,600",
                 "--force-device-scale-factor=1", "--no-first-run", "--disable-extensions",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--disable-default-apps", f"--lang={language}", *flags):
        options.add_argument(flag)
    options.add_experimental_option("prefs", {
        "intl.accept_languages": language,
        "webkit": {"webprefs": {"minimum_font_size": minimum_font_size}}})
    options.set_capability("goog:loggingPrefs", {"performance": "ALL"})
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)


class Page:
    """The page, freshly loaded, with what the tests read and do on it."""

    def __init__(self, driver, url=PAGE_URL):
        self.driver = driver
        driver.get(url)
        WebDriverWait(driver, 10).until(
            lambda d: d.execute_script("return 'ready' in document.documentElement.dataset"))

    def __getattr__(self, control):
        return self.driver.find_element(By.ID, control)

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def cdp(self, command, **params):
        return self.driver.execute_cdp_cmd(command, params)

    @property
    def entry(self):
        return self.js("return document.getElementById('Text1').value")

    @property
    def result(self):
        return self.js("return document.getElementById('Label1').textContent")

    @property
    def focused(self):
        return self.js("return document.activeElement.id")

    @property
    def warning_open(self):
        return self.js("return document.getElementById('warning').open")

    def keys(self, *keys):
        """Presses keys on whatever has the focus; a tuple is a chord."""
        actions = ActionChains(self.driver)
        for key in keys:
            if isinstance(key, tuple):
                *modifiers, last = key
                for modifier in modifiers:
                    actions.key_down(modifier)
                actions.send_keys(last)
                for modifier in reversed(modifiers):
                    actions.key_up(modifier)
            else:
                actions.send_keys(key)
        actions.perform()

    def compose(self, *steps):
        """An input method: each step but the last is shown composed, the last committed."""
        for text in steps[:-1]:
            self.cdp("Input.imeSetComposition", text=text, selectionStart=len(text),
                     selectionEnd=len(text))
        self.cdp("Input.insertText", text=steps[-1])

    def copy(self, text):
        self.cdp("Browser.grantPermissions",
                 permissions=["clipboardReadWrite", "clipboardSanitizedWrite"])
        self.driver.execute_async_script(
            "navigator.clipboard.writeText(arguments[0]).then(arguments[1], "
            "e => arguments[1](String(e)))", text)

    def wait_for_result(self, sentence):
        """The command goes on once the warning's close event has run."""
        try:
            WebDriverWait(self.driver, 5).until(lambda d: self.result == sentence)
        except TimeoutException:
            pass
        return self.result

    def check(self, entry):
        self.js("document.getElementById('Text1').value = arguments[0]", entry)
        self.Command1.click()


# xdotool's names for keys, as the walk-through gives them, in Selenium's.
KEY_NAMES = {"Return": Keys.ENTER, "Escape": Keys.ESCAPE, "Tab": Keys.TAB, "space": " ",
             "Insert": Keys.INSERT, "Home": Keys.HOME, "End": Keys.END, "Delete": Keys.DELETE,
             "ctrl": CTRL, "shift": Keys.SHIFT}


class PageDriver:
    """The walk-through's driver for the page: its hands are Selenium's, its
    eyes the page's own elements. A page's buttons take Enter as well as
    Space, as every page's do."""

    lacks = {"inert Enter"}

    def __init__(self, page):
        self.page = page

    def empty_entry(self):
        if self.focus() != "Text1":
            self.key("shift+Tab" if self.focus() == "Command1" else "Tab")
        self.key("End", "shift+Home", "Delete")

    def type(self, text):
        self.page.keys(text)

    def key(self, *names):
        self.page.keys(*(tuple(KEY_NAMES.get(k, k) for k in name.split("+")) for name in names))

    def click(self, name):
        getattr(self.page, name).click()

    def clipboard(self, text):
        self.page.copy(text)

    def entry(self):
        return self.page.entry

    def result(self):
        return self.page.result

    def focus(self):
        return self.page.focused

    def warning(self):
        return self.page.js("""
            if (!document.getElementById('warning').open) return null;
            const text = (id) => document.getElementById(id).textContent;
            return {title: text('warning-title'), text: text('warning-text'),
                    buttons: [...document.querySelectorAll('#warning button')]
                        .map((b) => b.textContent)};""")

    def announced(self, action):
        """What the live region was given while the action ran; a trailing
        no-break space tells one announcement from the one before."""
        self.page.js("""
            window.told = [];
            window.listener?.disconnect();
            window.listener = new MutationObserver(() => {
              const said = document.getElementById('announcer').textContent;
              if (said) window.told.push(said.replace(/\u00a0$/, ''));
            });
            window.listener.observe(document.getElementById('announcer'),
                                    {childList: true, subtree: true, characterData: true});""")
        action()
        time.sleep(0.5)
        return self.page.js("return window.told")


class PageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.driver = start_chromium()

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()

    def setUp(self):
        self.driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})
        self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"features": []})
        self.page = Page(self.driver)

    def test_walkthrough(self):
        walk(PageDriver(self.page), words_of("en"))
        self.assertEqual(desktop.failures, [])

    def test_typing(self):
        home, delete, bs = Keys.HOME, Keys.DELETE, Keys.BACKSPACE
        rows = [
            ("digits kept, all else swallowed", ["12a3-45 6782"], "123456782"),
            ("a tenth digit refused", ["1234567890"], "123456789"),
            ("signs, points, blanks, letters", [" +-.,eEx$"], ""),
            ("Enter and Escape add nothing", ["12", Keys.ENTER, Keys.ESCAPE, "3"], "123"),
            ("Ctrl+A inert", ["123", (CTRL, "a"), "4"], "1234"),
            ("Ctrl+Z inert", ["123", (CTRL, "z")], "123"),
            ("Ctrl+X and Ctrl+C inert", ["123", (Keys.SHIFT, home), (CTRL, "x"), (CTRL, "c")],
             "123"),
            ("Ctrl+H deletes like Backspace", ["123", (CTRL, "h")], "12"),
            ("Backspace, Home, Delete and arrows edit", ["1234", bs, home, delete, Keys.END,
                                                        Keys.LEFT, "9"], "293"),
            ("the keypad's digits", [Keys.NUMPAD1, Keys.NUMPAD2, Keys.NUMPAD0], "120"),
        ]
        for name, keys, kept in rows:
            with self.subTest(name):
                page = Page(self.driver)
                page.keys(*keys)
                self.assertEqual(page.entry, kept)

    def test_composed_input(self):
        rows = [
            ("dead key, then a letter", ["^", "ê"], "12"),
            ("dead key, then a digit", ["^", "1"], "121"),
            ("dead key, then a space", ["^", "^"], "12"),
            ("Compose 1 2", ["1", "12", "½"], "12"),
            ("an input method's full-width digits", ["１", "１２", "１２"], "12"),
            ("an input method's digits", ["3", "34"], "1234"),
            ("an input method's commit with no composition", ["3a4"], "1234"),
        ]
        for name, steps, kept in rows:
            with self.subTest(name):
                page = Page(self.driver)
                page.keys("12")
                page.compose(*steps)
                self.assertEqual(page.entry, kept)
                page.keys("0")  # the box still takes typing after it
                self.assertEqual(page.entry, kept + "0")

    def test_paste(self):
        rows = [
            ("cut to nine", "1234567890123", "123456789"),
            ("not filtered", "12 ab-3", "12 ab-3"),
            ("no half of a pair at the cut", "12345678\U0001F600", "12345678"),
            ("a whole pair that fits", "1234567\U0001F600", "1234567\U0001F600"),
        ]
        for name, text, kept in rows:
            with self.subTest(name):
                page = Page(self.driver)
                page.copy(text)
                page.keys((Keys.SHIFT, Keys.INSERT))
                self.assertEqual(page.entry, kept)
                page.keys((CTRL, "v"))  # types a control character: swallowed
                self.assertEqual(page.entry, kept)

    def test_verdicts(self):
        entries = [entry for entry, _ in KNOWN_VERDICTS]
        page = self.page
        for entry in entries:
            with self.subTest(entry):
                page.Text1.clear()
                page.Text1.send_keys(entry)
                page.Command1.click()
                self.assertEqual(page.result, sentence_for(entry))
                self.assertEqual(page.Command1.get_attribute("data-check-button-flag"), "-1")
        # The same Check again replaces the line.
        page.Command1.click()
        self.assertEqual(page.result, sentence_for(entries[-1]))

    def test_warning(self):
        page = self.page
        page.check("123456782")
        before = page.result
        page.check("12345678")
        self.assertTrue(page.warning_open)
        self.assertEqual(page.js("return document.getElementById('warning-title').textContent"),
                         DESIGN["texts"]["productName"])
        self.assertEqual(page.js("return document.getElementById('warning-text').textContent"),
                         WARNING_TEXT)
        self.assertEqual(page.js("return document.querySelectorAll('#warning button').length"),
                         1)
        self.assertEqual(page.focused, "warning-ok")
        # While it is open the result line keeps its text, and nothing else
        # in the page takes a click or a key.
        self.assertEqual(page.result, before)
        self.assertEqual(page.entry, "12345678")
        with self.assertRaises(ElementClickInterceptedException):
            page.Command2.click()
        page.keys(Keys.TAB, "5")
        self.assertIn(page.focused, ("warning-ok", "body", ""))
        self.assertEqual(page.entry, "12345678")
        self.assertTrue(page.warning_open)

        self.driver.find_element(By.ID, "warning-ok").click()
        self.assertFalse(page.warning_open)
        self.assertEqual(page.wait_for_result("The SIN  is INVALID!"), "The SIN  is INVALID!")
        self.assertEqual(page.entry, "")
        self.assertEqual(page.focused, "Command1")

    def test_warning_by_keyboard(self):
        rows = [("Enter on OK", Keys.ENTER), ("Space on OK", " "), ("Escape", Keys.ESCAPE)]
        for name, key in rows:
            with self.subTest(name):
                page = Page(self.driver)
                page.keys("1234")
                page.keys(Keys.TAB, " ")  # Check, by keyboard
                self.assertTrue(page.warning_open)
                page.keys(key)
                self.assertFalse(page.warning_open)
                self.assertEqual(page.wait_for_result("The SIN  is INVALID!"),
                                 "The SIN  is INVALID!")
                self.assertEqual(page.entry, "")
                # A second Check, from the start again.
                page.Text1.send_keys("123456782")
                page.Command1.click()
                self.assertEqual(page.result, "The SIN 123456782 is VALID.")

    def test_clear(self):
        page = self.page
        page.keys("123456782")
        page.Command1.click()
        page.Command2.click()
        self.assertEqual((page.entry, page.result), ("", ""))
        self.assertEqual(page.focused, "Command2")
        self.assertEqual(page.Command1.get_attribute("data-check-button-flag"), "-1")

    def test_texts_and_icon(self):
        page = self.page
        texts = DESIGN["texts"]
        self.assertEqual(self.driver.title, texts["caption"])
        shown = {name: page.js(f"return document.getElementById('{name}').textContent")
                 for name in ("Label2", "Command1", "Command2", "Label3", "Label4", "Label1")}
        self.assertEqual(shown, {"Label2": texts["prompt"], "Command1": texts["check"],
                                 "Command2": texts["clear"], "Label3": texts["webAddress"],
                                 "Label4": texts["version"], "Label1": ""})
        # The entry box is named by its prompt for screen readers.
        self.assertEqual(page.js("return document.getElementById('Text1').labels[0].id"),
                         "Label2")
        icon = page.js("return document.querySelector('link[rel=icon]').href")
        self.assertTrue(icon.startswith("data:image/svg+xml,"), icon[:40])
        self.assertTrue(page.js("""return new Promise((done) => {
            const image = new Image();
            image.onload = () => done(image.naturalWidth === 128);
            image.onerror = () => done(false);
            image.src = document.querySelector('link[rel=icon]').href;
        })"""))

    def test_focus_order(self):
        page = self.page
        self.assertEqual(page.focused, "Text1")
        order = []
        for _ in range(2):
            page.keys(Keys.TAB)
            order.append(page.focused)
        self.assertEqual(order, ["Command1", "Command2"])
        page.keys((Keys.SHIFT, Keys.TAB), (Keys.SHIFT, Keys.TAB))
        self.assertEqual(page.focused, "Text1")

    def rects(self):
        return self.page.js("""
            const form = document.getElementById('Form1').getBoundingClientRect();
            const out = {form: [form.width, form.height]};
            for (const el of document.querySelectorAll('#Form1 > [id]')) {
              const r = el.getBoundingClientRect();
              out[el.id] = [r.left - form.left, r.top - form.top, r.width, r.height];
            }
            return out;""")

    def test_layout_at_96_dpi(self):
        page = self.page
        page.check("123456782")
        rects = self.rects()
        client = DESIGN["client"]
        self.assertEqual(rects["form"], [client["width"], client["height"]])
        for name, row in DESIGN["controls"].items():
            with self.subTest(name):
                left, top, width, height = rects[name]
                self.assertEqual((left, top), (row["left"], row["top"]))
                if not row["sizesToText"]:
                    # A box ends at the client area's edge (the version's
                    # reaches past it in the table).
                    self.assertEqual((width, height), (min(row["width"], client["width"]
                                                           - row["left"]), row["height"]))
                else:
                    # One line, inside the form.
                    size = row["pointSize"] if not row["toolkitFont"] else DESIGN["toolkitPointSize"]
                    self.assertLess(height, 2 * size * 96 / 72)
                    self.assertLessEqual(left + width, client["width"])
        # The widest verdict stays on one line within the form.
        page.check("000000000")
        left, _, width, height = self.rects()["Label1"]
        self.assertEqual(page.result, "The SIN 000000000 is INVALID!")
        self.assertLessEqual(left + width, client["width"])
        self.assertLess(height, 2 * 18 * 96 / 72)

    def test_phone(self):
        """On a phone at the browser's defaults the controls stack, as wide as
        the screen, with the prompt and the verdict no smaller than the
        browser's text."""
        for width in (360, 412):
            with self.subTest(width):
                self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                    "width": width, "height": 800, "deviceScaleFactor": 2.625, "mobile": True})
                page = Page(self.driver)
                page.check("123456782")
                self.assertEqual(page.js(LAYOUT_FAULTS), [])
                tops = page.js("""
                    const out = {};
                    for (const id of ['Label2', 'Text1', 'Command1', 'Command2', 'Label1',
                                      'Label3', 'Label4'])
                      out[id] = document.getElementById(id).getBoundingClientRect().top;
                    return out;""")
                self.assertEqual(sorted(tops, key=tops.get), ["Label2", "Text1", "Command1",
                                                              "Command2", "Label1", "Label3",
                                                              "Label4"])
                sizes = page.js("""
                    const size = (id) => parseFloat(getComputedStyle(
                        document.getElementById(id)).fontSize);
                    const form = document.getElementById('Form1').getBoundingClientRect();
                    const box = document.getElementById('Text1').getBoundingClientRect();
                    return [size('Label2'), size('Label1'), box.width / form.width];""")
                self.assertGreaterEqual(min(sizes[:2]), 16)
                self.assertGreater(sizes[2], 0.8)  # the box as wide as the form's column
                self.assertEqual(page.Text1.get_attribute("inputmode"), "numeric")

    def test_dark_preference(self):
        page = self.page
        page.cdp("Emulation.setEmulatedMedia",
                 features=[{"name": "prefers-color-scheme", "value": "dark"}])
        self.assertTrue(page.js("return matchMedia('(prefers-color-scheme: dark)').matches"))
        page.keys("1234")
        page.Command1.click()  # opens the warning too
        ratios = page.js("""
            const rgb = (c) => c.match(/[\\d.]+/g).slice(0, 4).map(Number);
            const background = (el) => {
              for (; el; el = el.parentElement) {
                const c = rgb(getComputedStyle(el).backgroundColor);
                if (c.length < 4 || c[3] > 0) return c.slice(0, 3);
              }
              return [255, 255, 255];
            };
            const out = {};
            for (const el of document.querySelectorAll(
                '#Label1, #Label2, #Label3, #Label4, #Text1, #Command1, #Command2, '
                + '#warning-title, #warning-text, #warning-ok'))
              out[el.id] = [rgb(getComputedStyle(el).color).slice(0, 3), background(el)];
            return out;""")
        for name, (text, back) in ratios.items():
            with self.subTest(name):
                self.assertGreaterEqual(contrast(text, back), 4.5, f"{text} on {back}")

    def test_offline(self):
        page = self.page
        self.driver.get_log("performance")  # drops what came before
        page = Page(self.driver)
        page.keys("12345678")
        page.Command1.click()
        page.keys(Keys.ENTER)
        page.wait_for_result("The SIN  is INVALID!")
        page.check("123456782")
        urls = set()
        for entry in self.driver.get_log("performance"):
            message = json.loads(entry["message"])["message"]
            if message["method"] == "Network.requestWillBeSent":
                urls.add(message["params"]["request"]["url"])
        self.assertEqual({u for u in urls if not u.startswith("data:")}, {PAGE_URL})
        # The policy allows no connection at all.
        said = self.driver.execute_async_script("""
            const done = arguments[0];
            let violated = null;
            document.addEventListener('securitypolicyviolation',
                                      (e) => { violated = e.violatedDirective; });
            fetch('http://127.0.0.1:9/').then(() => done('fetched'),
                () => setTimeout(() => done(violated), 100));""")
        self.assertEqual(said, "connect-src")


def widest_verdict_margin(page):
    """How far inside the form's right-hand edge the widest verdict ends, as
    drawn, in CSS pixels."""
    page.check("000000000")
    return page.js("""
        const line = document.getElementById('Label1').getBoundingClientRect();
        return document.getElementById('Form1').getBoundingClientRect().right - line.right;""")


class FrenchPageTest(unittest.TestCase):
    """The page where the browser's person reads French first."""

    @classmethod
    def setUpClass(cls):
        cls.driver = start_chromium("fr-CA")
        english = start_chromium()
        try:
            cls.english_margin = widest_verdict_margin(Page(english))
        finally:
            english.quit()

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()

    def setUp(self):
        self.driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})
        self.page = Page(self.driver)

    def test_walkthrough(self):
        walk(PageDriver(self.page), words_of("fr"))
        self.assertEqual(desktop.failures, [])

    def test_language_and_texts(self):
        page = self.page
        words = words_of("fr")
        self.assertEqual(page.js("return document.documentElement.lang"), "fr-CA")
        self.assertEqual(self.driver.title, "Tarnwick")
        shown = [page.js(f"return document.getElementById('{name}').textContent")
                 for name in ("Label2", "Command1", "Command2", "Label3", "Label4")]
        self.assertEqual(shown, [words.prompt, words.check, words.clear,
                                 DESIGN["texts"]["webAddress"], DESIGN["texts"]["version"]])
        self.assertEqual(page.js("return document.querySelector('meta[name=description]')"
                                 ".content"), TEXTS["fr"]["package_summary"])

    def test_fit(self):
        """The widest verdict on one line, ending at least as far inside the
        form's edge as the English one, at the desktop's width."""
        page = self.page
        margin = widest_verdict_margin(page)
        self.assertEqual(page.result, words_of("fr").sentence("000000000", False))
        self.assertGreaterEqual(margin, self.english_margin)
        for name in ("Command1", "Command2", "Label4"):
            with self.subTest(name):
                right = page.js(f"""
                    const form = document.getElementById('Form1').getBoundingClientRect();
                    return form.right - document.getElementById('{name}')
                        .getBoundingClientRect().right;""")
                row = DESIGN["controls"][name]
                self.assertAlmostEqual(right, max(0, DESIGN["client"]["width"] - row["left"]
                                                  - row["width"]), delta=0.5)


AXE = Path(__file__).resolve().parent / "node_modules" / "axe-core" / "axe.min.js"
STACKED = "return document.documentElement.hasAttribute('data-stacked')"


class PageForEveryoneTest(unittest.TestCase):
    """The page where a person's settings and screen differ from the
    desktop's: text spacing, another face, zoom in a short or narrow window,
    a phone; in English and in French. Then the warning on a phone, typing
    before the script has run, what screen readers meet, and axe-core."""

    @classmethod
    def setUpClass(cls):
        cls.drivers = {language: cls.start(language) for language in LANGUAGES}

    @staticmethod
    def start(language, minimum_font_size=0, flags=()):
        return start_chromium("en-US" if language == "en" else f"{language}-CA", minimum_font_size,
                              flags)

    @classmethod
    def tearDownClass(cls):
        for driver in cls.drivers.values():
            driver.quit()

    def open(self, language, width=800, height=600, mobile=False, style=None, text_size=16,
             scale=None, minimum=0):
        """The page in a window or on a phone of a size in CSS pixels (as page
        zoom makes it), at the person's default text size and minimum font
        size (a browser of its own, kept for the next row)."""
        driver = self.drivers.get((language, minimum)) if minimum else self.drivers[language]
        if not driver:
            for kept in [key for key in self.drivers if isinstance(key, tuple)]:
                self.drivers.pop(kept).quit()
            driver = self.drivers[(language, minimum)] = self.start(language, minimum)
        driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height,
            "deviceScaleFactor": scale or (3 if mobile else 1), "mobile": mobile})
        driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": mobile})
        driver.execute_cdp_cmd("Page.setFontSizes", {"fontSizes": {"standard": text_size}})
        page = Page(driver)
        if style:
            page.js(style)
            # The page fits its texts anew once they have changed size.
            page.js("return new Promise((done) => requestAnimationFrame(() => "
                    "requestAnimationFrame(() => done())))")
        return page

    def test_layouts(self):
        rows = [
            ("the desktop", {}),
            ("text-spacing overrides", {"style": TEXT_SPACING}),
            ("another sans-serif face", {"style": ANOTHER_FACE}),
            ("a short window at 300 %", {"width": 427, "height": 240}),
            ("a window 256 px tall", {"width": 800, "height": 256}),
            ("400 % of a 1280-px window", {"width": 320, "height": 180}),
            ("a phone", {"width": 360, "height": 640, "mobile": True}),
            ("a phone, text-spacing overrides", {"width": 360, "height": 640, "mobile": True,
                                                  "style": TEXT_SPACING}),
            ("a text size of 32 px", {"text_size": 32}),
            ("a phone at a text size of 32 px", {"width": 412, "height": 800, "mobile": True,
                                                  "text_size": 32}),
            ("a 360-px phone at a text size of 32 px", {"width": 360, "height": 640,
                                                         "mobile": True, "text_size": 32}),
            ("a phone at 200 %", {"width": 206, "height": 400, "mobile": True}),
            ("a landscape phone at 200 %", {"width": 400, "height": 180, "mobile": True}),
            *((f"a minimum font size of {minimum} px, {width} × {height}",
               {"width": width, "height": height, "minimum": minimum})
              for minimum in MINIMUM_FONT_SIZES for width, height in DESKTOP_WINDOWS),
        ]
        margins = {}
        for language in LANGUAGES:
            for name, settings in rows:
                with self.subTest(f"{language}: {name}"):
                    page = self.open(language, **settings)
                    page.check("000000000")
                    self.assertEqual(page.result, words_of(language).sentence("000000000", False))
                    self.assertEqual(page.js(LAYOUT_FAULTS), [])
                    # Scrolled to its end, the form's last line is in view.
                    page.js("scrollTo(0, document.documentElement.scrollHeight)")
                    bottom = page.js("return document.getElementById('Label4')"
                                     ".getBoundingClientRect().bottom")
                    self.assertLessEqual(bottom, settings.get("height", 600) + 0.5)
                    # Where the controls stand as on the desktop at a minimum
                    # font size, a language whose texts are wider widens the
                    # form by what they need.
                    if "minimum" in settings and not page.js(STACKED):
                        margins.setdefault(name, {})[language] = widest_verdict_margin(page)
                        self.assertGreaterEqual(margins[name][language],
                                                margins[name][LANGUAGES[0]])
                    self.assertEqual(page.js(WARNING_FAULTS), [])

    def test_text_size_and_zoom_on_a_phone(self):
        """On a 412-px phone, a default text size of 32 px or page zoom at
        200 % draws the prompt about twice as large, in device pixels, as at
        the defaults (the texts' own line boxes, as drawn)."""
        drawn = """
            const range = document.createRange();
            range.selectNodeContents(document.getElementById('Label2').firstChild);
            return range.getClientRects()[0].height * devicePixelRatio;"""
        phone = {"height": 800, "mobile": True}
        for language in LANGUAGES:
            at_defaults = self.open(language, width=412, scale=2.625, **phone).js(drawn)
            for name, settings in (("text size 32 px", {"width": 412, "scale": 2.625,
                                                         "text_size": 32}),
                                   ("page zoom 200 %", {"width": 206, "scale": 5.25})):
                with self.subTest(f"{language}: {name}"):
                    page = self.open(language, **phone, **settings)
                    self.assertGreaterEqual(page.js(drawn) / at_defaults, 1.8)
                    page.check("000000000")
                    self.assertEqual(page.js(LAYOUT_FAULTS), [])
        self.open("en")

    def test_without_script(self):
        """Where the page's script does not run, or its modules cannot be
        compiled (a policy that forbids it, or V8 run without its compilers,
        which leaves out WebAssembly), a word in every language of what is
        missing stands where the form would."""
        with open(PAGE, encoding="utf-8") as made:
            no_wasm = made.read().replace(" 'wasm-unsafe-eval'", "")
        shown = """
            const form = document.getElementById('Form1').getBoundingClientRect();
            const word = document.getElementById('unavailable');
            return [form.width * form.height, word.getBoundingClientRect().height > 0,
                    [...word.querySelectorAll('p')].filter((p) => p.getClientRects().length)
                        .map((p) => [p.textContent, p.lang])];"""
        with tempfile.TemporaryDirectory() as scratch:
            copy = Path(scratch) / "no-wasm.html"
            copy.write_text(no_wasm, encoding="utf-8")
            for language in LANGUAGES:
                rows = (("script turned off", PAGE_URL, False, None, "page_needsScript"),
                        ("a policy without WebAssembly", copy.as_uri(), True, None,
                         "page_needsWebAssembly"),
                        ("V8 without its compilers", PAGE_URL, True, "--js-flags=--jitless",
                         "page_needsWebAssembly"))
                for name, url, script, flag, text in rows:
                    with self.subTest(f"{language}: {name}"):
                        driver = self.start(language, flags=[flag]) if flag else \
                            self.drivers[language]
                        if not flag:
                            self.open(language)
                        driver.execute_cdp_cmd("Emulation.setScriptExecutionDisabled",
                                               {"value": not script})
                        try:
                            driver.get(url)
                            area, visible, paragraphs = driver.execute_script(shown) if script \
                                else self.without_script(driver, shown)
                        finally:
                            driver.execute_cdp_cmd("Emulation.setScriptExecutionDisabled",
                                                   {"value": False})
                            if flag:
                                driver.quit()
                        self.assertEqual(area, 0)
                        self.assertTrue(visible)
                        self.assertEqual([tuple(p) for p in paragraphs],
                                         [(words[text], f"{code}-{DESIGN['region']}")
                                          for code, words in TEXTS.items()])

    @staticmethod
    def without_script(driver, probe):
        """What a probe finds in a page whose own script is off: run from a
        world of its own."""
        tree = driver.execute_cdp_cmd("Page.getFrameTree", {})
        world = driver.execute_cdp_cmd("Page.createIsolatedWorld", {
            "frameId": tree["frameTree"]["frame"]["id"], "grantUniveralAccess": True})
        result = driver.execute_cdp_cmd("Runtime.evaluate", {
            "expression": f"(() => {{ {probe} }})()", "contextId": world["executionContextId"],
            "returnByValue": True})
        return result["result"]["value"]

    def test_desktop_geometry_kept(self):
        """Where the person's settings need no more room, the form is the
        table's."""
        page = self.open("en")
        page.check("000000000")
        self.assertEqual(page.js("return document.getElementById('Form1')"
                                 ".getBoundingClientRect().width"), DESIGN["client"]["width"])

    def test_warning_on_a_phone(self):
        for name, mobile, least, text_size in (("touch", True, 44, 16), ("mouse", False, 24, 16),
                                               ("touch, text size 32 px", True, 44, 32)):
            with self.subTest(name):
                page = self.open("en", 360, 640, mobile=mobile, text_size=text_size)
                page.check("1234")
                self.assertTrue(page.warning_open)
                self.assertEqual(page.focused, "warning-ok")
                sizes = page.js("""
                    const size = (id) => parseFloat(getComputedStyle(
                        document.getElementById(id)).fontSize);
                    const ok = document.getElementById('warning-ok').getBoundingClientRect();
                    return [size('warning-text'), size('Label2'), ok.width, ok.height,
                            document.getElementById('warning').matches(':modal')];""")
                text, prompt, width, height, modal = sizes
                self.assertGreaterEqual(text, prompt - 0.01)
                self.assertGreaterEqual(min(width, height), least)
                self.assertTrue(modal)
                self.assertLessEqual(page.js("return document.getElementById('warning')"
                                             ".getBoundingClientRect().right"), 360)

    def test_typing_before_the_script_runs(self):
        """Held back: the page as it is before its script has run, which a
        slow phone draws for a while, takes no key at all."""
        with open(PAGE, encoding="utf-8") as made:
            held = re.sub(r"<script>.*</script>", "", made.read(), flags=re.S)
        with tempfile.TemporaryDirectory() as scratch:
            early = Path(scratch) / "early.html"
            early.write_text(held, encoding="utf-8")
            driver = self.drivers["en"]
            driver.get(early.as_uri())
            driver.find_element(By.ID, "Text1").click()
            ActionChains(driver).send_keys("a1").perform()
            self.assertEqual(driver.execute_script(
                "return document.getElementById('Text1').value"), "")
        page = self.open("en")
        self.assertFalse(page.js("return document.getElementById('Text1').readOnly"))
        page.keys("a1")
        self.assertEqual(page.entry, "1")

    def test_met_once_by_screen_readers(self):
        """In the accessibility tree, the verdict is one text, in the live
        region where the result line stands; the page has one heading."""
        for language in LANGUAGES:
            with self.subTest(language):
                page = self.open(language)
                page.check("123456782")
                nodes = page.cdp("Accessibility.getFullAXTree")["nodes"]
                name = lambda node: node.get("name", {}).get("value", "")
                verdict = words_of(language).valid
                texts = [n for n in nodes if n["role"]["value"] in ("StaticText", "text")
                         and verdict in name(n)]
                self.assertEqual(len(texts), 1, texts)
                headings = [name(n) for n in nodes if n["role"]["value"] == "heading"]
                self.assertEqual(headings, ["Tarnwick"])
                order = page.js("return [...document.querySelectorAll('#Form1 > [id]')]"
                                ".map((el) => el.id)")
                self.assertEqual(order[order.index("Label1") + 1], "announcer")

    def test_axe(self):
        if not AXE.exists():
            self.fail(f"{AXE} is missing: install axe-core (./test does: npm ci in tests/web)")
        source = AXE.read_text(encoding="utf-8")
        states = [
            ("fresh", "en", {}, None),
            ("a verdict", "en", {}, "123456782"),
            ("the warning", "en", {}, "1234"),
            ("a phone", "en", {"width": 360, "height": 640, "mobile": True}, "123456789"),
            ("French", "fr", {}, "123456782"),
            ("dark", "en", {}, "123456782"),
        ]
        for name, language, settings, entry in states:
            with self.subTest(name):
                page = self.open(language, **settings)
                page.cdp("Emulation.setEmulatedMedia", features=[
                    {"name": "prefers-color-scheme", "value": "dark" if name == "dark" else ""}])
                if entry:
                    page.check(entry)
                page.js(source)
                violations = self.drivers[language].execute_async_script("""
                    const done = arguments[arguments.length - 1];
                    axe.run(document, {resultTypes: ['violations']}).then(
                        (r) => done(r.violations.map((v) => `${v.id}: ${v.help}: ` +
                                                    v.nodes.map((n) => n.target).join(' '))),
                        (e) => done([String(e)]));""")
                self.assertEqual(violations, [])


if __name__ == "__main__":
    unittest.main(verbosity=2)
