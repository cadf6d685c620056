"""What the page tests share: the page under test, its design, entries of
known verdicts, and the judge of what is drawn."""

import json
import os
import subprocess
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
PAGE = Path(os.environ["TARNWICK_PAGE"]).resolve()
PAGE_URL = PAGE.as_uri()


def load_design():
    """The shared design, as the build's design module gives it."""
    reader = HERE.parent.parent / "window" / "web" / "maker" / "read_design.mjs"
    out = subprocess.run(["node", str(reader), os.environ["TARNWICK_DESIGN"]],
                         check=True, capture_output=True, text=True).stdout
    return json.loads(out)


DESIGN = load_design()
# Every text, the page's own among them, in each language.
with open(os.environ["TARNWICK_TEXTS"], encoding="utf-8") as table:
    TEXTS = json.load(table)

sys.path.insert(0, str(HERE.parent / "common"))
from walkthrough import words_of  # noqa: E402

ENGLISH = words_of("en")
WARNING_TEXT = ENGLISH.warning["text"]



# Entries of nine digits and whether each passes, worked out by hand: the
# digits weighted 1, 2, 1, 2, ... from the left (a doubled digit over 9 less
# 9) sum to a multiple of ten other than zero. The core itself is checked
# against a string Luhn on every entry (./exhaustive web); the page need only
# show its verdicts.
KNOWN_VERDICTS = [
    ("123456782", True),    # 1+4+3+8+5+3+7+7+2 = 40
    ("123456789", False),   # 47
    ("046454286", True),    # 0+8+6+8+5+8+2+7+6 = 50
    ("012345674", True),    # 0+2+2+6+4+1+6+5+4 = 30
    ("000000018", True),    # 2+8 = 10
    ("999999998", True),    # 8*9+8 = 80
    ("000000000", False),   # 0: no number
    ("482637352", True),    # 4+7+2+3+3+5+3+1+2 = 30
    ("144272509", False),   # 1+8+4+4+7+4+5+0+9 = 42
    ("530000001", False),   # 5+6+1 = 12
]


def sentence_for(entry):
    """The sentence the English page shows for an entry of KNOWN_VERDICTS."""
    return ENGLISH.sentence(entry, dict(KNOWN_VERDICTS)[entry])


def need(module, package):
    try:
        return __import__(module)
    except ImportError:
        sys.exit(f"{module} is missing: install the package {package} (./test does)")


def relative_luminance(rgb):
    def linear(c):
        c /= 255
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (linear(c) for c in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(first, second):
    a, b = relative_luminance(first), relative_luminance(second)
    return (max(a, b) + 0.05) / (min(a, b) + 0.05)


# What is drawn, judged: every text of the form inside the form and inside
# what can be scrolled to, none cut by its box or reaching past it, none over
# another control, no sideways scrolling, the box showing the whole entry;
# each text on one line where the controls stand as on the desktop, and
# where they stack, the web address broken only between its parts (after
# "//", "/" or "."). Lines and sizes are taken from the texts as drawn.
# Returns the faults, in words.
LAYOUT_FAULTS = """
    const faults = [];
    const form = document.getElementById('Form1').getBoundingClientRect();
    const page = document.documentElement;
    const stacked = page.hasAttribute('data-stacked');
    if (page.scrollWidth > page.clientWidth + 0.5) faults.push('the page scrolls sideways');
    const shown = [...document.querySelectorAll('#Form1 > [id]')].filter(
        (el) => !['heading', 'announcer'].includes(el.id));
    const boxes = shown.map((el) => [el, el.getBoundingClientRect()]);
    // Each drawn character of an element's text, with its box.
    const drawn = (el) => {
      const out = [];
      const walker = document.createTreeWalker(el, NodeFilter.SHOW_TEXT);
      for (let node; (node = walker.nextNode());)
        for (let i = 0; i < node.length; ++i) {
          const range = document.createRange();
          range.setStart(node, i);
          range.setEnd(node, i + 1);
          const rect = [...range.getClientRects()].find((r) => r.width > 0);
          if (rect) out.push([node.data[i], rect]);
        }
      return out;
    };
    for (const [el, box] of boxes) {
      const name = el.id;
      if (box.left < form.left - 0.5 || box.right > form.right + 0.5 ||
          box.top < form.top - 0.5 || box.bottom > form.bottom + 0.5)
        faults.push(`${name} lies outside the form`);
      if (box.top + scrollY < -0.5 || box.left + scrollX < -0.5)
        faults.push(`${name} cannot be scrolled to`);
      if (box.right + scrollX > page.scrollWidth + 0.5 || box.bottom + scrollY > page.scrollHeight + 0.5)
        faults.push(`${name} reaches past what can be scrolled to`);
      if (el.tagName === 'INPUT') {
        if (el.scrollWidth > el.clientWidth + 1 || el.scrollLeft > 0)
          faults.push(`${name} shows only part of its entry`);
        continue;
      }
      if (el.scrollWidth > el.clientWidth + 1) faults.push(`${name}: its text is wider than its box`);
      const characters = drawn(el);
      // (A space that ends a wrapped line hangs past it, unseen.)
      if (characters.some(([c, r]) => /\S/.test(c) && (r.left < box.left - 0.5 ||
          r.right > box.right + 0.5 || r.top < box.top - 0.5 || r.bottom > box.bottom + 0.5)))
        faults.push(`${name}: its text reaches past its box`);
      let lines = characters.length ? 1 : 0;
      for (let i = 1; i < characters.length; ++i) {
        const [before, above] = characters[i - 1], [after, below] = characters[i];
        if (below.top < above.bottom - 0.5 * above.height) continue;
        ++lines;
        if (name === 'Label3' && !(before === '.' || (before === '/' && after !== '/')))
          faults.push(`${name}: a line breaks inside "${before}${after}"`);
      }
      if (!stacked && lines > 1) faults.push(`${name}: its text is on more than one line`);
    }
    for (let i = 0; i < boxes.length; ++i)
      for (let j = i + 1; j < boxes.length; ++j) {
        const [a, p] = boxes[i], [b, q] = boxes[j];
        if (p.width && q.width && p.left < q.right - 0.5 && q.left < p.right - 0.5 &&
            p.top < q.bottom - 0.5 && q.top < p.bottom - 0.5 && (a.textContent || b.textContent))
          faults.push(`${a.id} and ${b.id} overlap`);
      }
    return faults;"""

# The warning, opened over the page and judged: its title and its OK on
# screen, inside the warning as it shows it; on a touch screen its title at
# least as large as a caption beside the person's body text (the browser's
# text size, 1rem) may be, seven eighths of it, as its text is drawn. Closes
# it again.
WARNING_FAULTS = """return (async () => {
    document.getElementById('Text1').value = '1234';
    document.getElementById('Command1').click();
    await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));
    const warning = document.getElementById('warning');
    if (!warning.open) return ['the warning is not open'];
    const faults = [];
    const screen = [document.documentElement.clientWidth, document.documentElement.clientHeight];
    const shown = warning.getBoundingClientRect();
    for (const id of ['warning-title', 'warning-ok']) {
      const r = document.getElementById(id).getBoundingClientRect();
      if (r.left < -0.5 || r.top < -0.5 || r.right > screen[0] + 0.5 || r.bottom > screen[1] + 0.5)
        faults.push(`${id} is off the screen`);
      if (r.top < shown.top - 0.5 || r.bottom > shown.bottom + 0.5)
        faults.push(`${id} is scrolled out of the warning`);
    }
    const width = (node) => {
      const range = document.createRange();
      range.selectNodeContents(node);
      return range.getBoundingClientRect().width;
    };
    if (matchMedia('(pointer: coarse)').matches) {
      // The title's own text in its face and spacing, at the body text's size.
      const title = document.getElementById('warning-title');
      const body = title.cloneNode(true);
      body.removeAttribute('id');
      body.style.fontSize = '1rem';
      body.style.position = 'absolute';
      body.style.width = 'max-content';
      body.style.visibility = 'hidden';
      title.after(body);
      const least = (7 / 8) * width(body);
      body.remove();
      if (width(title) < least - 0.5)
        faults.push(`the title is drawn ${width(title)} px wide, less than ${least}`);
    }
    warning.close();
    return faults; })();"""

# The windows of a desktop, and the minimum font sizes people set (Chromium's
# settings go up to 24 px, Firefox's further); at 17 px Chromium draws the
# version as large as its row holds, so that the form stands as on the
# desktop, widened by what the larger texts need as measured.
DESKTOP_WINDOWS = [(1024, 700), (1280, 800)]
MINIMUM_FONT_SIZES = [16, 17, 20, 24, 32]

# The text-spacing overrides of WCAG 1.4.12, as a person's own style sheet
# applies them (set on each element: the page's policy admits no style sheet
# but its own, while a person's styles are not the page's to refuse).
TEXT_SPACING = """
    for (const el of document.querySelectorAll('*')) {
      el.style.setProperty('line-height', '1.5', 'important');
      el.style.setProperty('letter-spacing', '0.12em', 'important');
      el.style.setProperty('word-spacing', '0.16em', 'important');
      if (el.tagName === 'P') el.style.setProperty('margin-bottom', '2em', 'important');
    }"""

ANOTHER_FACE = """
    for (const el of document.querySelectorAll('#Form1 > *, #warning, #warning *'))
      el.style.setProperty('font-family', '"DejaVu Sans", sans-serif', 'important');"""
