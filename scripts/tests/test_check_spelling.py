#!/usr/bin/env python3
"""Tests of check-spelling.py: what it takes from a source as text, and what it reports."""
import importlib.util
import os
import subprocess
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # leave no cache beside the script in the source tree
HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "..", "check-spelling.py")
_spec = importlib.util.spec_from_file_location("check_spelling", SCRIPT)
check_spelling = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(check_spelling)


class LiteralsTest(unittest.TestCase):
    def test_cases(self):
        cases = [
            ("plain", 'f("one two");', [(1, "one two")]),
            ("escapes become the shown text", r'f("a\nb\t\"c\"");', [(1, 'a b "c"')]),
            ("a universal name is its character", r'f(L"gard\u00e9");', [(1, "gard\u00e9")]),
            ("line of each literal", 'x;\n\nf("a",\n  "b");', [(3, "a"), (4, "b")]),
            ("comments are no text", '// "teh"\n/* "teh"\n"teh" */ f("ok");', [(3, "ok")]),
            ("chars and digit separators", "c = '\"'; n = 1'000; f(\"ok\");", [(1, "ok")]),
            ("raw string", 'f(R"x(a "quoted" )" b)x");', [(1, 'a "quoted" )" b')]),
            ("prefixes", 'f(u8"a", u"b", U"c", LR"(d)");', [(1, "a"), (1, "b"), (1, "c"), (1, "d")]),
            ("an include names a file", '#include "teh.h"\nf("ok");', [(2, "ok")]),
            ("identifiers are no text", 'int recieve = 0; f("ok");', [(1, "ok")]),
        ]
        for name, source, want in cases:
            with self.subTest(name):
                self.assertEqual(check_spelling.cpp_literals(source), want)


class TreeTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.root = self.tmp.name
        self.words = os.path.join(self.root, "words.txt")
        with open(self.words, "w") as f:
            f.write("# the project's words\ncoureware->courseware  # seen here\nexten  # an element name\n")

    def tearDown(self):
        self.tmp.cleanup()

    def write(self, rel, text):
        path = os.path.join(self.root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)

    def run_check(self):
        run = subprocess.run([sys.executable, SCRIPT, self.root, self.words], capture_output=True, text=True)
        return run.returncode, run.stdout

    def test_finding_names_file_and_line(self):
        self.write("ui/Page.cpp", '// recieve\nint recieve;\nf(tr("Please\\nrecieve it"));\n')
        rc, out = self.run_check()
        self.assertEqual(rc, 1, out)
        self.assertIn("ui/Page.cpp:3: recieve ==> receive", out)
        self.assertEqual(out.count("==>"), 1, out)

    def test_resources_and_informal_words(self):
        self.write("ui/Form.ui", "<ui><widget><string>Wanna stop?</string></widget></ui>\n")
        self.write("ui/app.cfg", '{ "Key" : "Teh value" }\n')
        rc, out = self.run_check()
        self.assertEqual(rc, 1, out)
        self.assertIn("ui/Form.ui:1: Wanna", out)
        self.assertIn("ui/app.cfg:1: Teh", out)

    def test_project_misspelling(self):
        self.write("ui/Page.cpp", 'f(tr("Add Coureware"));\n')
        rc, out = self.run_check()
        self.assertEqual(rc, 1, out)
        self.assertIn("ui/Page.cpp:1: Coureware ==> Courseware", out)

    def test_clean_tree_passes(self):
        self.write("ui/Page.cpp", 'f(tr("Exten"));\nf(tr("All is well."));\n')
        # build folders and kept fixtures are not the tree's texts
        self.write("build-x/CMakeCache.txt", "")
        self.write("build-x/gen/moc.cpp", 'f("recieve");\n')
        self.write("ui/tests/data/broken.h", 'f("recieve");\n')
        rc, out = self.run_check()
        self.assertEqual(rc, 0, out)


if __name__ == "__main__":
    unittest.main()
