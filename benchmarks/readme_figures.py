"""Rewrites the performance page's tables from what one run of ./bench
printed, so that every figure there is a measured one:
    readme_figures.py BENCH_OUTPUT docs/performance.md
Each table sits between a `<!-- ./bench --readme: NAME -->` line and the next
`<!-- end of ./bench --readme -->`; the rest of the page is left as it is.
It fails, changing nothing, when the output lacks a figure a table needs."""

import re
import sys
from datetime import date
from pathlib import Path

NUMBER = r"([0-9][0-9.,]*)"


class Figures:
    """The figures of one ./bench output, found by the lines that print them."""

    def __init__(self, text):
        self.text = text
        # Each start-up comparison: its section, and the two programs' lines
        # and the ratios, in the order printed.
        self.pairs = []
        section = ""
        for block in re.split(r"^(?===|\d+ pairs, run in turn)", text, flags=re.M):
            if block.startswith("=="):
                section = block.splitlines()[0]
                continue
            programs = re.findall(rf"^(\S+)\s+first frame\s+{NUMBER} ms .*?peak RSS\s+{NUMBER} MiB",
                                  block, re.M)
            ratio = re.search(rf"first frame x{NUMBER}, peak RSS x{NUMBER}", block)
            if len(programs) == 2 and ratio:
                self.pairs.append((section, programs, ratio.groups()))

    def find(self, pattern, group=1):
        found = re.search(pattern, self.text, re.M)
        if not found:
            sys.exit(f"readme_figures: the bench output has no line like /{pattern}/")
        return found.group(group)

    def pair(self, section_words, first):
        """(first's ms, first's MiB, second's ms, second's MiB, ratios) of the
        comparison in the section with those words whose first program is first."""
        for section, programs, ratios in self.pairs:
            if section_words in section and programs[0][0] == first:
                return programs[0][1], programs[0][2], programs[1][1], programs[1][2], ratios
        sys.exit(f"readme_figures: no comparison of {first} under '{section_words}'")

    def micro(self, name):
        return self.find(rf"^{name}\s+{NUMBER} ns")


def tables(figures):
    f = figures
    machine_fonts = f.find(rf"^Fonts: {NUMBER} on the machine")
    large_fonts = f"{int(f.find(rf'^Fonts: .*, {NUMBER} with the large set')):,}"
    pairs = f.find(rf"^{NUMBER} pairs, run in turn")
    cores, debian, qt, day = (f.find(r"^Machine: (\d+) cores, Debian ([^,]+), Qt ([^,]+), (\S+)$", group)
                              for group in (1, 2, 3, 4))
    wine = f.find(r"^Wine: wine-(\d+(?:\.\d+)?)")
    chromium = f.find(r"^Chromium (\d+)")
    bare = f.pair("Start-up: exec", "bare_window-machine")
    text = f.pair("against a window", "text_window-machine")
    large = f.pair("large font set", "tarnwick-machine")
    large_bare = f.pair("large font set", "bare_window-large")
    large_text = f.pair("large font set", "text_window-large")
    wine_bare = f.pair("Wine", "bare_window")
    wine_text = f.pair("Wine", "text_window")
    micro = {name: f.micro(name) for name in
             ("RunCheck", "SinSum", "FilterKey", "isNumeric", "leadingValue", "StringLuhnReference")}
    clicks = {what: float(f.find(rf"^{what}:\s+{NUMBER} us")) / 1000
              for what in ("Check click to sentence painted", "typed digit to entry painted")}
    exe = f"{int(f.find(rf'^tarnwick.exe, stripped: {NUMBER} bytes')):,}"

    def compared(pair, unit, index):
        return f"{pair[index]} {unit} / {pair[index + 2]} {unit}, ×{pair[4][index]}"

    main = [f"`./bench` printed these on {day}, on a {cores}-core machine (Debian {debian}, Qt {qt}; "
            f"Xvfb, Release build; start-ups are medians of {pairs} pairs, run in turn):", "",
            "| what | figure |", "|------|--------|",
            f"| exec to first frame, bare Qt window / Tarnwick | {compared(bare, 'ms', 0)} |",
            f"| peak RSS, bare Qt window / Tarnwick | {compared(bare, 'MiB', 1)} |",
            "| exec to first frame, a Qt window with a label, an entry box and a button / Tarnwick | "
            f"{compared(text, 'ms', 0)} |",
            f"| peak RSS, the same / Tarnwick | {compared(text, 'MiB', 1)} |",
            "| `RunCheck` on a stand-in window (each of its four reads a copy of the entry) | "
            f"{micro['RunCheck']} ns |",
            "| `SinSum` / `FilterKey` / `isNumeric` / `leadingValue` | "
            + " / ".join(f"{micro[name]} ns" for name in ("SinSum", "FilterKey", "isNumeric", "leadingValue"))
            + " |",
            f"| a plain string Luhn, for reference | {micro['StringLuhnReference']} ns |",
            "| Check click to the sentence painted (median of 300, offscreen) | "
            f"{clicks['Check click to sentence painted']:.3f} ms |",
            "| typed digit to the entry box painted (median of 300, offscreen) | "
            f"{clicks['typed digit to entry painted']:.3f} ms |",
            f"| Windows edition under Wine {wine}: exec to first frame, a themed Win32 window with a label, "
            f"an entry box and a button / Tarnwick | {compared(wine_text, 'ms', 0)} |",
            "| the same against a bare Win32 window, which loads no controls | "
            f"{compared(wine_bare, 'ms', 0)} |",
            "| peak RSS under Wine, the themed window / Tarnwick (bare window) | "
            f"{compared(wine_text, 'MiB', 1)} ({wine_bare[1]} MiB) |",
            f"| `tarnwick.exe`, static and stripped | {exe} bytes |"]

    start = ["| fonts | Tarnwick | bare Qt window | Qt window with a label, an entry box and a button "
             "| Tarnwick / that window: first frame, peak RSS |",
             "|---|---|---|---|---|",
             *(f"| {fonts} | {text[2]} ms, {text[3]} MiB | {bare[0]} ms | {text[0]} ms, {text[1]} MiB "
               f"| ×{text[4][0]}, ×{text[4][1]} |"
               for fonts, text, bare in ((f"{machine_fonts} (this machine's)", text, bare),
                                         (f"{large_fonts} (with the large set)", large_text, large_bare))),
             f"| Tarnwick with the large set / with this machine's fonts | ×{large[4][0]} | | | |"]

    page = rf"^page: {NUMBER} bytes, {NUMBER} gzipped"
    core = f"{int(f.find(rf'^core module: {NUMBER} bytes')):,}"
    layout = f"{int(f.find(rf'^layout module: {NUMBER} bytes')):,}"
    paint, visits = {}, ("first visits", "returning")
    for visit in visits:
        static = f.find(rf"^first contentful paint, {visit}, static page: median {NUMBER} ms")
        ours = f.find(rf"^first contentful paint, {visit}, Tarnwick: +median {NUMBER} ms")
        ratio = f.find(rf"^first contentful paint, {visit}, Tarnwick: .*, x([0-9.]+)")
        ready = f.find(rf"^core ready after load start, {visit}: median {NUMBER} ms")
        paint[visit] = (static, ours, ratio, ready)
    handler = f.find(rf"^Check click, its handler alone .*: {NUMBER} us")
    frame = f.find(rf"^Check click to the next frame painted: median {NUMBER} ms")
    browser = [f"The browser edition, in headless Chromium {chromium} (`./bench`, {pairs} loads of each in turn):",
               "", "| what | figure |", "|------|--------|",
               f"| the page | {f.find(page, 1)} bytes, {f.find(page, 2)} gzipped; the layout module {layout} "
               f"and the core module {core} bytes of it, before base64 |",
               *(f"| first contentful paint, {visit}{note}: a static page of the same look with no script "
                 f"/ Tarnwick | {paint[visit][0]} ms / {paint[visit][1]} ms, ×{paint[visit][2]} median "
                 "of the pairs |"
                 for visit, note in zip(visits, (" (a fresh browser for each load)",
                                                 " (one browser for all)"))),
               "| load start to the core ready (compiled away from the page's thread and instantiated), "
               f"first visits / returning | {paint['first visits'][3]} ms / {paint['returning'][3]} ms |",
               f"| a Check click's handler: the check in WebAssembly and the page's updates | {handler} µs |",
               f"| Check click to the next frame painted (median of 300, at headless Chromium's 60 Hz) | {frame} ms |"]
    return {"figures": main, "start by fonts": start, "browser": browser}


def rewrite(readme, tables_by_name):
    lines = readme.split("\n")
    out, index, done = [], 0, set()
    while index < len(lines):
        line = lines[index]
        out.append(line)
        index += 1
        opened = re.fullmatch(r"<!-- \./bench --readme: (.+) -->", line)
        if not opened:
            continue
        name = opened.group(1)
        if name not in tables_by_name:
            sys.exit(f"readme_figures: the page has a table '{name}' that ./bench does not make")
        while index < len(lines) and lines[index] != "<!-- end of ./bench --readme -->":
            index += 1
        if index == len(lines):
            sys.exit(f"readme_figures: the page's table '{name}' has no end line")
        out.extend(tables_by_name[name])
        done.add(name)
    missing = set(tables_by_name) - done
    if missing:
        sys.exit(f"readme_figures: the page has no place for {', '.join(sorted(missing))}")
    return "\n".join(out)


def main(output_file, readme_file):
    figures = Figures(Path(output_file).read_text())
    readme = Path(readme_file)
    readme.write_text(rewrite(readme.read_text(), tables(figures)))
    print(f"{readme_file}: its performance tables rewritten from this run ({date.today()})")


if __name__ == "__main__":
    main(*sys.argv[1:3])
