"""Uses the real Tarnwick window with the real Orca screen reader, as a blind
person would, and reads what Orca speaks from its debug log. Speech goes to
speech-dispatcher's dummy module, in a server of the test's own.
In English, then in French.
    tools/x-session screen_reader.py PROGRAM"""

import os
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "common"))
from desktop import (Atspi, activate, by_role, find_window, report,  # noqa: E402
                     require_tools, running, wait_for)
from orca import Orca, SpeechServer, listen_through, refuse_beside_another_orca  # noqa: E402
from walkthrough import language_locales, words_of  # noqa: E402


def main(program):
    require_tools(("orca", "orca"), ("speech-dispatcher", "speech-dispatcher"),
                  ("xdotool", "xdotool"))
    refuse_beside_another_orca()
    with tempfile.TemporaryDirectory() as scratch:
        server = SpeechServer(scratch)
        # The screen reader first, as on a desktop where it is on. (Orca
        # started beside a program that is busy publishing its widgets can
        # wait on the registry past its own time limit.)
        orca = Orca(os.path.join(scratch, "orca.log"))
        try:
            orca.hear("Screen reader on")
            for message_locale, language in language_locales():
                print(f"==== LANG={message_locale}")
                with running(program, message_locale):
                    window = wait_for("the window over AT-SPI",
                                      lambda: find_window("Tarnwick"))
                    entry = by_role(window, Atspi.Role.TEXT)[0]
                    buttons = {b.get_name(): b for b in by_role(window, Atspi.Role.PUSH_BUTTON)}
                    activate("Tarnwick")
                    listen_through(orca, entry, buttons, words_of(language))
                wait_for("the window closed", lambda: find_window("Tarnwick") is None)
        finally:
            orca.stop()
            server.stop()
    return report()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
