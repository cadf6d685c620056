"""build/web/site served from a web host (here http://127.0.0.1) that caches
as most static hosts do: each file with Cache-Control: max-age=600, its
file's (old) time as Last-Modified and an ETag of its time and size, as
nginx makes it, answering If-Modified-Since and If-None-Match. Chromium
finds the app installable, with the manifest's identity and icons; once
visited it opens and works with the host gone; and a new release, made by
the page maker, reaches a returning visitor by their second load, leaving
another app's cache on the origin alone: also from a host that gives both
releases the same dates (and so the same ETags), after a visit of a second,
and with nothing left of an install the browser cut short. From hosts whose
policy admits only their own files, the site works whole, or says that
WebAssembly is missing."""

import email.utils
import functools
import http.server
import json
import os
import re
import shutil
import subprocess
import tempfile
import threading
import time
import unittest
from pathlib import Path

from browser import DESIGN, LAYOUT_FAULTS
from page_chromium import Page, start_chromium, words_of
from selenium.webdriver.support.ui import WebDriverWait

HERE = Path(__file__).resolve().parent
MAKER = HERE.parent.parent / "window" / "web" / "maker" / "make_page.mjs"
SITE = Path(os.environ["TARNWICK_SITE"])
TEXTS = json.loads(Path(os.environ["TARNWICK_TEXTS"]).read_text(encoding="utf-8"))


class CachingHandler(http.server.SimpleHTTPRequestHandler):
    """Files from the host's current folder, as a static host sends them."""

    def __init__(self, *args, host, **kwargs):
        self.host = host
        super().__init__(*args, directory=str(host.folder), **kwargs)

    def translate_path(self, path):
        # The folder as the request finds it: a browser opens connections
        # ahead of its requests.
        self.directory = str(self.host.folder)
        return super().translate_path(path)

    def send_head(self):
        self.etag = None
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        if os.path.isfile(path):
            status = os.stat(path)
            self.etag = f'"{int(status.st_mtime):x}-{status.st_size:x}"'
            if self.headers.get("If-None-Match") == self.etag:
                self.send_response(304)
                self.end_headers()
                return None
        if self.path.split("?")[0] in self.host.held:
            self.host.release.wait(60)
        return super().send_head()

    def end_headers(self):
        if getattr(self, "etag", None):
            self.send_header("ETag", self.etag)
        self.send_header("Cache-Control", "max-age=600")
        if self.host.policy:
            self.send_header("Content-Security-Policy", self.host.policy)
        super().end_headers()

    def log_message(self, *args):
        pass


class Host:
    """A local web host whose folder a test replaces, as a deployment does."""

    def __init__(self, folder, policy=None):
        self.folder = folder
        self.policy = policy  # the Content-Security-Policy it sends with every file
        self.held = set()  # paths it answers only once released
        self.release = threading.Event()
        self.server = http.server.ThreadingHTTPServer(
            ("127.0.0.1", 0), functools.partial(CachingHandler, host=self))
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.url = f"http://127.0.0.1:{self.server.server_address[1]}/"

    def stop(self):
        self.release.set()
        self.server.shutdown()
        self.server.server_close()


def dated(folder, year):
    """Gives every file of a release the time it was put on the host: long ago."""
    stamp = email.utils.parsedate_to_datetime(f"Wed, 01 Jan {year} 00:00:00 GMT").timestamp()
    for path in folder.rglob("*"):
        os.utime(path, (stamp, stamp))
    return folder


def release_of(folder):
    return re.search(r'const release="([^"]+)"', (folder / "service-worker.js").read_text())[1]


def make_release(scratch, name, page_html=None, icon=None):
    """Another release of the site, made by the page maker: with the page's
    template changed by page_html(text), or one icon replaced by icon=(name,
    bytes)."""
    design, texts, layout, core, page_dir, svg = os.environ["TARNWICK_PAGE_MAKER_INPUTS"].split(":")
    pages = scratch / f"{name}-page"
    shutil.copytree(page_dir, pages)
    if page_html:
        template = pages / "page.html"
        template.write_text(page_html(template.read_text()))
    icons = scratch / f"{name}-icons"
    shutil.copytree(os.environ["TARNWICK_ICONS"], icons)
    if icon:
        (icons / icon[0]).write_bytes(icon[1])
    site = scratch / name
    subprocess.run(["node", str(MAKER), design, texts, layout, core, str(pages), svg,
                    str(scratch / f"{name}.html"), str(site), str(icons),
                    release_of(SITE).split("-")[0]], check=True)
    return site


MARKED = lambda text: text.replace("<head>", '<head>\n<meta name="release" content="2">')


def caches(page):
    return page.driver.execute_async_script("""
        const done = arguments[arguments.length - 1];
        caches.keys().then(done);""")


FOREIGN = "another app"


def ours(page):
    """The caches on the origin but the other app's."""
    return [name for name in caches(page) if name != FOREIGN]


class WebAppTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = Path(tempfile.mkdtemp(prefix="tarnwick-web-app-"))
        cls.first = dated(Path(shutil.copytree(SITE, cls.scratch / "first")), 2020)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch, ignore_errors=True)

    def setUp(self):
        self.host = Host(self.first)
        self.profile = Path(tempfile.mkdtemp(dir=self.scratch))
        self.driver = start_chromium(flags=(f"--user-data-dir={self.profile}",))

    def tearDown(self):
        self.driver.quit()
        self.host.stop()

    def visit(self):
        """A first visit: the worker keeps the app, and another app on the
        same origin has a cache of its own."""
        page = Page(self.driver, self.host.url)
        WebDriverWait(self.driver, 20).until(lambda d: d.execute_async_script("""
            const done = arguments[arguments.length - 1];
            navigator.serviceWorker.getRegistration().then(
                (r) => done(!!(r && r.active && r.active.state === 'activated')))"""))
        self.driver.execute_async_script("""
            const done = arguments[arguments.length - 1];
            caches.open(arguments[0]).then((c) => c.put('/another/', new Response('kept')))
                .then(() => done());""", FOREIGN)
        page = Page(self.driver, self.host.url)  # now under the worker
        self.assertTrue(page.js("return !!navigator.serviceWorker.controller"))
        self.assertEqual(len(ours(page)), 1)
        return page

    def taken_over(self, page, before):
        """Until a new release's cache has replaced the one before."""
        WebDriverWait(self.driver, 20).until(lambda d: ours(page) and before not in ours(page))
        self.settled(page)

    def deploy(self, folder, year=2021):
        self.host.folder = dated(folder, year)

    def settled(self, page):
        """Until no worker is being installed."""
        WebDriverWait(self.driver, 20).until(lambda d: d.execute_async_script("""
            const done = arguments[arguments.length - 1];
            navigator.serviceWorker.getRegistration().then(
                (r) => done(!r.installing && !r.waiting))"""))

    def kept_offline(self):
        """The new release is kept: with the host gone it opens and checks."""
        self.host.stop()
        page = Page(self.driver, self.host.url)
        self.assertEqual(page.js("return document.querySelector('meta[name=release]')?.content"),
                         "2")
        page.check("123456782")
        self.assertEqual(page.result, words_of("en").valid)

    def test_installable_with_its_identity_and_icons(self):
        page = self.visit()
        self.assertEqual(page.cdp("Page.getInstallabilityErrors")["installabilityErrors"], [])
        manifest = page.cdp("Page.getAppManifest")
        self.assertEqual(manifest.get("errors", []), [])
        fields = json.loads(manifest["data"])
        self.assertEqual(fields["id"], "./")
        self.assertEqual(fields["description"], TEXTS["en"]["package_summary"])
        icons = {(icon["sizes"], icon["purpose"]) for icon in fields["icons"]}
        self.assertLessEqual({("512x512", "any"), ("512x512", "maskable")}, icons)
        for icon in fields["icons"]:
            with self.subTest(icon["src"]):
                size = int(icon["sizes"].split("x")[0])
                self.assertTrue(page.js("""return new Promise((done) => {
                    const image = new Image();
                    image.onload = () => done(image.naturalWidth === arguments[1]);
                    image.onerror = () => done(false);
                    image.src = arguments[0];
                })""", icon["src"], size))
        self.assertEqual(page.js("return document.querySelector('meta[name=description]').content"),
                         TEXTS["en"]["package_summary"])

    def test_new_release_at_the_second_load(self):
        [before] = ours(self.visit())
        self.deploy(make_release(self.scratch, "second", page_html=MARKED))
        # The first load after it is deployed may still be the one kept; it
        # finds the new release, which takes over.
        page = Page(self.driver, self.host.url)
        self.taken_over(page, before)
        page = Page(self.driver, self.host.url)
        self.assertEqual(page.js("return document.querySelector('meta[name=release]')?.content"),
                         "2")
        self.assertEqual(len(ours(page)), 1)
        self.assertEqual(page.driver.execute_async_script("""
            const done = arguments[arguments.length - 1];
            caches.open(arguments[0]).then((c) => c.match('/another/'))
                .then((r) => r ? r.text() : null).then(done);""", FOREIGN), "kept")
        self.kept_offline()

    def test_new_release_from_a_host_of_fixed_dates(self):
        """A host that gives both releases the same dates and sizes, and so
        the same ETags, as a Nix store or a copy with fixed dates does; and a
        visit of a second after the new release is there."""
        [before] = ours(self.visit())
        second = make_release(self.scratch, "fixed-dates", page_html=MARKED)
        self.assertEqual((second / "service-worker.js").stat().st_size,
                         (self.first / "service-worker.js").stat().st_size)
        self.deploy(second, year=2020)
        Page(self.driver, self.host.url)
        time.sleep(1)
        # Away from the page, to a file of the site that runs no script.
        self.driver.get(self.host.url + "manifest.webmanifest")
        WebDriverWait(self.driver, 20).until(lambda d: ours(self) and before not in ours(self))
        page = Page(self.driver, self.host.url)
        self.assertEqual(page.js("return document.querySelector('meta[name=release]')?.content"),
                         "2")
        self.assertIn(FOREIGN, caches(page))
        self.kept_offline()

    def test_an_install_cut_short_leaves_nothing(self):
        """The browser ends while the new release is being fetched: at the
        next visit only the release in service is kept."""
        [before] = ours(self.visit())
        self.deploy(make_release(self.scratch, "cut-short", page_html=MARKED))
        self.host.held = {"/icons/64.png"}
        page = Page(self.driver, self.host.url)
        WebDriverWait(self.driver, 20).until(lambda d: d.execute_async_script("""
            const done = arguments[arguments.length - 1];
            caches.keys().then(async (names) => {
                let gathered = 0;
                for (const name of names.filter((name) => name !== arguments[0] && name !== arguments[1]))
                    gathered += (await (await caches.open(name)).keys()).length;
                done(gathered > 0);
            });""", before, FOREIGN))
        self.driver.quit()
        self.host.stop()
        self.driver = start_chromium(flags=(f"--user-data-dir={self.profile}",))
        page = Page(self.driver, self.host.url)
        WebDriverWait(self.driver, 20).until(lambda d: ours(page) == [before])
        self.assertIn(FOREIGN, caches(page))
        page.check("123456782")
        self.assertEqual(page.result, words_of("en").valid)

    def test_a_release_of_an_icon_alone(self):
        [before] = ours(self.visit())
        self.deploy(make_release(self.scratch, "icon",
                                 icon=("512.png", (self.first / "icons" / "256.png").read_bytes())))
        page = Page(self.driver, self.host.url)
        self.taken_over(page, before)
        page = Page(self.driver, self.host.url)
        # The 512-px icon is now the 256-px picture.
        self.assertEqual(page.js("""return new Promise((done) => {
            const image = new Image();
            image.onload = () => done(image.naturalWidth);
            image.onerror = () => done(null);
            image.src = 'icons/512.png';
        })"""), 256)

    def test_a_failed_release_leaves_the_last_one(self):
        before = ours(self.visit())
        broken = make_release(self.scratch, "broken", page_html=MARKED)
        (broken / "icons" / "64.png").unlink()
        self.deploy(broken)
        page = Page(self.driver, self.host.url)
        self.driver.execute_async_script("""
            const done = arguments[arguments.length - 1];
            navigator.serviceWorker.getRegistration().then((r) => r.update())
                .then(() => done(), () => done());""")
        self.settled(page)
        self.assertEqual(ours(page), before)
        self.assertIn(FOREIGN, caches(page))
        self.host.stop()
        page = Page(self.driver, self.host.url)
        self.assertIsNone(page.js("return document.querySelector('meta[name=release]')"))
        page.check("123456782")
        self.assertEqual(page.result, words_of("en").valid)


class StrictHostTest(unittest.TestCase):
    """The site from hosts whose policy admits only their own files: where it
    allows WebAssembly too, the page works whole, styled, in each language;
    where it does not, the page says that WebAssembly is what is missing."""

    def test_policies(self):
        rows = [("script-src 'self' 'wasm-unsafe-eval'",
                 "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'", True),
                ("default-src 'self'", "default-src 'self'", False)]
        for language in ("en", "fr"):
            driver = start_chromium("en-US" if language == "en" else f"{language}-CA")
            try:
                for name, policy, works in rows:
                    with self.subTest(f"{language}: {name}"):
                        host = Host(SITE, policy)
                        try:
                            self.visit(driver, host.url, language, works)
                        finally:
                            host.stop()
            finally:
                driver.quit()

    def visit(self, driver, url, language, works):
        words = words_of(language)
        if works:
            page = Page(driver, url)
            page.check("123456782")
            self.assertEqual(page.result, words.valid)
            # Styled as the one-file page: the form at the table's width and
            # the prompt in its size.
            self.assertEqual(page.js("""return [
                document.getElementById('Form1').getBoundingClientRect().height,
                getComputedStyle(document.getElementById('Label2')).fontSize,
                document.documentElement.lang]"""),
                [DESIGN["client"]["height"], f"{DESIGN['controls']['Label2']['pointSize'] * 4 / 3:g}px",
                 f"{language}-{DESIGN['region']}"])
            self.assertEqual(page.js(LAYOUT_FAULTS), [])
            return
        driver.get(url)
        WebDriverWait(driver, 10).until(lambda d: d.execute_script(
            "return !document.getElementById('unavailable').hidden"))
        self.assertEqual(driver.execute_script("""return [
            document.getElementById('Form1').getClientRects().length,
            [...document.querySelectorAll('#unavailable p')]
                .filter((p) => p.getClientRects().length).map((p) => p.textContent)]"""),
            [0, [TEXTS[code]["page_needsWebAssembly"] for code in TEXTS]])


if __name__ == "__main__":
    unittest.main(verbosity=2)
