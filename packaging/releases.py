#!/usr/bin/env python3
"""The release history that people write in NEWS (newest first, in the text
form AppStream reads), as the packages carry it:
    releases.py metainfo NEWS TEMPLATE OUTPUT
        the template with its <releases/> replaced by every release, each
        with its date and description, as appstreamcli writes them
    releases.py changelog NEWS CONTROL OUTPUT
        the Debian changelog, an entry for each release, by the source
        package's maintainer in CONTROL (debian/control)
AppStream's own news-to-metainfo reads NEWS; everything else is made from
what it gives."""

import subprocess
import sys
import tempfile
import textwrap
import xml.etree.ElementTree as ElementTree
from datetime import datetime, timezone
from pathlib import Path

# A component with nothing but the releases, at the template's indentation.
STUB = """<?xml version="1.0" encoding="UTF-8"?>
<component type="desktop-application">
  <id>releases.only</id>
  <releases/>
</component>
"""


def appstream_releases(news):
    """The metainfo text appstreamcli makes of NEWS, every release's
    description marked for translation."""
    with tempfile.TemporaryDirectory() as scratch:
        stub, out = Path(scratch, "stub.xml"), Path(scratch, "out.xml")
        stub.write_text(STUB, encoding="utf-8")
        subprocess.run(["appstreamcli", "news-to-metainfo", "--format", "text", "-t", "-1",
                        "-l", "0", news, stub, out], check=True)
        return out.read_text(encoding="utf-8")


def releases_block(text):
    start, end = text.find("<releases>"), text.find("</releases>")
    if start < 0 or end < 0:
        sys.exit(f"releases.py: AppStream found no release in NEWS:\n{text}")
    return text[start:end + len("</releases>")]


def releases(text):
    """(version, date, the description's paragraphs and items) of each release."""
    for release in ElementTree.fromstring(text.encode("utf-8")).iter("release"):
        when = datetime.strptime(release.get("date")[:10], "%Y-%m-%d").replace(tzinfo=timezone.utc)
        notes = [" ".join("".join(node.itertext()).split())
                 for node in release.iter() if node.tag in ("p", "li")]
        yield release.get("version"), when, notes


def metainfo(news, template, output):
    source = Path(template).read_text(encoding="utf-8")
    if source.count("<releases/>") != 1:
        sys.exit(f"releases.py: {template} must hold one <releases/>, where the releases go")
    block = releases_block(appstream_releases(news))
    Path(output).write_text(source.replace("<releases/>", block), encoding="utf-8")


def changelog(news, control, output):
    maintainer = next((line.split(":", 1)[1].strip() for line in
                       Path(control).read_text(encoding="utf-8").splitlines()
                       if line.startswith("Maintainer:")), None)
    if not maintainer:
        sys.exit(f"releases.py: {control} names no Maintainer")
    entries = []
    for version, when, notes in releases(appstream_releases(news)):
        if not notes:
            sys.exit(f"releases.py: NEWS says nothing of what changed in {version}")
        items = "\n".join(textwrap.fill(note, 80, initial_indent="  * ", subsequent_indent="    ")
                          for note in notes)
        stamp = when.strftime("%a, %d %b %Y %H:%M:%S +0000")
        entries.append(f"tarnwick ({version}) unstable; urgency=medium\n\n{items}\n\n"
                       f" -- {maintainer}  {stamp}\n")
    Path(output).write_text("\n".join(entries), encoding="utf-8")


if __name__ == "__main__":
    commands = {"metainfo": metainfo, "changelog": changelog}
    if len(sys.argv) != 5 or sys.argv[1] not in commands:
        sys.exit(__doc__)
    commands[sys.argv[1]](*sys.argv[2:])
