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
# what can be scrolled to, none cut by its box, none over another control, no
# sideways scrolling; each text on one line where the controls stand as on
# the desktop (where they stack, a text may take more). Returns the faults,
# in words.
LAYOUT_FAULTS = """
    const faults = [];
    const form = document.getElementById('Form1').getBoundingClientRect();
    const page = document.documentElement;
    const stacked = page.hasAttribute('data-stacked');
    if (page.scrollWidth > page.clientWidth + 0.5) faults.push('the page scrolls sideways');
    const shown = [...document.querySelectorAll('#Form1 > [id]')].filter(
        (el) => !['heading', 'announcer'].includes(el.id));
    const boxes = shown.map((el) => [el, el.getBoundingClientRect()]);
    for (const [el, box] of boxes) {
      const name = el.id;
      if (box.left < form.left - 0.5 || box.right > form.right + 0.5 ||
          box.top < form.top - 0.5 || box.bottom > form.bottom + 0.5)
        faults.push(`${name} lies outside the form`);
      if (box.top + scrollY < -0.5 || box.left + scrollX < -0.5)
        faults.push(`${name} cannot be scrolled to`);
      if (box.right + scrollX > page.scrollWidth + 0.5 || box.bottom + scrollY > page.scrollHeight + 0.5)
        faults.push(`${name} reaches past what can be scrolled to`);
      if (el.scrollWidth > el.clientWidth + 1 && el.tagName !== 'INPUT')
        faults.push(`${name}: its text is wider than its box`);
      const style = getComputedStyle(el);
      const line = parseFloat(style.lineHeight) || 1.2 * parseFloat(style.fontSize);
      if (!stacked && el.tagName !== 'INPUT' && el.textContent && box.height > 1.6 * line + 2 * 4)
        faults.push(`${name}: its text is on more than one line`);
    }
    for (let i = 0; i < boxes.length; ++i)
      for (let j = i + 1; j < boxes.length; ++j) {
        const [a, p] = boxes[i], [b, q] = boxes[j];
        if (p.width && q.width && p.left < q.right - 0.5 && q.left < p.right - 0.5 &&
            p.top < q.bottom - 0.5 && q.top < p.bottom - 0.5 && (a.textContent || b.textContent))
          faults.push(`${a.id} and ${b.id} overlap`);
      }
    return faults;"""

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
