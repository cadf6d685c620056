"""Figures for the browser edition, in headless Chromium: the page's first
contentful paint against a static page with the same look and no script
(loads in turn, medians), as a first visit meets it (a fresh browser for
each load) and as a returning one does (one browser for all), the time until
its core is ready, the Check click to the painted sentence, and the page's
size. It measures; it never fails on a figure.
    page_bench.py PAGE [PAIRS]"""

import gzip
import re
import statistics
import sys
import tempfile
from pathlib import Path

from selenium import webdriver  # noqa: E402
from selenium.webdriver.chrome.service import Service  # noqa: E402


def static_copy(page_text):
    """The same page without its script: the same look, nothing to run."""
    return re.sub(r"<script>.*?</script>", "", page_text, flags=re.S)


def chromium():
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for flag in ("--headless=new", "--no-sandbox", "--disable-gpu", "--window-size=800,600",
                 "--no-first-run", "--disable-extensions", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync"):
        options.add_argument(flag)
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)


PAINT = """
const done = arguments[0];
const look = () => {
  const paint = performance.getEntriesByName('first-contentful-paint')[0];
  if (!paint) return setTimeout(look, 5);
  done([paint.startTime, performance.getEntriesByType('navigation')[0].domContentLoadedEventEnd]);
};
look();"""

READY = """
const done = arguments[0];
const look = () => 'ready' in document.documentElement.dataset
  ? done(performance.now()) : setTimeout(look, 1);
look();"""

CLICKS = """
const [count, done] = arguments;
const button = document.getElementById('Command1');
document.getElementById('Text1').value = '123456782';
// The handler alone: many clicks in a row, as the timer is coarse.
const first = performance.now();
for (let i = 0; i < 2000; ++i) button.click();
const handler = (performance.now() - first) / 2000;
const times = [];
const one = () => {
  const start = performance.now();
  button.click();
  // After the next frame has been painted.
  requestAnimationFrame(() => setTimeout(() => {
    times.push(performance.now() - start);
    times.length < count ? one() : done([times, handler]);
  }, 0));
};
one();"""


def paints(page, reference, pairs, fresh):
    """First contentful paints of the page and of the static reference, in
    turn: each load in a browser of its own where fresh (what a first visit
    is: no caches, no compiled code), else all in one. Also, for the page,
    when its core was ready."""
    ours, static, ready = [], [], []
    driver = None if fresh else chromium()
    try:
        for _ in range(pairs):
            for target, into in ((reference, static), (page, ours)):
                if fresh:
                    driver = chromium()
                else:
                    driver.get("about:blank")
                driver.get(target.as_uri())
                into.append(driver.execute_async_script(PAINT)[0])
                if target == page:
                    ready.append(driver.execute_async_script(READY))
                if fresh:
                    driver.quit()
                    driver = None
    finally:
        if driver:
            driver.quit()
    return ours, static, ready


def describe(values):
    return f"median {statistics.median(values):.1f} ms ({min(values):.1f}-{max(values):.1f})"


def main(page_file, pairs=20):
    page = Path(page_file).resolve()
    text = page.read_text()
    size = page.stat().st_size
    print(f"page: {size:,} bytes, {len(gzip.compress(text.encode(), 9)):,} gzipped")
    with tempfile.TemporaryDirectory() as scratch:
        reference = Path(scratch) / "static.html"
        reference.write_text(static_copy(text))
        for visit, fresh in (("first visits", True), ("returning", False)):
            ours, static, ready = paints(page, reference, pairs, fresh)
            ratios = [o / s for o, s in zip(ours, static)]
            print(f"first contentful paint, {visit}, static page: {describe(static)}")
            print(f"first contentful paint, {visit}, Tarnwick:    {describe(ours)}, "
                  f"x{statistics.median(ratios):.2f} (median of {pairs} pairs)")
            print(f"core ready after load start, {visit}: {describe(ready)}")
        driver = chromium()
        try:
            driver.get(page.as_uri())
            driver.execute_async_script(READY)
            clicks, handler = driver.execute_async_script(CLICKS, 300)
            print(f"Check click, its handler alone (the check in WebAssembly and the page's "
                  f"updates): {handler * 1000:.1f} us, the mean of 2000")
            print(f"Check click to the next frame painted: {describe(clicks)} over {len(clicks)} "
                  "(the headless frame clock is 60 Hz)")
        finally:
            driver.quit()


if __name__ == "__main__":
    main(sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 20)
