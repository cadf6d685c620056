"""The walk-through every real window is taken through, whichever edition and
desktop: one table of cases, each what a person does and what they then see.
A driver lends the person's hands (keys, clicks, the clipboard) and eyes (the
box's text, the result line, the focus, the warning box, what screen readers
were told) on its desktop:

    empty_entry()          the focus in the box, and the box emptied
    type(text)             types the text, key by key
    key(name)              presses a key, xdotool's names ("shift+Tab")
    click(name)            clicks "Check" or "Clear"
    clipboard(text)        puts the text on the clipboard
    entry(), result()      the box's text, the result line's
    focus()                "Text1", "Check" or "Clear"
    warning()              the warning box as {"title", "text", "buttons"}, or None
    announced(action)      the sentences screen readers are told of while
                           action runs
    lacks                  the steps it cannot take ("clipboard"), whose cases
                           it leaves out
"""

from dataclasses import dataclass, field

from desktop import expect, wait_for, wait_quietly

VALID = "The SIN 123456782 is VALID."
INVALID = "The SIN 123456789 is INVALID!"
EMPTIED = "The SIN  is INVALID!"
WARNING = {"title": "Tarnwick", "text": "Enter 9 digits whole number", "buttons": ["OK"]}


@dataclass
class Case:
    name: str
    setup: list          # steps, each (what, argument), after the box is emptied
    act: list            # the steps whose effect is checked
    entry: str = None    # what each of these shows afterwards, where given
    result: str = None
    focus: str = None
    announced: list = None
    warning: dict = None  # shown by the act; then OK is pressed, and the rest holds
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
         [("click", "Check")], entry="123456782", result=VALID, announced=[VALID]),
    Case("Enter on the focused Check button runs nothing", [("type", "123456789"), ("key", "Tab")],
         [("key", "Return")], result=VALID, focus="Check"),
    Case("Check by keyboard: an invalid number", [("type", "123456789"), ("key", "Tab")],
         [("key", "space")], result=INVALID, announced=[INVALID], focus="Check"),
    Case("Clear empties the box and the line, and announces nothing", [("type", "1")],
         [("click", "Clear")], entry="", result="", announced=[]),
    Case("a short entry: the warning, then the sentence on the emptied box",
         [("type", "1234")], [("click", "Check")], warning=WARNING, entry="", result=EMPTIED),
]


def walk(driver, cases=CASES):
    lacks = getattr(driver, "lacks", set())
    for case in cases:
        if case.needs & lacks:
            print(f"---- {case.name}: left out here, without {', '.join(case.needs & lacks)}")
            continue
        print(f"---- {case.name}")
        driver.empty_entry()
        for step in case.setup:
            take(driver, step)
        act = lambda: [take(driver, step) for step in case.act]
        if case.warning:
            act()
            box = wait_for("the warning box", driver.warning)
            expect(f"{case.name}: the warning", box, case.warning)
            driver.key("Return")
            wait_for("the warning box gone", lambda: driver.warning() is None)
        elif case.announced is not None:
            announced = driver.announced(act)
            expect(f"{case.name}: what screen readers are told", announced, case.announced)
        else:
            act()
        check(driver, case)


def take(driver, step):
    what, argument = step
    getattr(driver, what)(argument)


def check(driver, case):
    wanted = {name: value for name, value in (("entry", case.entry), ("result", case.result),
                                               ("focus", case.focus)) if value is not None}
    seen = lambda: {name: getattr(driver, name)() for name in wanted}
    # What should change gets time to; what should not is looked at after a
    # moment all the same.
    wait_quietly(lambda: seen() == wanted, 5)
    expect(case.name, seen(), wanted)
