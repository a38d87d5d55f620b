#!/usr/bin/env python3
"""Lists every C++ source outside the file layer that reaches the operating system by itself: an
include of unistd.h, fcntl.h, dirent.h, dlfcn.h, pthread.h, signal.h (csignal), poll.h or a sys/
header, or a call that opens, renames, removes or flushes a file (fopen, freopen, std::rename,
::rename, std::remove or ::remove of one argument, QFile other than its name conversions and
resources (":/..."), QSaveFile, QTemporaryFile, fsync, fdatasync, QDir's mkdir, mkpath, rmdir,
rmpath, remove, rename, removeRecursively), or a use of errno (read or set): errors are handed
over as values, never in errno.

usage: check-file-layer.py SOURCE_DIR [PENDING_FILE]

Folders left out: platform/, outside/, bench/ and fuzz/ at the top, every folder named tests,
build folders (any folder holding a CMakeCache.txt) and hidden folders. Comments and string
literals are no code. PENDING_FILE (default: file-layer-pending.txt beside this script) names the
files still to be moved, one path from SOURCE_DIR a line, each may be followed by a "#" comment.
Prints each finding as FILE:LINE: WHAT (with "(pending)" for a file on the list), and each file
on the list that finds nothing any more. Exits 0 when every finding is of a pending file and every
pending file has one, 1 otherwise, 2 when the list cannot be read.
"""
import os
import re
import sys

SOURCE_EXTS = (".cpp", ".h", ".cc", ".hpp", ".c")
LEFT_OUT_TOP = ("platform", "outside", "bench", "fuzz")

INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*[<"]([^>"]+)[>"]', re.M)
SYSTEM_HEADERS = {"unistd.h", "fcntl.h", "dirent.h", "dlfcn.h", "pthread.h", "signal.h", "csignal", "poll.h"}

# Calls found by name; (pattern, what is told).
CALLS = [
    (re.compile(r"(?<![\w.>])(?:std::|::)?f(?:re)?open(?:64)?\s*\("), "opens a file (fopen)"),
    (re.compile(r"(?<![\w.>:])(?:std)?::rename\s*\("), "renames a file (rename)"),
    (re.compile(r"(?<![\w.>])f(?:data)?sync\s*\("), "flushes a file (fsync)"),
    (re.compile(r"\bQSaveFile\b"), "writes a file (QSaveFile)"),
    (re.compile(r"\bQTemporaryFile\b"), "makes a file (QTemporaryFile)"),
    (re.compile(r"\.\s*(?:mkpath|rmpath|removeRecursively|mkdir|rmdir)\s*\("), "changes a folder (QDir)"),
    (re.compile(r"\bQDir\s*\([^;{}]*?\)\s*\.\s*(?:mkdir|rmdir|remove|rename)\s*\("), "changes a folder (QDir)"),
    (re.compile(r"\bQDir::(?:mkdir|mkpath|rmdir|rmpath|remove|rename)\b"), "changes a folder (QDir)"),
]
# QFile itself, but not its name conversions.
QFILE = re.compile(r"\bQFile\b(?!\s*::\s*(?:encodeName|decodeName)\b)")
# std::remove and ::remove take a path alone; the algorithm std::remove takes a range and a value.
REMOVE = re.compile(r"(?<![\w.>:])(?:std)?::remove\s*\(")
# errno itself, read or set; a member or another name ending in it is not.
ERRNO = re.compile(r"(?<![\w.>:])(?:std\s*::\s*|::)?errno\b")


def code_only(text):
    """The text with comments and the bodies of string and character literals blanked, lines
    kept where they were."""
    out = []
    i = 0
    n = len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c == "R" and text.startswith('R"', i) and re.search(r"(?<!\w)(?:L|u|U|u8)?$", text[max(0, i - 3):i]):
            m = re.match(r'R"([^(\s]{0,16})\(', text[i:])
            if not m:
                out.append(c)
                i += 1
                continue
            end = text.find(")" + m.group(1) + '"', i + m.end())
            end = n if end < 0 else end + len(m.group(1)) + 2
            out.append('""' + re.sub(r"[^\n]", " ", text[i + 2:end]))
            i = end
        elif c in "\"'":
            # a digit separator (1'000) is no literal
            if c == "'" and re.match(r"[0-9A-Fa-f]", text[i - 1:i] or " ") and re.match(r"[0-9A-Fa-f]", text[i + 1:i + 2] or " "):
                out.append(c)
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            j = min(j + 1, n)
            out.append(c + " " * max(0, j - i - 2) + (c if j - i >= 2 else ""))
            i = j
        else:
            out.append(c)
            i += 1
    return "".join(out)


def top_level_args(text, start):
    """The number of arguments of the call whose "(" is at start; None when it is not closed."""
    depth = 0
    args = 1
    empty = True
    for k in range(start, len(text)):
        ch = text[k]
        if ch in "([{":
            depth += 1
        elif ch in ")]}":
            depth -= 1
            if depth == 0:
                return 0 if empty else args
        elif ch == "," and depth == 1:
            args += 1
        elif depth >= 1 and not ch.isspace():
            empty = False
    return None


def findings(text):
    """(line, what) for each place of text that reaches the system by itself."""
    found = []

    def line_of(pos):
        return text.count("\n", 0, pos) + 1

    for m in INCLUDE.finditer(text):
        header = m.group(1).strip()
        if header in SYSTEM_HEADERS or header.startswith("sys/"):
            found.append((line_of(m.start()), "includes <%s>" % header))
    code = code_only(text)
    for pattern, what in CALLS:
        for m in pattern.finditer(code):
            found.append((line_of(m.start()), what))
    for m in QFILE.finditer(code):
        line_start = code.rfind("\n", 0, m.start()) + 1
        if re.match(r"[ \t]*#[ \t]*include", code[line_start:m.start()]):
            continue  # the header alone is needed for the name conversions
        if re.match(r'QFile\s+\w+\s*[({]\s*":/', text[m.start():]):
            continue  # a resource compiled into the program
        found.append((line_of(m.start()), "uses QFile"))
    for m in REMOVE.finditer(code):
        if top_level_args(code, m.end() - 1) == 1:
            found.append((line_of(m.start()), "removes a file (remove)"))
    for m in ERRNO.finditer(code):
        found.append((line_of(m.start()), "reads or sets errno"))
    return sorted(set(found))


def is_left_out(rel):
    parts = rel.split("/")
    return parts[0] in LEFT_OUT_TOP or "tests" in parts[:-1]


def tree_findings(root):
    """{relative path: [(line, what)]} of every source that is not left out."""
    result = {}
    for folder, dirs, files in os.walk(root):
        if "CMakeCache.txt" in files:
            dirs[:] = []
            continue
        dirs[:] = sorted(d for d in dirs if not d.startswith("."))
        for name in sorted(files):
            if not name.endswith(SOURCE_EXTS):
                continue
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, root).replace(os.sep, "/")
            if is_left_out(rel):
                continue
            with open(path, encoding="utf-8", errors="replace") as f:
                found = findings(f.read())
            if found:
                result[rel] = found
    return result


def read_pending(path):
    names = []
    with open(path, encoding="utf-8") as f:
        for raw in f:
            line = raw.split("#", 1)[0].strip()
            if line:
                names.append(line)
    return names


def main(argv):
    if len(argv) < 2 or len(argv) > 3:
        print("usage: check-file-layer.py SOURCE_DIR [PENDING_FILE]", file=sys.stderr)
        return 2
    root = argv[1]
    pending_path = argv[2] if len(argv) == 3 else os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                               "file-layer-pending.txt")
    try:
        pending = read_pending(pending_path)
    except OSError as e:
        print("cannot read %s: %s" % (pending_path, e.strerror), file=sys.stderr)
        return 2
    found = tree_findings(root)
    bad = 0
    for rel in sorted(found):
        mark = " (pending)" if rel in pending else ""
        for line, what in found[rel]:
            print("%s:%d: %s%s" % (rel, line, what, mark))
        if not mark:
            bad += 1
    stale = [rel for rel in pending if rel not in found]
    for rel in stale:
        print("%s: on the pending list but reaches the system through the file layer only now: "
              "take it off %s" % (rel, os.path.basename(pending_path)))
    still = sum(1 for rel in pending if rel in found)
    print("%d file(s) reach the system by themselves, %d of them pending; %d pending file(s) need the "
          "list no longer" % (len(found), still, len(stale)))
    return 1 if bad or stale else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
