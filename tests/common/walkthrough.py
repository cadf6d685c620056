"""The walk-through every real window is taken through, whichever edition and
desktop, in each of the program's languages: one table of cases, each what a
person does and what they then see. A driver lends the person's hands (keys,
clicks, the clipboard) and eyes (the box's text, the result line, the focus,
the warning box, what screen readers were told) on its desktop:

    empty_entry()          the focus in the box, and the box emptied
    type(text)             types the text, key by key
    key(name)              presses a key, xdotool's names ("shift+Tab")
    click(name)            clicks "Command1" (Check) or "Command2" (Clear)
    clipboard(text)        puts the text on the clipboard
    entry(), result()      the box's text, the result line's
    focus()                "Text1", "Command1" or "Command2"
    warning()              the warning box as {"title", "text", "buttons"}, or None
    announced(action)      the sentences screen readers are told of while
                           action runs
    lacks                  the steps it cannot take ("clipboard"), or the ways of
                           the desktop its edition does not have ("inert
                           Enter": Enter on a button runs nothing), whose
                           cases it leaves out

The words each case expects are the language's, from the build's table of
texts (TARNWICK_TEXTS names its JSON file).
"""

import json
import os
from dataclasses import dataclass, field

from desktop import expect, wait_for, wait_quietly



def table_of_texts():
    """Every text in every language, as the build made it from po/."""
    with open(os.environ["TARNWICK_TEXTS"], encoding="utf-8") as table:
        return json.load(table)


# The build's languages, English first.
LANGUAGES = list(table_of_texts())


def language_locales():
    """Each language with the message locale it is started in (LANG; X11,
    Wayland and Wine read it alike), as the build chose it among the test
    locales: TARNWICK_LANGUAGE_LOCALES, "en=en_CA.UTF-8 fr=fr_CA.UTF-8"."""
    chosen = dict(pair.split("=", 1) for pair in os.environ["TARNWICK_LANGUAGE_LOCALES"].split())
    return [(chosen[language], language) for language in LANGUAGES]


def language_settings():
    """The locales each desktop edition is started in, and the language each
    must give: the C locale too."""
    return [("C.UTF-8", "en"), *language_locales()]


class ToolkitWord:
    """A word of the toolkit's own (Qt's, Wine's) in a language other than
    English, such as the warning's OK, which the toolkit translates itself
    ("Aceptar") and the table of texts does not hold: any one word."""

    def __eq__(self, other):
        return isinstance(other, str) and other != ""

    def __repr__(self):
        return "<the toolkit's own word>"


@dataclass
class Words:
    """What the window says in one language."""

    language: str
    prompt: str
    check: str
    clear: str
    texts: dict         # the language's row of the table, by name
    ok: object          # the warning's button: "OK" in English, else a ToolkitWord
    warning: dict

    def sentence(self, entry, valid):
        """The verdict on an entry, as the result line shows it."""
        return (self.texts["resultPrefix"] + entry
                + self.texts["validSuffix" if valid else "invalidSuffix"])

    # The verdicts the cases give.
    valid = property(lambda self: self.sentence("123456782", True))
    invalid = property(lambda self: self.sentence("123456789", False))
    emptied = property(lambda self: self.sentence("", False))


def words_of(language):
    texts = table_of_texts()[language]
    ok = "OK" if language == "en" else ToolkitWord()
    return Words(language, texts["prompt"], texts["check"], texts["clear"], texts, ok,
                 warning={"title": "Tarnwick", "text": texts["warning"], "buttons": [ok]})


@dataclass
class Case:
    name: str
    setup: list          # steps, each (what, argument), after the box is emptied
    act: list            # the steps whose effect is checked
    entry: str = None    # what each of these shows afterwards, where given
    result: str = None   # "" or a verdict of Words: "valid", "invalid", "emptied"
    focus: str = None
    announced: list = None  # verdicts of Words
    warning: bool = False  # shown by the act; then OK is pressed, and the rest holds
    needs: set = field(default_factory=set)


CASES = [
    Case("letters, spaces and signs are swallowed", [], [("type", "12a -34")], entry="1234"),
    Case("Ctrl+V, Ctrl+A and Ctrl+Z do nothing", [("clipboard", "56782"), ("type", "1234")],
         [("key", "ctrl+v"), ("key", "ctrl+a"), ("key", "ctrl+z")], entry="1234",
         needs={"clipboard"}),
    Case("Shift+Insert pastes, cut to the nine that fit", [("clipboard", "1234567890123")],
         [("key", "shift+Insert")], entry="123456789", needs={"clipboard"}),
    Case("Enter and Escape in the box run nothing", [("type", "12345")],
         [("key", "Return"), ("key", "Escape")], entry="12345", focus="Text1"),
    Case("Check clicked: a valid number", [("type", "123456782")],
         [("click", "Command1")], entry="123456782", result="valid", announced=["valid"]),
    Case("Enter on the focused Check button runs nothing", [("type", "123456789"), ("key", "Tab")],
         [("key", "Return")], result="valid", focus="Command1", needs={"inert Enter"}),
    Case("Check by keyboard: an invalid number", [("type", "123456789"), ("key", "Tab")],
         [("key", "space")], result="invalid", announced=["invalid"], focus="Command1"),
    Case("Clear empties the box and the line, and announces nothing", [("type", "1")],
         [("click", "Command2")], entry="", result="", announced=[]),
    Case("a short entry: the warning, then the sentence on the emptied box",
         [("type", "1234")], [("click", "Command1")], warning=True, entry="", result="emptied"),
]


def walk(driver, words, cases=CASES):
    lacks = getattr(driver, "lacks", set())
    for case in cases:
        name = f"{words.language}: {case.name}"
        if case.needs & lacks:
            print(f"---- {name}: left out here, without {', '.join(case.needs & lacks)}")
            continue
        print(f"---- {name}")
        driver.empty_entry()
        for step in case.setup:
            take(driver, step)
        act = lambda: [take(driver, step) for step in case.act]
        if case.warning:
            act()
            box = wait_for("the warning box", driver.warning)
            expect(f"{name}: the warning", box, words.warning)
            driver.key("Return")
            wait_for("the warning box gone", lambda: driver.warning() is None)
        elif case.announced is not None:
            announced = driver.announced(act)
            expect(f"{name}: what screen readers are told", announced,
                   [getattr(words, verdict) for verdict in case.announced])
        else:
            act()
        check(driver, case, name, words)


def take(driver, step):
    what, argument = step
    getattr(driver, what)(argument)


def check(driver, case, name, words):
    result = getattr(words, case.result) if case.result else case.result
    wanted = {what: value for what, value in (("entry", case.entry), ("result", result),
                                               ("focus", case.focus)) if value is not None}
    seen = lambda: {what: getattr(driver, what)() for what in wanted}
    # What should change gets time to; what should not is looked at after a
    # moment all the same.
    wait_quietly(lambda: seen() == wanted, 5)
    expect(name, seen(), wanted)
