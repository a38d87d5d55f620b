#!/usr/bin/env python3
"""Tests of check-file-objects.py: scratch sources compiled to objects, each spelling of a file
entry point found in what the compiler emitted, the pure path operations and the layer's interface
let through, the folders left out, a unity batch, an object not built and the pending list."""
import json
import os
import shlex
import shutil
import subprocess
import sys
import tempfile
import unittest
from concurrent.futures import ThreadPoolExecutor

sys.dont_write_bytecode = True  # leave no cache beside the script in the source tree
HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "..", "check-file-objects.py")
SOURCE_ROOT = os.path.realpath(os.path.join(HERE, "..", ".."))
CXX = os.environ.get("CXX") or shutil.which("c++") or "c++"


def qt_flags():
    try:
        run = subprocess.run(["pkg-config", "--cflags", "Qt5Core"], capture_output=True, text=True)
    except OSError:
        return None
    return shlex.split(run.stdout) if run.returncode == 0 else None


QT = qt_flags()

# (name, source, what the check tells, or None where it must pass). Each is compiled as
# views/<name>.cpp of a scratch tree.
SPELLINGS = [
    ("UnqualifiedRename", "#include <cstdio>\nint F(const char* a, const char* b) { return rename(a, b); }",
     "(rename)"),
    ("UnqualifiedRemove", "#include <cstdio>\nint F(const char* p) { return remove(p); }", "(remove)"),
    ("Ofstream", "#include <fstream>\nvoid F(const char* p) { std::ofstream o(p); o << 1; }",
     "std::basic_ofstream"),
    ("FilesystemRemove", "#include <filesystem>\nbool F(const char* p) { return std::filesystem::remove(p); }",
     "std::filesystem::remove"),
    ("QDirRemove", "#include <QDir>\nbool F(const QString& p) { return QDir(p).remove(\"x\"); }",
     "(QDir::remove("),
    ("QDirRename", "#include <QDir>\nbool F(const QString& p) { QDir d(p); return d.rename(\"a\", \"b\"); }",
     "(QDir::rename("),
    ("QDirEntryList", "#include <QDir>\nint F(const QString& p) { return QDir(p).entryList().size(); }",
     "(QDir::entryList("),
    ("QFileInfoExists", "#include <QFileInfo>\nbool F(const QString& p) { return QFileInfo(p).exists(); }",
     "(QFileInfo::exists("),
    ("QFileInfoStaticExists", "#include <QFileInfo>\nbool F(const QString& p) { return QFileInfo::exists(p); }",
     "(QFileInfo::exists("),
    ("QFileInfoIsFile", "#include <QFileInfo>\nbool F(const QString& p) { return QFileInfo(p).isFile(); }",
     "(QFileInfo::isFile("),
    ("QFileInfoSize", "#include <QFileInfo>\nlong long F(const QString& p) { return QFileInfo(p).size(); }",
     "(QFileInfo::size("),
    ("QFileInfoTime", "#include <QDateTime>\n#include <QFileInfo>\n"
     "qint64 F(const QString& p) { return QFileInfo(p).lastModified().toSecsSinceEpoch(); }",
     "(QFileInfo::lastModified("),
    ("QFileInfoCanonical", "#include <QFileInfo>\nQString F(const QString& p) { return QFileInfo(p).canonicalFilePath(); }",
     "(QFileInfo::canonicalFilePath("),
    ("QDirIterator", "#include <QDirIterator>\nint F(const QString& p) { int n = 0; QDirIterator it(p);\n"
     "  while (it.hasNext()) { it.next(); ++n; } return n; }", "(QDirIterator::"),
    ("QFileOpen", "#include <QFile>\nbool F(const QString& p) { QFile f(p); return f.open(QIODevice::ReadOnly); }",
     "(QFile::open("),
    ("QSaveFile", "#include <QSaveFile>\nbool F(const QString& p) { QSaveFile f(p); return f.commit(); }",
     "(QSaveFile::"),
    ("FsSysWrappers", "#define TELLIMOR_FILE_LAYER_INSIDE\n#include \"platform/FsSys.h\"\n"
     "int F(const char* p) { return NmPlatform::sys::open(p, O_RDONLY); }", "(NmPlatform::FsOpenAt("),
    ("FileOpenAndFputs", "#include <cstdio>\n#include <string>\n"
     "namespace NmPlatform { FILE* FileOpen(const std::string& path, const char* mode); }\n"
     "void F(const char* s) { FILE* f = NmPlatform::FileOpen(\"a\", \"w\"); fputs(s, f); }", "(fputs)"),
    ("SyscallsByName", "#include <unistd.h>\nint F(int fd) { char b[4]; return static_cast<int>(read(fd, b, 4)) + fsync(fd); }",
     "(fsync)"),
    # what reads no disk
    ("PathOperations", "#include <QFileInfo>\n#include <filesystem>\n"
     "QString F(const QString& p) { QFileInfo i(p); return i.fileName() + i.suffix() + i.path(); }\n"
     "std::string G(const std::string& p) { return std::filesystem::path(p).filename().string(); }", None),
    ("LayerInterface", "#include \"platform/PlatformFile.h\"\n#include \"platform/FsCall.h\"\n"
     "int F(const std::string& p, std::string* b) { NmPlatform::SetFaultRules(\"\");\n"
     "  return NmPlatform::ReadRegularFile(p, 10, b); }", None),
    ("AlgorithmRemove", "#include <algorithm>\n#include <vector>\n"
     "void F(std::vector<int>& v) { v.erase(std::remove(v.begin(), v.end(), 1), v.end()); }", None),
]


class ScratchTree:
    """A source tree and a build folder with a compile_commands.json of scratch objects."""

    def __init__(self, root):
        self.src = os.path.join(root, "src")
        self.build = os.path.join(root, "build")
        os.makedirs(self.build)
        self.entries = []
        self.pending = os.path.join(root, "pending.txt")
        with open(self.pending, "w") as f:
            f.write("")

    def source(self, rel, text):
        path = os.path.join(self.src, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text + "\n")
        return path

    def compile_command(self, source, obj, level="-O2"):
        return [CXX, "-std=c++17", "-fPIC", level, "-I" + SOURCE_ROOT] + (QT or []) + ["-c", source, "-o", obj]

    def add(self, rel, source, obj_name=None, level="-O2"):
        """Enters the source (a path) as an object of the build; returns the object's path and
        the command that makes it."""
        obj = os.path.join(self.build, "CMakeFiles", "t.dir", (obj_name or rel) + ".o")
        os.makedirs(os.path.dirname(obj), exist_ok=True)
        cmd = self.compile_command(source, obj, level)
        self.entries.append({"directory": self.build, "command": shlex.join(cmd), "file": source})
        return cmd

    def write_commands(self):
        with open(os.path.join(self.build, "compile_commands.json"), "w") as f:
            json.dump(self.entries, f)

    def check(self):
        self.write_commands()
        run = subprocess.run([sys.executable, SCRIPT, self.build, self.src, self.pending],
                             capture_output=True, text=True)
        return run.returncode, run.stdout + run.stderr


def compile_all(commands):
    def one(cmd):
        return subprocess.run(cmd, capture_output=True, text=True)

    with ThreadPoolExecutor(max_workers=4) as pool:
        for cmd, run in zip(commands, pool.map(one, commands)):
            if run.returncode != 0:
                raise AssertionError("cannot compile: %s\n%s" % (shlex.join(cmd), run.stderr))


@unittest.skipIf(QT is None, "needs Qt 5's headers through pkg-config")
@unittest.skipIf(shutil.which("nm") is None, "needs nm")
class ObjectCheckTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.tree = ScratchTree(self.tmp.name)

    def tearDown(self):
        self.tmp.cleanup()

    def test_each_spelling_of_a_file_entry_point_fails_the_check(self):
        # One tree per spelling: the check's verdict and its line for that object alone.
        # the wrappers also when they are not inlined
        wrappers = next(c for c in SPELLINGS if c[0] == "FsSysWrappers")
        cases = SPELLINGS + [("FsSysWrappersAtO0",) + wrappers[1:]]
        commands = []
        trees = []
        for i, (name, text, _) in enumerate(cases):
            tree = ScratchTree(os.path.join(self.tmp.name, str(i)))
            level = "-O0" if name.endswith("AtO0") else "-O2"
            commands.append(tree.add("views/%s.cpp" % name, tree.source("views/%s.cpp" % name, text), level=level))
            trees.append(tree)
        compile_all(commands)
        for tree, (name, _, want) in zip(trees, cases):
            with self.subTest(name):
                rc, out = tree.check()
                if want is None:
                    self.assertEqual(rc, 0, out)
                    self.assertIn("0 source(s)", out)
                else:
                    self.assertEqual(rc, 1, out)
                    self.assertIn("views/%s.cpp: " % name, out)
                    self.assertIn(want, out)

    def test_folders_left_out_and_a_unity_batch(self):
        bad = "#include <cstdio>\nint F(const char* p) { return remove(p); }"
        commands = []
        for rel in ("platform/A.cpp", "outside/Audio/B.cpp", "bench/C.cpp", "fuzz/D.cpp", "views/tests/E.cpp"):
            commands.append(self.tree.add(rel, self.tree.source(rel, bad)))
        # a batch of two sources, one of them checked: its findings are told at that one
        ok = self.tree.source("study/Ok.cpp", "int G() { return 1; }")
        worse = self.tree.source("study/Bad.cpp", bad)
        unity = os.path.join(self.tree.build, "study", "CMakeFiles", "t.dir", "Unity", "unity_0_cxx.cxx")
        os.makedirs(os.path.dirname(unity))
        with open(unity, "w") as f:
            f.write('#include "%s"\n#include "%s"\n' % (ok, worse))
        commands.append(self.tree.add("study/unity", unity, obj_name="Unity/unity_0_cxx.cxx"))
        # a test program's batch: its library source beside a test's is checked in its library
        lib = self.tree.source("study/Lib.cpp", "int H() { return 2; }")
        test = self.tree.source("study/tests/T.cpp", bad)
        batch = os.path.join(self.tree.build, "study", "CMakeFiles", "u.dir", "Unity", "unity_0_cxx.cxx")
        os.makedirs(os.path.dirname(batch))
        with open(batch, "w") as f:
            f.write('#include "%s"\n#include "%s"\n' % (lib, test))
        commands.append(self.tree.add("study/unity2", batch, obj_name="Unity/unity_1_cxx.cxx"))
        compile_all(commands)
        rc, out = self.tree.check()
        self.assertEqual(rc, 1, out)
        self.assertIn("study/Bad.cpp: renames, links or removes a file (remove)", out)
        for rel in ("platform/", "outside/", "bench/", "fuzz/", "views/tests/", "study/Lib.cpp", "study/tests/"):
            self.assertNotIn(rel, out)

    def test_an_object_not_built_fails(self):
        self.tree.add("views/Gone.cpp", self.tree.source("views/Gone.cpp", "int F() { return 0; }"))
        rc, out = self.tree.check()
        self.assertEqual(rc, 1, out)
        self.assertIn("views/Gone.cpp.o: not built", out)

    def test_pending_list_only_shrinks(self):
        bad = self.tree.source("base/Old.cpp", "#include <cstdio>\nint F(const char* p) { return remove(p); }")
        good = self.tree.source("base/Moved.cpp", "int G() { return 0; }")
        compile_all([self.tree.add("base/Old.cpp", bad), self.tree.add("base/Moved.cpp", good)])
        cases = [
            ("a pending source that still needs it", "base/Old.cpp  # being moved\n", 0, "(remove) (pending)"),
            ("a source not on the list", "# none\n", 1, "base/Old.cpp: renames, links or removes a file (remove)\n"),
            ("a source moved but still listed", "base/Old.cpp\nbase/Moved.cpp\n", 1, "base/Moved.cpp: on the pending list"),
        ]
        for name, listed, want_rc, want_text in cases:
            with self.subTest(name):
                with open(self.tree.pending, "w") as f:
                    f.write(listed)
                rc, out = self.tree.check()
                self.assertEqual(rc, want_rc, out)
                self.assertIn(want_text, out)

    def test_unreadable_inputs(self):
        os.remove(self.tree.pending)
        rc, _ = self.tree.check()
        self.assertEqual(rc, 2)
        run = subprocess.run([sys.executable, SCRIPT, os.path.join(self.tmp.name, "none"), self.tree.src],
                             capture_output=True, text=True)
        self.assertEqual(run.returncode, 2, run.stdout)


class PrivateHeaderTest(unittest.TestCase):
    def test_the_layers_inside_header_does_not_compile_outside_it(self):
        with tempfile.TemporaryDirectory() as tmp:
            src = os.path.join(tmp, "Outside.cpp")
            with open(src, "w") as f:
                f.write('#include "platform/FsSys.h"\nint F(const char* p) { return NmPlatform::sys::open(p, 0); }\n')
            run = subprocess.run([CXX, "-std=c++17", "-I" + SOURCE_ROOT, "-fsyntax-only", src],
                                 capture_output=True, text=True)
            self.assertNotEqual(run.returncode, 0)
            self.assertIn("private to the file layer", run.stderr)


if __name__ == "__main__":
    unittest.main()
