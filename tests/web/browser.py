"""What the page tests share: the page under test, its design, and a string
Luhn as the oracle for verdicts."""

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

WARNING_TEXT = "Enter 9 digits whole number"


def string_luhn_valid(digits):
    total = 0
    for i, ch in enumerate(digits):
        digit = ord(ch) - 48
        if i % 2 == 1:
            digit *= 2
            if digit > 9:
                digit -= 9
        total += digit
    return total != 0 and total % 10 == 0


def sentence_for(entry):
    """The sentence the program shows for an entry of nine ASCII digits."""
    return f"The SIN {entry} is {'VALID.' if string_luhn_valid(entry) else 'INVALID!'}"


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
