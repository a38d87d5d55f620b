#!/usr/bin/env python3
"""Lists every object built from a source outside the file layer that needs a file entry point of
the system, of the C++ library or of Qt by itself: the check of what the compiler emitted, which no
spelling of the source gets around (check-file-layer.py is the fast first pass over the sources).

usage: check-file-objects.py BUILD_DIR SOURCE_DIR [PENDING_FILE]

The objects and their sources come from BUILD_DIR/compile_commands.json (a batch of a unity build
stands for the sources it includes); each object's undefined symbols are read with nm. Sources left
out: platform/, outside/, bench/ and fuzz/ at the top of SOURCE_DIR, every folder named tests, and
sources of neither tree (the system's). Generated sources of the build (moc, resources) are
checked. PENDING_FILE (default: file-objects-pending.txt beside this script) names the sources
still to be moved, one path from SOURCE_DIR a line, each may be followed by a "#" comment. Prints
each finding as SOURCE: WHAT (SYMBOL), with "(pending)" for a source on the list, and each source
on the list that needs none any more. Exits 0 when every finding is of a pending source and every
pending source has one, 1 otherwise (an object of the list not built counts: build first), 2 when
the list or the compile commands cannot be read.
"""
import importlib.util
import json
import os
import re
import shlex
import subprocess
import sys

LEFT_OUT_TOP = ("platform", "outside", "bench", "fuzz")

# C entry points (and their fortified and versioned forms) that reach files or folders.
C_CALLS = {
    "opens a file": "open open64 __open_2 __open64_2 openat openat64 __openat_2 __openat64_2 creat creat64 "
                    "fopen fopen64 freopen freopen64 fdopen tmpfile tmpfile64 mkstemp mkstemp64 mkostemp "
                    "mkostemp64 mkstemps mkstemps64 mkdtemp",
    "reads or writes a file": "read __read_chk pread pread64 __pread_chk __pread64_chk readv preadv preadv64 "
                              "write pwrite pwrite64 writev pwritev pwritev64 "
                              "fread __fread_chk fread_unlocked fwrite fwrite_unlocked fputs fputs_unlocked "
                              "fgets __fgets_chk fgets_unlocked fflush fflush_unlocked fclose fseek fseeko "
                              "fseeko64 ftell ftello ftello64 fileno",
    "renames, links or removes a file": "rename renameat renameat2 link linkat symlink symlinkat unlink unlinkat "
                                        "remove rmdir",
    "makes a folder or a node": "mkdir mkdirat mknod mknodat mkfifo mkfifoat",
    "flushes a file": "fsync fdatasync syncfs sync_file_range",
    "lists a folder": "opendir fdopendir readdir readdir64 readdir_r readdir64_r scandir scandir64 scandirat "
                      "getdents getdents64 nftw nftw64 ftw glob glob64",
    "asks what stands at a path": "stat stat64 lstat lstat64 fstat fstat64 fstatat fstatat64 statx __xstat "
                                  "__xstat64 __lxstat __lxstat64 __fxstat __fxstat64 __fxstatat __fxstatat64 "
                                  "access faccessat euidaccess eaccess readlink readlinkat __readlink_chk "
                                  "__readlinkat_chk realpath __realpath_chk canonicalize_file_name",
    "changes modes or times": "chmod fchmod fchmodat lchmod chown fchown lchown fchownat utime utimes "
                              "utimensat futimens futimes lutimes",
    "truncates a file": "truncate truncate64 ftruncate ftruncate64",
    "asks a file system": "statvfs statvfs64 fstatvfs fstatvfs64 statfs statfs64 fstatfs fstatfs64 pathconf "
                          "fpathconf",
    "uses the working folder": "chdir fchdir getcwd __getcwd_chk get_current_dir_name getwd",
    "locks a file": "flock lockf lockf64",
}
C_NAMES = {name: what for what, names in C_CALLS.items() for name in names.split()}

# Qt members, by class: None for every member, else the members that reach the disk.
QT_MEMBERS = {
    "QFile": {"open", "exists", "remove", "rename", "copy", "link", "resize", "setPermissions",
              "permissions", "size", "symLinkTarget", "moveToTrash", "setFileTime"},
    "QFileDevice": {"open", "flush", "resize", "setPermissions", "permissions", "size", "setFileTime",
                    "fileTime", "map"},
    "QSaveFile": None,
    "QTemporaryFile": None,
    "QTemporaryDir": None,
    "QLockFile": None,
    "QStorageInfo": None,
    "QDirIterator": None,
    "QDir": {"mkdir", "mkpath", "rmdir", "rmpath", "remove", "rename", "removeRecursively", "entryList",
             "entryInfoList", "exists", "count", "isEmpty", "setCurrent", "canonicalPath", "cd", "cdUp",
             "refresh", "isReadable", "operator[]", "drives"},
    "QFileInfo": {"exists", "isFile", "isDir", "isSymLink", "isSymbolicLink", "isShortcut", "isJunction",
                  "isReadable", "isWritable", "isExecutable", "isHidden", "size", "lastModified",
                  "lastRead", "created", "birthTime", "metadataChangeTime", "fileTime", "canonicalFilePath",
                  "canonicalPath", "permissions", "permission", "owner", "ownerId", "group", "groupId",
                  "symLinkTarget", "readLink", "refresh", "isBundle", "isRoot"},
}
QT_MEMBER = re.compile(r"^(Q\w+)::(~?[\w\[\]]+)\(")

# The layer's own calls to the system, in the shape FsSys.h gives them, and its stdio open.
LAYER_INSIDE = re.compile(r"^NmPlatform::(?:sys::\w+|Fs(?!Call)\w+|FileOpen)\(")
STD_FILES = re.compile(r"^std::(?:experimental::)?(?:filesystem::(?!(?:__cxx11::)?(?:path\b|filesystem_error\b))"
                       r"|basic_(?:i|o)?fstream<|basic_filebuf<|__basic_file<)")


def symbol_finding(symbol):
    """What the demangled symbol does with files, or None for one that does nothing of that."""
    if symbol in C_NAMES:
        return C_NAMES[symbol]
    m = QT_MEMBER.match(symbol)
    if m and m.group(1) in QT_MEMBERS:
        members = QT_MEMBERS[m.group(1)]
        if members is None or m.group(2) in members:
            return "uses %s" % m.group(1)
    if LAYER_INSIDE.match(symbol):
        return "calls the file layer past its interface"
    if STD_FILES.match(symbol):
        return "uses std::filesystem or a file stream"
    return None


def undefined_symbols(obj):
    run = subprocess.run(["nm", "-C", "--undefined-only", obj], capture_output=True, text=True)
    if run.returncode != 0:
        raise OSError("nm %s: %s" % (obj, run.stderr.strip()))
    out = []
    for line in run.stdout.splitlines():
        parts = line.split(None, 1)
        if len(parts) == 2 and parts[0] in ("U", "w"):
            out.append(parts[1].strip())
    return out


def object_of(entry):
    args = shlex.split(entry["command"]) if "command" in entry else list(entry["arguments"])
    for i, a in enumerate(args[:-1]):
        if a == "-o":
            return os.path.normpath(os.path.join(entry["directory"], args[i + 1]))
    return None


def sources_of(entry):
    """The sources an entry compiles: a unity batch's included sources, else its file."""
    path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    if re.search(r"/Unity/unity_\d+_\w+\.\w+$", path):
        try:
            with open(path, encoding="utf-8", errors="replace") as f:
                included = re.findall(r'^\s*#\s*include\s*"([^"]+)"', f.read(), re.M)
            return [os.path.normpath(os.path.join(os.path.dirname(path), s)) for s in included]
        except OSError:
            pass
    return [path]


def checked_name(source, source_dir, build_dir):
    """The source's name from SOURCE_DIR (or from BUILD_DIR for a generated one) when it is
    checked, else None."""
    def under(path, root):
        rel = os.path.relpath(path, root)
        return None if rel == ".." or rel.startswith("../") else rel.replace(os.sep, "/")

    built = under(source, build_dir)
    if built is not None:
        return "<build>/" + built
    rel = under(source, source_dir)
    if rel is None:
        return None
    parts = rel.split("/")
    if parts[0] in LEFT_OUT_TOP or "tests" in parts[:-1]:
        return None
    return rel


def tree_findings(build_dir, source_dir):
    """({source: set((what, symbol))}, [objects not built]) for every checked object."""
    with open(os.path.join(build_dir, "compile_commands.json"), encoding="utf-8") as f:
        entries = json.load(f)
    found = {}
    missing = []
    cache = {}
    for entry in entries:
        obj = object_of(entry)
        sources = sources_of(entry)
        names = [n for n in (checked_name(s, source_dir, build_dir) for s in sources) if n]
        if len(sources) > 1 and len(names) < len(sources):
            # A batch with a test's (or another left-out) source is a test program's own: what it
            # needs is the test's, and its library sources are checked in their library's objects.
            continue
        if not obj or not obj.endswith(".o") or not names:
            continue  # a precompiled header is no object
        if not os.path.exists(obj):
            missing.append(os.path.relpath(obj, build_dir))
            continue
        if obj not in cache:
            cache[obj] = [(w, s) for w, s in ((symbol_finding(s), s) for s in undefined_symbols(obj)) if w]
        if cache[obj]:
            # A batch's findings are told at each checked source of it.
            for name in names:
                found.setdefault(name, set()).update(cache[obj])
    return found, sorted(set(missing))


def read_pending(path):
    # The same list format as the source check's.
    spec = importlib.util.spec_from_file_location(
        "check_file_layer", os.path.join(os.path.dirname(os.path.abspath(__file__)), "check-file-layer.py"))
    layer = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(layer)
    return layer.read_pending(path)


def main(argv):
    if len(argv) < 3 or len(argv) > 4:
        print("usage: check-file-objects.py BUILD_DIR SOURCE_DIR [PENDING_FILE]", file=sys.stderr)
        return 2
    build_dir = os.path.realpath(argv[1])
    source_dir = os.path.realpath(argv[2])
    pending_path = argv[3] if len(argv) == 4 else os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                               "file-objects-pending.txt")
    try:
        pending = read_pending(pending_path)
    except OSError as e:
        print("cannot read %s: %s" % (pending_path, e.strerror), file=sys.stderr)
        return 2
    try:
        found, missing = tree_findings(build_dir, source_dir)
    except (OSError, ValueError) as e:
        print("cannot read the build's objects: %s" % e, file=sys.stderr)
        return 2
    bad = 0
    for name in sorted(found):
        mark = " (pending)" if name in pending else ""
        for what, symbol in sorted(found[name]):
            print("%s: %s (%s)%s" % (name, what, symbol, mark))
        if not mark:
            bad += 1
    for obj in missing:
        print("%s: not built, so not checked (build every target first)" % obj)
    stale = [name for name in pending if name not in found]
    for name in stale:
        print("%s: on the pending list but needs no file entry point by itself now: take it off %s"
              % (name, os.path.basename(pending_path)))
    still = sum(1 for name in pending if name in found)
    print("%d source(s) need file entry points by themselves, %d of them pending; %d object(s) not built; "
          "%d pending source(s) need the list no longer" % (len(found), still, len(missing), len(stale)))
    return 1 if bad or stale or missing else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
