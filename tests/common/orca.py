"""Listening to a window with the real Orca screen reader, as a blind person
does: Orca with a debug log of what it speaks, a speech-dispatcher server of
the test's own (its dummy module), and the walk through a window's entry box
and buttons that checks each verdict is heard once."""

import os
import re
import signal
import subprocess
import sys
import time

from desktop import (Atspi, click, expect, failures, text_of, wait_for, wait_quietly,
                     xdotool)

SPOKEN = re.compile(r"SPEECH OUTPUT: '(.*)'\s*\{'established'")
SPEECH_WAIT = 10.0


class Orca:
    """Orca with a debug log, and what it has spoken so far."""

    def __init__(self, log):
        # Orca ends itself when a step of its start takes over ten seconds,
        # which a busy machine can make it; a minute is allowed here.
        settings = os.path.join(os.environ["XDG_DATA_HOME"], "orca")
        os.makedirs(settings, exist_ok=True)
        with open(os.path.join(settings, "orca-customizations.py"), "w") as custom:
            custom.write("import orca.settings\norca.settings.timeoutTime = 60\n")
        self.log = log
        self.errors = open(log + ".stderr", "w+")
        self.process = subprocess.Popen(["orca", f"--debug-file={log}"],
                                        stdout=subprocess.DEVNULL, stderr=self.errors)
        self.heard = 0

    def spoken(self):
        try:
            with open(self.log, encoding="utf-8", errors="replace") as log:
                return [m.group(1) for m in SPOKEN.finditer(log.read())]
        except FileNotFoundError:
            return []

    def hear(self, text):
        """What Orca says from now on, until it has said the text, within a
        phrase of whatever words its release puts around it."""
        said = []
        for _ in range(int(SPEECH_WAIT)):
            said += self.rest()
            if heard(said, text):
                break
            if self.process.poll() is not None:
                expect("Orca keeps running", self.process.returncode, None)
                raise SystemExit(1)
        return said

    def rest(self):
        """Everything spoken since the last phrase listened for, after a pause."""
        time.sleep(0.5)
        xdotool("key", "shift")
        time.sleep(0.3)
        said = self.spoken()[self.heard:]
        self.heard += len(said)
        return said

    def stop(self):
        # Orca ignores SIGTERM.
        self.process.kill()
        self.process.wait()
        if failures:
            self.errors.seek(0)
            print("Orca's last words:", *self.errors.readlines()[-15:], sep="\n")
            print("Orca's last speech:", *self.spoken()[-10:], sep="\n")
            try:
                with open(self.log, errors="replace") as log:
                    print("Orca's log ends:", *log.readlines()[-25:], sep="")
            except FileNotFoundError:
                print("Orca wrote no log")
        self.errors.close()


class SpeechServer:
    """A speech-dispatcher of the test's own, speaking to its dummy module."""

    def __init__(self, directory):
        config = os.path.join(directory, "speechd")
        os.makedirs(config)
        with open(os.path.join(config, "speechd.conf"), "w") as conf:
            conf.write('AddModule "dummy" "sd_dummy" ""\nDefaultModule dummy\n'
                       'AudioOutputMethod "alsa"\n')
        # The dummy module still opens a sound device: ALSA's null device.
        with open(os.path.join(directory, ".asoundrc"), "w") as alsa:
            alsa.write("pcm.!default { type null }\n")
        # It runs as a daemon: its pid file says which process to stop.
        subprocess.run(["speech-dispatcher", "--run-daemon", "--timeout", "0",
                        "--config-dir", config], env=dict(os.environ, HOME=directory),
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        home = os.path.join(os.environ["XDG_RUNTIME_DIR"], "speech-dispatcher")
        wait_for("speech-dispatcher", lambda: os.path.exists(os.path.join(home, "speechd.sock")))
        # The pid file may still name the process that forked the daemon.
        pid_file = os.path.join(home, "pid", "speech-dispatcher.pid")
        self.pid = wait_for("speech-dispatcher's pid", lambda: self.daemon_pid(pid_file))

    @staticmethod
    def daemon_pid(pid_file):
        try:
            with open(pid_file) as named:
                pid = int(named.read().split()[0])
            with open(f"/proc/{pid}/stat") as stat:
                alive = stat.read().rsplit(")", 1)[1].split()[0] != "Z"
            return pid if alive else None
        except (OSError, ValueError, IndexError):
            return None

    def stop(self):
        try:
            os.kill(self.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass


def heard(said, text):
    """The phrases in which a listener hears the text."""
    return [p for p in said if text in p]


def spoken_once(what, said, sentence):
    expect(f"{what}: heard once", len(heard(said, sentence)), 1)
    print(f"     Orca said: {heard(said, sentence)}")


def refuse_beside_another_orca():
    """Orca will not start beside another Orca of the same user, and
    replacing it would end a person's own screen reader."""
    mine = subprocess.run(["pgrep", "-u", str(os.getuid()), "-x", "orca"],
                          capture_output=True, text=True).stdout.split()
    if mine:
        sys.exit(f"FAIL an Orca of this user runs already (pid {', '.join(mine)}): "
                 "end it, or run this test as another user")


def retype(orca, entry, text, into_box):
    """Replaces the box's text by typing, until it holds the text: a screen
    reader that has just changed modes may still take a key for itself."""
    for _ in range(3):
        into_box()
        orca.rest()
        xdotool("key", "--delay", "40", "End", "shift+Home", "Delete")
        xdotool("type", "--delay", "40", text)
        if wait_quietly(lambda: text_of(entry) == text, 3):
            return
    wait_for(f"the box to hold {text}", lambda: text_of(entry) == text, 1)


def listen_through(orca, entry, buttons, words, into_box=lambda: None,
                   dismiss=lambda: xdotool("key", "Return")):
    """What a listener hears, the same for every edition's window: each
    verdict once after every Check (by keyboard, by mouse, by the AT-SPI
    action, the same one again included), the box's prompt as it takes the
    focus, no stale verdict on coming back to Check, the warning's title,
    text and button, and the sentence after OK. into_box puts the keyboard's
    input into the box once it has the focus, where that takes more; dismiss
    presses the warning's OK. buttons are by their names; words are the
    language's (walkthrough.Words)."""
    check = buttons[words.check]
    retype(orca, entry, "123456782", into_box)
    xdotool("key", "Tab")
    orca.hear(words.check)
    orca.rest()
    valid = words.valid
    for how, press in [("Check by keyboard", lambda: xdotool("key", "space")),
                       ("the same Check again", lambda: xdotool("key", "space")),
                       ("Check with the mouse", lambda: click(check)),
                       ("Check by the AT-SPI press action", lambda: check.do_action(0))]:
        press()
        spoken_once(how, orca.hear(valid) + orca.rest(), valid)

    # A new entry, then back to Check: the old verdict is not said.
    xdotool("key", "shift+Tab")
    wait_for("focus back in the box",
             lambda: entry.get_state_set().contains(Atspi.StateType.FOCUSED))
    # The box is named by its prompt, which is what a screen reader says of
    # it. (Orca 48 in Chromium says nothing here at all: it takes the box for
    # the focus it already had.)
    expect("the prompt names the entry box", entry.get_name(), words.prompt)
    orca.rest()
    retype(orca, entry, "123456789", into_box)
    xdotool("key", "Tab")
    said = orca.hear(words.check) + orca.rest()
    expect("no earlier verdict on coming back to Check", heard(said, words.emptied.split()[0]),
           [])
    invalid = words.invalid
    xdotool("key", "space")
    spoken_once("an invalid number", orca.hear(invalid) + orca.rest(), invalid)

    # Clear, then Check on the empty entry: the warning, then after OK the
    # sentence on the emptied entry.
    click(buttons[words.clear])
    wait_for("Clear", lambda: text_of(entry) == "")
    orca.rest()
    xdotool("key", "shift+Tab")
    orca.hear(words.check)
    orca.rest()
    xdotool("key", "space")
    warning = words.warning["text"]
    said = orca.hear(warning) + orca.rest()
    print(f"     Orca said: {[p for p in said if 'shift' not in p]}")
    expect("the warning's title heard", len(heard(said, "Tarnwick")) >= 1, True)
    expect("the warning's text heard", len(heard(said, warning)) >= 1, True)
    # Its button by its word where the tests know it, else as the one button
    # Orca names there, by its role: "push button" or "button", as the
    # at-spi2-core release names it.
    button = words.ok if isinstance(words.ok, str) else "button"
    expect("the warning's button heard", len(heard(said, button)) >= 1, True)
    dismiss()
    emptied = words.emptied
    spoken_once("the sentence after OK", orca.hear(emptied) + orca.rest(), emptied)
