#!/usr/bin/env python3
"""Fails when a source file outside platform/ and colormatch/ calls rename(), flock() or
mkstemp() (or their variants) itself: files are replaced, locked and made temporary
through platform/ (AtomicFile.h, FileLock.h, TemporaryFile.h). The colour-matching
modules link nothing of the program and keep their own. Member functions of that name
(storage.rename(...), QFile::rename(...)) are not these calls.

Usage: check_file_calls.py SOURCE_ROOT
       check_file_calls.py --self-test
"""

import os
import re
import sys
import tempfile

ALLOWED = {"platform", "colormatch"}  # also their tests: tests/platform, tests/colormatch
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".c", ".inc")
NAMES = r"(?:rename|renameat2?|flock|mkstemps?|mkostemps?)"
# A free call: not a member (after . or ->) and not qualified by a class (X::rename);
# a plain ::name or std::name is one.
CALL = re.compile(r"(?:^|[^\w.>:])(?:std\s*)?(?:::\s*)?" + NAMES + r"\s*\(")
# Comments, string and character literals are blanked before the search.
NOISE = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)


def allowed(rel):
    parts = rel.replace(os.sep, "/").split("/")
    if parts[0] in ALLOWED:
        return True
    return len(parts) > 2 and parts[0] == "tests" and parts[1] in ALLOWED


def blank(match):
    return re.sub(r"[^\n]", " ", match.group(0))


def violations(root):
    found = []
    for dirpath, dirnames, filenames in os.walk(root):
        rel_dir = os.path.relpath(dirpath, root)
        # Build trees and hidden folders (.git) hold no sources of ours.
        dirnames[:] = sorted(d for d in dirnames if not d.startswith((".", "build")))
        if rel_dir != "." and allowed(rel_dir + "/x"):
            dirnames[:] = []
            continue
        for name in sorted(filenames):
            if not name.endswith(SOURCE_SUFFIXES):
                continue
            path = os.path.join(dirpath, name)
            rel = os.path.relpath(path, root)
            if allowed(rel):
                continue
            with open(path, encoding="utf-8", errors="replace") as f:
                text = NOISE.sub(blank, f.read())
            for number, line in enumerate(text.split("\n"), 1):
                m = CALL.search(line)
                if m:
                    call = m.group(0).lstrip(" \t(!=,;&|{}[]+-*/<?")
                    found.append(f"{rel}:{number}: {call.strip()} outside platform/; use "
                                 "platform/AtomicFile.h, FileLock.h or TemporaryFile.h")
    return found


def self_test():
    """Checks the checker on a small tree with known good and bad calls."""
    files = {
        "platform/AtomicFile.cpp": "int r = ::rename(a, b); ::flock(fd, 1); mkstemp(t);\n",
        "colormatch/Engine.cpp": "int fd = mkstemp(p);\n",
        "tests/colormatch/Fuzz.cpp": "int fd = ::mkstemp(p);\n",
        "album/Good.cpp": ("storage.rename(a, b); root->rename(a, b); QFile::rename(a, b);\n"
                           "// flock() on the file\n/* ::rename(x) */ s = \"mkstemp(\";\n"
                           "void renameAll(); int myflock(int);\n"),
        "build/test/Generated.cpp": "::rename(a, b);\n",
        # The bad ones.
        "library/Bad.cpp": "if (std::rename(a, b) != 0) {}\n",
        "album/Bad.cpp": "x = ::flock(fd, LOCK_SH);\n",
        "tests/album/BadTest.cpp": "ASSERT_EQ(flock (fd, 1), 0);\n",
        "printing/Bad.h": "const int fd = ::mkstemps(p, 4);\n",
    }
    with tempfile.TemporaryDirectory() as root:
        for rel, text in files.items():
            path = os.path.join(root, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
        found = sorted(v.split(":")[0] for v in violations(root))
    expected = sorted(["library/Bad.cpp", "album/Bad.cpp", "tests/album/BadTest.cpp",
                       "printing/Bad.h"])
    if found != expected:
        print(f"self-test: found {found}, expected {expected}")
        return 1
    return 0


def main(argv):
    if len(argv) == 2 and argv[1] == "--self-test":
        return self_test()
    if len(argv) != 2:
        print(__doc__.strip())
        return 2
    found = violations(argv[1])
    for v in found:
        print(v)
    if found:
        print(f"{len(found)} file call(s) outside platform/")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
