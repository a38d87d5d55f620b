#!/usr/bin/env python3
"""Tests of check-file-layer.py: what it takes for a source reaching the system by itself, which
folders it leaves out, and how the list of pending files holds."""
import importlib.util
import os
import subprocess
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # leave no cache beside the script in the source tree
HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "..", "check-file-layer.py")
_spec = importlib.util.spec_from_file_location("check_file_layer", SCRIPT)
check_file_layer = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(check_file_layer)


class FindingsTest(unittest.TestCase):
    def test_cases(self):
        cases = [
            ("a POSIX header", "#include <unistd.h>\nint x;", [1]),
            ("a sys/ header", "int a;\n#  include <sys/stat.h>", [2]),
            ("the C++ name of signal.h", "#include <csignal>", [1]),
            ("a header of the file layer", '#include "platform/PlatformFile.h"\n#include <cstdio>', []),
            ("fopen in each spelling", "f = fopen(p, \"r\");\ng = std::fopen(p, \"r\");\nh = ::fopen(p, \"r\");", [1, 2, 3]),
            ("the layer's own open", "f = NmPlatform::FileOpen(p, \"r\");", []),
            ("rename", "std::rename(a, b);\n::rename(a, b);", [1, 2]),
            ("a member named rename", "dir.rename(a, b);\nItem::rename(a);", []),
            ("remove of a path", "std::remove(p.c_str());\n::remove(f(a, b));", [1, 2]),
            ("the algorithm remove", "v.erase(std::remove(v.begin(), v.end(), x), v.end());", []),
            ("a flush", "fsync(fd);\nfdatasync(fd);", [1, 2]),
            ("the layer's flush", "NmPlatform::FsSync(fd);", []),
            ("QFile and QSaveFile", "QFile f(path);\nQSaveFile s(path);\nQFile::remove(path);", [1, 2, 3]),
            ("a name conversion of QFile", "#include <QFile>\nauto n = QFile::encodeName(p);\nQFile::decodeName(b);", []),
            ("a resource", 'QFile file(":/default.cfg");', []),
            ("QDir's writes", "QDir().mkpath(p);\nQDir(a).mkdir(b);\nQDir(a).removeRecursively();", [1, 2, 3]),
            ("QDir's reads", "QDir(a).entryList();\nQDir(a).exists();", []),
            ("comments and texts are no code", '// fopen(p)\n/* std::rename(a, b);\n */ f("QFile f(x); fsync(fd)");', []),
            ("a raw text", 'f(R"x(fopen(p) )" fsync(x))x");\nfsync(fd);', [2]),
            ("a digit separator is no literal", "int n = 1'000; fsync(fd);", [1]),
            ("errno read and set", "int e = errno;\nerrno = 0;\nif (::errno == EIO) f();\nstd::errno;", [1, 2, 3, 4]),
            ("names that only hold errno", 'int myerrno = s.errno_ + p->errno;\nlog("errno %d", e); // errno\nEIO;', []),
        ]
        for name, source, lines in cases:
            with self.subTest(name):
                self.assertEqual(sorted({line for line, _ in check_file_layer.findings(source)}), lines)


class TreeTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.root = self.tmp.name
        self.pending = os.path.join(self.root, "pending.txt")
        self.write("pending.txt", "")

    def tearDown(self):
        self.tmp.cleanup()

    def write(self, rel, text):
        path = os.path.join(self.root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)

    def run_check(self):
        run = subprocess.run([sys.executable, SCRIPT, self.root, self.pending], capture_output=True, text=True)
        return run.returncode, run.stdout

    def test_left_out_folders(self):
        for rel in ("platform/File.cpp", "outside/Audio/Split.cpp", "bench/Save.cpp", "fuzz/Index.cpp",
                    "views/tests/SplitTest.cpp", "build-x/gen/moc.cpp", ".hidden/x.cpp"):
            self.write(rel, "#include <unistd.h>\n")
        self.write("build-x/CMakeCache.txt", "")
        self.write("views/Notes.txt", "#include <unistd.h>\n")
        rc, out = self.run_check()
        self.assertEqual(rc, 0, out)
        self.assertIn("0 file(s)", out)

    def test_finding_names_file_line_and_what(self):
        self.write("views/Src.cpp", "int a;\n#include <fcntl.h>\nvoid f() { fsync(1); }\n")
        # a folder named platform below the top is no part of the layer
        self.write("views/platform/X.h", "#include <dlfcn.h>\n")
        rc, out = self.run_check()
        self.assertEqual(rc, 1, out)
        self.assertIn("views/Src.cpp:2: includes <fcntl.h>\n", out)
        self.assertIn("views/Src.cpp:3: flushes a file (fsync)\n", out)
        self.assertIn("views/platform/X.h:1: includes <dlfcn.h>\n", out)

    def test_pending_list_only_shrinks(self):
        self.write("base/Old.cpp", "#include <pthread.h>\n")
        self.write("base/Moved.cpp", '#include "platform/PlatformFile.h"\n')
        cases = [
            ("a pending file that still needs it", "base/Old.cpp  # being moved\n", 0, "base/Old.cpp:1: includes <pthread.h> (pending)"),
            ("a file not on the list", "# none yet\n", 1, "base/Old.cpp:1: includes <pthread.h>\n"),
            ("a file moved but still listed", "base/Old.cpp\nbase/Moved.cpp\n", 1, "base/Moved.cpp: on the pending list"),
            ("a listed file that is gone", "base/Old.cpp\nbase/Gone.cpp\n", 1, "base/Gone.cpp: on the pending list"),
        ]
        for name, listed, want_rc, want_text in cases:
            with self.subTest(name):
                self.write("pending.txt", listed)
                rc, out = self.run_check()
                self.assertEqual(rc, want_rc, out)
                self.assertIn(want_text, out)

    def test_unreadable_list(self):
        os.remove(self.pending)
        rc, _ = self.run_check()
        self.assertEqual(rc, 2)


if __name__ == "__main__":
    unittest.main()
