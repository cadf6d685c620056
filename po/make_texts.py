#!/usr/bin/python3
"""The program's table of texts, made from the template and the translations
that po/LINGUAS lists, as gettext's own rules read them (through polib).

    make_texts.py PO_DIR OUT_DIR --summary-from METAINFO

A text is named by its msgctxt in the template: "package:NAME" is kept as
package_NAME and "page:NAME" as page_NAME. A translation that is missing,
empty, fuzzy, obsolete or made for another English text is the English one,
as gettext's own lookup has it. The package's summary has no msgctxt: the
desktop entry and the AppStream metainfo are translated by msgfmt, which
looks texts up by their English alone; --summary-from names the metainfo
that holds it, and the table keeps it as package_summary, for the page.

Writes, each only when it changes (so an unchanged table rebuilds nothing):
  OUT_DIR/include/texts.h  the program's texts, a C++ table for every edition
  OUT_DIR/texts.json       every text, for the page maker and the tests
  OUT_DIR/texts.cmake      the languages and every text, for the build
"""

import argparse
import json
import re
import sys
import xml.etree.ElementTree as ElementTree
from pathlib import Path

try:
    import polib
except ImportError:
    sys.exit("make_texts.py: needs Python's polib (Debian: python3-polib)")


def fail(message):
    sys.exit(f"make_texts.py: {message}")


def name_of(context, where):
    name = re.sub(r"^(package|page):", r"\1_", context)
    if not re.fullmatch(r"[A-Za-z_][A-Za-z0-9_]*", name):
        fail(f'{where}: "{context}" does not name a text')
    return name


def summary_in(metainfo):
    """The English summary as the metainfo writes it, which is also its
    msgid: plain text, since the desktop entry's Comment is the same text."""
    summary = ElementTree.parse(metainfo).getroot().find("summary")
    if summary is None or not summary.text:
        fail(f"{metainfo}: no <summary>")
    if re.search(r"[&<>\\\n]", summary.text):
        fail(f"{metainfo}: the summary is shared with the desktop entry: one line, no &, <, > or \\")
    return summary.text


def read_texts(po_dir, summary):
    """(languages, names, texts): texts[language][name], English first."""
    template = polib.pofile(str(po_dir / "tarnwick.pot"))
    sources = [(name_of(entry.msgctxt, template.fpath), entry)
               for entry in template if entry.msgctxt is not None and not entry.obsolete]
    names = [name for name, _ in sources]
    if len(set(names)) != len(names):
        fail(f"{template.fpath}: a name given twice")
    if template.find(summary, msgctxt=None) is None:
        fail(f"{template.fpath}: not the summary of the metainfo: {summary!r}")
    names.append("package_summary")
    texts = {"en": {name: entry.msgid for name, entry in sources}}
    texts["en"]["package_summary"] = summary

    linguas = re.sub(r"#.*", "", (po_dir / "LINGUAS").read_text(encoding="utf-8")).split()
    for unlisted in sorted({po.stem for po in po_dir.glob("*.po")} - set(linguas)):
        fail(f"{po_dir / unlisted}.po: not in LINGUAS, so nothing would be translated with it")
    for language in linguas:
        if not re.fullmatch(r"[a-z]{2,3}", language):
            fail(f"LINGUAS: {language}: a translation is named by its ISO 639 code")
        translation = polib.pofile(str(po_dir / f"{language}.po"))
        said = translation.metadata.get("Language", "")
        if not re.fullmatch(rf"{language}(_[A-Z]{{2}})?", said):
            fail(f"{translation.fpath}: its header says Language: {said}")

        def translated(msgid, msgctxt=None):
            entry = translation.find(msgid, msgctxt=msgctxt)
            return entry.msgstr if entry is not None and entry.translated() else msgid

        texts[language] = {name: translated(entry.msgid, entry.msgctxt)
                           for name, entry in sources}
        texts[language]["package_summary"] = translated(summary)
    return list(texts), names, texts


def cpp_literal(text):
    def escaped(character):
        if character in '\\"':
            return "\\" + character
        if character == "\n":
            return "\\n"
        if ord(character) < 0x20 or ord(character) == 0x7F:
            return f"\\{ord(character):03o}"  # never more than three digits
        return character
    return 'u"' + "".join(map(escaped, text)) + '"'


def cmake_quoted(text):
    escapes = {"\\": "\\\\", '"': '\\"', "$": "\\$", "\n": "\\n", "\t": "\\t", "\r": "\\r"}
    return '"' + "".join(escapes.get(character, character) for character in text) + '"'


def program_text(name):
    # The packages' and the page's own texts are not the program's.
    return not name.startswith(("package_", "page_"))


def header(languages, names, texts):
    fields = "".join(f"    std::u16string_view {name};\n" for name in names if program_text(name))
    rows = ""
    for language in languages:
        rows += f'    Texts{{\n        .language = "{language}",\n'
        rows += "".join(f"        .{name} = {cpp_literal(texts[language][name])},\n"
                        for name in names if program_text(name))
        rows += "    },\n"
    return f"""\
// The program's texts in every language. Made by the build from po/*.po and
// po/tarnwick.pot: edit those, not this.
#pragma once

#include <array>
#include <string_view>

namespace tarnwick::texts {{

// One language's texts, each named as in the template.
struct Texts {{
    // The language's ISO 639 code: "en", "fr".
    std::string_view language;
{fields}}};

// English first: the program's default, and the one its tests expect.
inline constexpr std::array<Texts, {len(languages)}> kLanguages{{
{rows}}};

inline constexpr const Texts& kEnglish = kLanguages[0];

}} // namespace tarnwick::texts
"""


def cmake_file(languages, names, texts):
    lines = ["# Made by po/make_texts.py from po/: edit those, not this.",
             f"set(TARNWICK_LANGUAGES {';'.join(languages)})",
             f"set(TARNWICK_TEXT_NAMES {';'.join(names)})"]
    lines += [f"set(TARNWICK_TEXT_{language}_{name} {cmake_quoted(texts[language][name])})"
              for language in languages for name in names]
    return "\n".join(lines) + "\n"


def write_if_changed(path, content):
    path.parent.mkdir(parents=True, exist_ok=True)
    if not path.exists() or path.read_text(encoding="utf-8") != content:
        path.write_text(content, encoding="utf-8")


def main():
    arguments = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    arguments.add_argument("po_dir", type=Path)
    arguments.add_argument("out_dir", type=Path)
    arguments.add_argument("--summary-from", type=Path, metavar="METAINFO", required=True)
    options = arguments.parse_args()
    languages, names, texts = read_texts(options.po_dir, summary_in(options.summary_from))
    write_if_changed(options.out_dir / "include" / "texts.h", header(languages, names, texts))
    write_if_changed(options.out_dir / "texts.json",
                     json.dumps(texts, ensure_ascii=False, indent=2) + "\n")
    write_if_changed(options.out_dir / "texts.cmake", cmake_file(languages, names, texts))


if __name__ == "__main__":
    main()
