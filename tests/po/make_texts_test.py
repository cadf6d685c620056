#!/usr/bin/python3
"""The table of texts made from a fixture of the cases it must get right:
continuation lines, every escape and the characters CMake, C++ and JSON treat
specially, and the translations that fall back to English, as each of its
three files gives them back; and the translations it refuses.
    CXX=g++ make_texts_test.py"""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

SOURCE = Path(__file__).resolve().parents[2]
MAKER = SOURCE / "po" / "make_texts.py"
FIXTURE = Path(__file__).resolve().parent / "fixture"

ESCAPED_EN = 'say "hi" \\ back\\\\slash\nnext, not \\n ${HOME} @x@ \t'
EXPECTED = {
    "en": {
        "joined": "one; two [three]",
        "escaped": ESCAPED_EN,
        "untranslated": "stays English",
        "fuzzy": "fuzzy English",
        "stale": "new English",
        "retired": "retired English",
        "page_notice": "a page's text",
        "package_summary": "a package's summary",
    },
    "xx": {
        "joined": "un; deux [trois]",
        "escaped": 'dis « "salut" »\\ ${x}',
        "untranslated": "stays English",  # empty
        "fuzzy": "fuzzy English",
        "stale": "new English",  # made for "old English"
        "retired": "retired English",  # obsolete
        "page_notice": "le texte d'une page",
        "package_summary": "le résumé d'un paquet",  # the entry without a msgctxt
    },
}


def make(po_dir, out_dir):
    return subprocess.run([sys.executable, MAKER, po_dir, out_dir, "--summary-from",
                           po_dir / "summary.metainfo.xml"], capture_output=True, text=True)


class MadeTable(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.out = Path(tempfile.mkdtemp())
        made = make(FIXTURE, cls.out)
        assert made.returncode == 0, made.stderr

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.out)

    def test_json(self):
        texts = json.loads((self.out / "texts.json").read_text(encoding="utf-8"))
        self.assertEqual(list(texts), ["en", "xx"])
        for language, expected in EXPECTED.items():
            with self.subTest(language):
                self.assertEqual(texts[language], expected)

    def test_cmake(self):
        # Each text as CMake reads it back, written to a file of its own.
        script = self.out / "read.cmake"
        script.write_text(f'include("{self.out}/texts.cmake")\n' + "".join(
            f'file(WRITE "{self.out}/{language}_{name}" "${{TARNWICK_TEXT_{language}_{name}}}")\n'
            for language, texts in EXPECTED.items() for name in texts))
        subprocess.run(["cmake", "-P", script], check=True)
        for language, texts in EXPECTED.items():
            for name, text in texts.items():
                with self.subTest(f"{language} {name}"):
                    self.assertEqual((self.out / f"{language}_{name}").read_text("utf-8"), text)

    def test_cpp(self):
        # The program's texts (not the page's or the package's) as the
        # compiler reads them, printed as UTF-16 code units.
        names = [name for name in EXPECTED["en"] if "_" not in name]
        program = self.out / "print.cpp"
        program.write_text('#include "texts.h"\n#include <cstdio>\nint main() {\n'
                           "    for (const auto& texts : tarnwick::texts::kLanguages) {\n" + "".join(
                               f"        for (char16_t unit : texts.{name}) std::printf(\"%04x\", "
                               "unsigned(unit));\n        std::printf(\"\\n\");\n" for name in names)
                           + "    }\n}\n")
        binary = self.out / "print"
        subprocess.run([os.environ.get("CXX", "c++"), "-std=c++20", "-I", self.out / "include",
                        program, "-o", binary], check=True)
        printed = subprocess.run([binary], check=True, capture_output=True, text=True).stdout
        wanted = "".join(EXPECTED[language][name].encode("utf-16-be").hex() + "\n"
                         for language in EXPECTED for name in names)
        self.assertEqual(printed, wanted)

    def test_unchanged_table_is_not_rewritten(self):
        before = {path: path.stat().st_mtime_ns for path in self.out.rglob("texts*")}
        self.assertEqual(make(FIXTURE, self.out).returncode, 0)
        self.assertEqual({path: path.stat().st_mtime_ns for path in before}, before)


class Refused(unittest.TestCase):
    def test_refused(self):
        cases = [
            ("a translation LINGUAS does not list", "LINGUAS", "", "not in LINGUAS"),
            ("a header naming another language", "xx.po",
             lambda text: text.replace("Language: xx_YY", "Language: fr"), "Language: fr"),
            ("a name that is no identifier", "tarnwick.pot",
             lambda text: text.replace('msgctxt "stale"', 'msgctxt "stale text"'), "does not name"),
            ("a summary the template has only with a msgctxt", "tarnwick.pot",
             lambda text: text.replace('msgid "a package\'s summary"',
                                       'msgctxt "page:summary"\nmsgid "a package\'s summary"'),
             "not the summary"),
        ]
        for what, file, change, said in cases:
            with self.subTest(what), tempfile.TemporaryDirectory() as scratch:
                po_dir = Path(scratch) / "po"
                shutil.copytree(FIXTURE, po_dir)
                text = (po_dir / file).read_text(encoding="utf-8")
                (po_dir / file).write_text(change(text) if callable(change) else change,
                                           encoding="utf-8")
                made = make(po_dir, Path(scratch) / "out")
                self.assertNotEqual(made.returncode, 0)
                self.assertIn(said, made.stderr)
                self.assertFalse((Path(scratch) / "out").exists())


if __name__ == "__main__":
    unittest.main()
