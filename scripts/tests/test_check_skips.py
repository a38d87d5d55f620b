#!/usr/bin/env python3
"""Tests of check-skips.py: the skips it reads from a ctest junit file, the reasons it finds,
which skips a kept list expects, and when a strict run fails."""
import contextlib
import importlib.util
import io
import os
import sys
import tempfile
import types
import unittest

sys.dont_write_bytecode = True  # leave no cache beside the script in the source tree
HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "..", "check-skips.py")
_spec = importlib.util.spec_from_file_location("check_skips", SCRIPT)
check_skips = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(check_skips)

JUNIT = """<?xml version="1.0" encoding="UTF-8"?>
<testsuite name="t" tests="6" failures="1" disabled="0" skipped="4">
  <testcase name="test_a.Folder.Refused" classname="test_a.Folder.Refused" status="notrun">
    <skipped message="SKIP_REGULAR_EXPRESSION_MATCHED"/>
    <system-out>Running main() from gtest_main.cc
[ RUN      ] Folder.Refused
/src/a/tests/FolderTest.cpp:52: Skipped
root writes in a folder
of mode 0555
[  SKIPPED ] Folder.Refused (0 ms)
</system-out>
  </testcase>
  <testcase name="test_widgets" classname="test_widgets" status="notrun">
    <skipped message="SKIP_REGULAR_EXPRESSION_MATCHED"/>
    <system-out>PASS   : W::shows()
SKIP   : W::fullDisk() no tmpfs can be mounted here
   Loc: [/src/w.cpp(521)]
qttest-run: some functions skipped, the others passed
</system-out>
  </testcase>
  <testcase name="test_a.Sound.Plays" classname="test_a.Sound.Plays" status="notrun">
    <skipped message="SKIP_REGULAR_EXPRESSION_MATCHED"/>
    <system-out></system-out>
  </testcase>
  <testcase name="test_a.Disc.Rips" classname="test_a.Disc.Rips" status="notrun">
    <skipped message="SKIP_REGULAR_EXPRESSION_MATCHED"/>
    <system-out>[ RUN      ] Disc.Rips
dvdauthor is not installed: the fixture cannot be made
/src/a/tests/DiscTest.cpp:211: Skipped

[  SKIPPED ] Disc.Rips (0 ms)
</system-out>
  </testcase>
  <testcase name="test_a.Folder.Read" classname="test_a.Folder.Read" status="run">
    <system-out>[       OK ] Folder.Read</system-out>
  </testcase>
  <testcase name="test_a.Folder.Broken" classname="test_a.Folder.Broken" status="fail">
    <failure message=""/>
  </testcase>
</testsuite>
"""

NO_TOOL = "missing:tellimor-no-such-tool-here"
A_TOOL = "missing:sh"


def probes(sanitizer=False, **held):
    """Probes whose named conditions are fixed; missing:TOOL is looked up on the PATH."""
    conditions = {name: ("", (lambda value: lambda opts: value)(value)) for name, value in held.items()}
    conditions["sanitizer"] = ("", lambda opts: opts.sanitizer)
    return check_skips.Probes(types.SimpleNamespace(sanitizer=sanitizer), conditions)


class ReadTest(unittest.TestCase):
    def test_skipped_tests_and_their_reasons(self):
        self.assertEqual(check_skips.skipped_tests(JUNIT), [
            ("test_a.Folder.Refused", "SKIP_REGULAR_EXPRESSION_MATCHED", "root writes in a folder; of mode 0555"),
            ("test_widgets", "SKIP_REGULAR_EXPRESSION_MATCHED", "W::fullDisk() no tmpfs can be mounted here"),
            ("test_a.Sound.Plays", "SKIP_REGULAR_EXPRESSION_MATCHED", ""),
            ("test_a.Disc.Rips", "SKIP_REGULAR_EXPRESSION_MATCHED", "dvdauthor is not installed: the fixture cannot be made"),
        ])

    def test_kept_list(self):
        p = probes(root=True)
        self.assertEqual(check_skips.read_expected(
            "# a comment\n\n*.Folder.Refused | root | root writes\nx | root & %s | why\n" % NO_TOOL, p),
            [("*.Folder.Refused", ["root"], "root writes"), ("x", ["root", NO_TOOL], "why")])
        for name, text in [("an unknown condition", "x | rooot | why"),
                           ("no reason", "x | root |"),
                           ("two fields", "x | root"),
                           ("a tool without a name", "x | missing: | why")]:
            with self.subTest(name):
                with self.assertRaises(check_skips.ListError):
                    check_skips.read_expected("# first\n" + text, p)


class JudgeTest(unittest.TestCase):
    def test_cases(self):
        skips = [("test_a.Folder.Refused", "", "r")]
        cases = [
            ("its condition holds", "*.Folder.Refused | root | w", dict(root=True), True),
            ("its condition does not hold", "*.Folder.Refused | root | w", dict(root=False), False),
            ("no line names it", "*.Folder.Other | root | w", dict(root=True), False),
            ("the pattern is of the whole name", "Folder.Refused | root | w", dict(root=True), False),
            ("every condition must hold", "*.Folder.Refused | root & %s | w" % A_TOOL, dict(root=True), False),
            ("a tool that is missing", "*.Folder.Refused | root & %s | w" % NO_TOOL, dict(root=True), True),
            ("a second line may expect it", "*.Folder.Refused | root | w\n*.Folder.* | user | w",
             dict(root=False, user=True), True),
            ("the sanitizer build only", "*.Folder.Refused | sanitizer | w", {}, False),
        ]
        for name, text, held, expected in cases:
            with self.subTest(name):
                p = probes(**held)
                got, missed = check_skips.judge(skips, check_skips.read_expected(text, p), p)
                self.assertEqual((len(got), len(missed)), (1, 0) if expected else (0, 1))

    def test_conditions_are_probed_once_and_only_when_asked(self):
        calls = []
        conditions = {"root": ("", lambda opts: calls.append("root") or True),
                      "no-mount": ("", lambda opts: calls.append("no-mount") or True)}
        p = check_skips.Probes(types.SimpleNamespace(sanitizer=False), conditions)
        entries = check_skips.read_expected("*.A | root | w\n*.B | root | w\n*.Z | no-mount | w", p)
        check_skips.judge([("t.A", "", ""), ("t.B", "", "")], entries, p)
        self.assertEqual(calls, ["root"])

    def test_every_condition_of_the_script_has_a_probe(self):
        p = check_skips.Probes(types.SimpleNamespace(sanitizer=True))
        for name in check_skips.CONDITIONS:
            if name == "no-sound-server":
                continue  # starts a server; probed by the runs that need it
            with self.subTest(name):
                self.assertIn(p.holds(name), (True, False))
        self.assertTrue(p.holds("sanitizer"))
        self.assertNotEqual(p.holds("root"), p.holds("user"))


class RunTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.junit = os.path.join(self.tmp.name, "j.xml")
        with open(self.junit, "w", encoding="utf-8") as f:
            f.write(JUNIT)
        self.listed = os.path.join(self.tmp.name, "expected.txt")

    def tearDown(self):
        self.tmp.cleanup()

    def run_checker(self, listed, *flags):
        with open(self.listed, "w", encoding="utf-8") as f:
            f.write(listed)
        out = io.StringIO()
        with contextlib.redirect_stdout(out):
            rc = check_skips.main([self.junit, "--expected", self.listed, "--label", "main tests"] + list(flags))
        return rc, out.getvalue()

    def test_cases(self):
        every = ("*.Folder.Refused | sanitizer | w\ntest_widgets | %s | w\n*.Sound.* | %s | w\n"
                 "*.Disc.* | %s | w\n" % (NO_TOOL, NO_TOOL, NO_TOOL))
        cases = [
            ("all expected, strict", every, ["--strict", "--sanitizer"], 0, []),
            ("one not expected, strict", every, ["--strict"], 1, ["test_a.Folder.Refused"]),
            ("one not expected, only shown", every, [], 0, ["test_a.Folder.Refused"]),
            ("none expected, strict", "", ["--strict"], 1,
             ["test_a.Folder.Refused", "test_widgets", "test_a.Sound.Plays", "test_a.Disc.Rips"]),
        ]
        for name, listed, flags, rc, unexpected in cases:
            with self.subTest(name):
                got_rc, out = self.run_checker(listed, *flags)
                self.assertEqual(got_rc, rc, out)
                named = [line.split(": ")[1] for line in out.splitlines() if "NOT EXPECTED" in line]
                self.assertEqual(named, unexpected, out)
                if rc:
                    self.assertIn("failed", out)
                    for test in unexpected:
                        self.assertIn(test, out.splitlines()[-1])

    def test_a_broken_list_is_no_pass(self):
        rc, out = self.run_checker("x | roott | w\n", "--strict")
        self.assertEqual(rc, 2)
        self.assertIn("line 1", out)

    def test_the_kept_list_of_ci_reads(self):
        kept = os.path.join(HERE, "..", "..", ".ci", "expected-skips.txt")
        with open(kept, encoding="utf-8") as f:
            self.assertTrue(check_skips.read_expected(f.read(), check_skips.Probes(None)))


if __name__ == "__main__":
    unittest.main()
