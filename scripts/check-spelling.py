#!/usr/bin/env python3
"""Runs codespell over the texts of the tree: the string literals of the C++ sources and the
texts of the .ui, .qrc and .cfg resources. Identifiers and comments are not checked.

usage: check-spelling.py SOURCE_DIR [WORDS_FILE]

WORDS_FILE (default: spelling-words.txt beside this script) adds to codespell's lists, one entry
a line, each may be followed by a "#" comment: "wrong->right" a misspelling, "word" a word that
is meant. Prints each finding as FILE:LINE: WORD ==> FIX and exits 1 when there is one, 0 when
there is none, 2 when codespell cannot be run. Build folders (any folder holding a
CMakeCache.txt), hidden folders and the kept fixture files (tests/data, fuzz/corpus) are left
out.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

CPP_EXTS = (".cpp", ".h")
# codespell's lists of plain misspellings, rare words and informal words
DICTIONARIES = "clear,rare,informal"
FIXTURE_PATHS = ("tests/data", "fuzz/corpus")
IDENT_START = re.compile(r"[A-Za-z_]")
IDENT_CHAR = re.compile(r"[A-Za-z0-9_]")
STRING_PREFIXES = {"L", "u", "U", "u8", "R", "LR", "uR", "UR", "u8R"}
SIMPLE_ESCAPES = {"n": " ", "t": " ", "r": " ", "v": " ", "f": " ", "a": " ", "b": " "}


def decode_escapes(body):
    """The text of a literal's body as shown: escapes become the character or a space."""
    out = []
    i = 0
    while i < len(body):
        c = body[i]
        if c != "\\" or i + 1 == len(body):
            out.append(c)
            i += 1
            continue
        n = body[i + 1]
        if n == "x":
            j = i + 2
            while j < len(body) and body[j] in "0123456789abcdefABCDEF":
                j += 1
            out.append(" ")
            i = j
        elif n in "uU":
            width = 4 if n == "u" else 8
            try:
                out.append(chr(int(body[i + 2:i + 2 + width], 16)))
            except ValueError:
                out.append(" ")
            i += 2 + width
        elif n in "01234567":
            j = i + 1
            while j < len(body) and j < i + 4 and body[j] in "01234567":
                j += 1
            out.append(" ")
            i = j
        else:
            out.append(SIMPLE_ESCAPES.get(n, n))
            i += 2
    return "".join(out)


def cpp_literals(text):
    """(line, text) of every string literal of a C++ source, comments and chars skipped."""
    found = []
    i = 0
    line = 1
    n = len(text)
    line_start = True  # only blanks since the start of the line
    while i < n:
        c = text[i]
        if c == "\n":
            line += 1
            line_start = True
            i += 1
            continue
        if c in " \t\r":
            i += 1
            continue
        if line_start and c == "#":
            # an #include names a file, not a text
            m = re.match(r"#\s*include\b[^\n]*", text[i:])
            if m:
                i += m.end()
                continue
        line_start = False
        if text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
            continue
        if text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            line += text.count("\n", i, j)
            i = j
            continue
        if IDENT_START.match(c):
            j = i
            while j < n and IDENT_CHAR.match(text[j]):
                j += 1
            word = text[i:j]
            if j < n and text[j] == '"' and word in STRING_PREFIXES:
                if word.endswith("R"):
                    m = re.match(r'"([^ ()\\\t\n]{0,16})\(', text[j:])
                    if m:
                        end_mark = ")" + m.group(1) + '"'
                        start = j + m.end()
                        k = text.find(end_mark, start)
                        k = n if k < 0 else k
                        found.append((line, text[start:k]))
                        line += text.count("\n", i, k)
                        i = min(n, k + len(end_mark))
                        continue
                i = j
                continue
            i = j
            continue
        if c.isdigit():
            # a number, with digit separators (1'000) and exponents
            j = i + 1
            while j < n and (text[j].isalnum() or text[j] in "_.'" or
                             (text[j] in "+-" and text[j - 1] in "eEpP")):
                j += 1
            i = j
            continue
        if c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            if c == '"':
                found.append((line, decode_escapes(text[i + 1:j])))
            i = j + 1
            continue
        i += 1
    return found


def xml_texts(text):
    """(line, text) of the texts and attribute values of a .ui or .qrc file."""
    found = []
    try:
        root = ET.fromstring(text)
    except ET.ParseError as err:
        return [(err.position[0], "")]
    for el in root.iter():
        for value in list(el.attrib.values()) + [el.text or "", el.tail or ""]:
            if value.strip():
                found.append((1, value))
    # element lines are not kept by ElementTree: find each text's line in the source
    located = []
    for _, value in found:
        at = text.find(value.strip())
        located.append((text.count("\n", 0, at) + 1 if at >= 0 else 1, value))
    return located


def is_fixture_folder(rel):
    rel = "/" + os.path.normpath(rel).replace(os.sep, "/")
    return any(rel.endswith("/" + p) for p in FIXTURE_PATHS)


def tree_texts(root):
    """(relative path, line, text) of every checked text under root."""
    texts = []
    for folder, dirs, files in os.walk(root):
        rel_folder = os.path.relpath(folder, root)
        if "CMakeCache.txt" in files:
            dirs[:] = []
            continue
        dirs[:] = sorted(d for d in dirs if not d.startswith(".") and
                         not is_fixture_folder(os.path.join(rel_folder, d)))
        for name in sorted(files):
            path = os.path.join(folder, name)
            rel = os.path.normpath(os.path.relpath(path, root)).replace(os.sep, "/")
            if name.endswith(CPP_EXTS) or name.endswith(".cfg"):
                extract = cpp_literals
            elif name.endswith((".ui", ".qrc")):
                extract = xml_texts
            else:
                continue
            with open(path, encoding="utf-8", errors="replace") as f:
                for line, text in extract(f.read()):
                    texts.append((rel, line, text))
    return texts


def project_words(path):
    """(misspellings as "wrong->right" lines, meant words) of the words file."""
    wrong, meant = [], []
    with open(path, encoding="utf-8") as f:
        for line in f:
            entry = line.split("#", 1)[0].strip()
            if "->" in entry:
                wrong.append(entry.lower())
            elif entry:
                meant.append(entry.lower())
    return wrong, meant


def main(argv):
    if len(argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    root = argv[1]
    codespell = shutil.which("codespell")
    if not codespell:
        print("codespell is not installed (scripts/install-deps.sh installs it)", file=sys.stderr)
        return 2
    words_file = argv[2] if len(argv) > 2 else os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                            "spelling-words.txt")
    wrong, meant = project_words(words_file)
    texts = tree_texts(root)
    if not texts:
        print("no texts found under " + root, file=sys.stderr)
        return 2
    with tempfile.TemporaryDirectory() as tmp:
        listing = os.path.join(tmp, "texts.txt")
        with open(listing, "w", encoding="utf-8") as f:
            for _, _, text in texts:
                f.write(" ".join(text.splitlines()) + "\n")
        cmd = [codespell, "--disable-colors", "--quiet-level", "3", "--builtin", DICTIONARIES]
        if wrong:
            dictionary = os.path.join(tmp, "dictionary.txt")
            with open(dictionary, "w", encoding="utf-8") as f:
                f.write("".join(w + "\n" for w in wrong))
            cmd += ["--dictionary", "-", "--dictionary", dictionary]
        if meant:
            cmd += ["--ignore-words-list", ",".join(meant)]
        run = subprocess.run(cmd + [listing], capture_output=True, text=True)
    if run.returncode not in (0, 65) or run.stderr.strip():
        print(run.stderr or "codespell failed with %d" % run.returncode, file=sys.stderr)
        return 2
    findings = 0
    for out in run.stdout.splitlines():
        m = re.match(r".*?:(\d+): (.*)$", out)
        if not m:
            continue
        rel, line, _ = texts[int(m.group(1)) - 1]
        print("%s:%d: %s" % (rel, line, m.group(2)))
        findings += 1
    print("%d texts checked, %d findings" % (len(texts), findings))
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
