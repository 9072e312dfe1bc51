#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The elipse developers
# SPDX-License-Identifier: MIT

"""Puts the SPDX header (copyright and licence) at the top of every file that
git tracks and that has none yet, in the comment syntax of its kind, after a
shebang or XML declaration. Files that cannot carry a header are listed in
.reuse/dep5 and left alone; a file of a kind not known here is an error.
Safe to run again. `reuse lint` (tests/release, label reuse) checks the result.

Usage: tools/spdx-headers.py
"""

import fnmatch
import os
import re
import subprocess
import sys

# Split so that reuse does not read this file's own header in them.
SPDX = "SPDX" + "-"
COPYRIGHT = SPDX + "FileCopyrightText: 2026 The elipse developers"
LICENCE = SPDX + "License-Identifier: %s"
# The AppStream metadata is free of any condition, as AppStream asks.
LICENCES = {"packaging/*.metainfo.xml*": "CC0-1.0"}

HASH = ["CMakeLists.txt", "*.cmake", "*.sh", "*.py", "*.supp", "*.dict", "OUTCOMES", ".gitignore",
        "*.desktop", "*.desktop.in", "*.ini", ".ci/run", "debian/rules", "debian/control"]
SLASHES = ["*.cpp", "*.h", "*.rc", "*.rc.in"]
XML = ["*.xml", "*.xml.in", "*.svg"]
MARKDOWN = ["*.md"]
ROFF = ["*.1", "*.1.in"]


def matches(path, patterns):
    return any(fnmatch.fnmatch(path, p) or fnmatch.fnmatch(os.path.basename(path), p)
               for p in patterns)


def header(path):
    lines = [COPYRIGHT, LICENCE % next((l for p, l in LICENCES.items() if fnmatch.fnmatch(path, p)),
                                       "MIT")]
    if matches(path, HASH):
        return "".join("# %s\n" % l for l in lines) + "\n"
    if matches(path, SLASHES):
        return "".join("// %s\n" % l for l in lines) + "\n"
    if matches(path, XML):
        return "".join("<!-- %s -->\n" % l for l in lines)
    if matches(path, MARKDOWN):
        return "<!--\n" + "".join("%s\n" % l for l in lines) + "-->\n\n"
    if matches(path, ROFF):
        return "".join('.\\" %s\n' % l for l in lines)
    return None


def covered_by_dep5(root):
    patterns = []
    with open(os.path.join(root, ".reuse", "dep5")) as f:
        for line in f:
            if line.startswith("Files:"):
                patterns += line.split()[1:]
    return patterns


def main():
    root = subprocess.run(["git", "rev-parse", "--show-toplevel"], check=True,
                          stdout=subprocess.PIPE, text=True).stdout.strip()
    files = subprocess.run(["git", "ls-files", "-z"], cwd=root, check=True,
                           stdout=subprocess.PIPE, text=True).stdout.split("\0")
    dep5 = covered_by_dep5(root)
    unknown = []
    for path in filter(None, files):
        if (path in ("LICENSE",) or path.startswith(("LICENSES/", ".reuse/"))
                or any(fnmatch.fnmatch(path, p) for p in dep5)):
            continue
        full = os.path.join(root, path)
        text = open(full, encoding="utf-8").read()
        if SPDX + "License-Identifier:" in text:
            continue
        top = header(path)
        if top is None:
            unknown.append(path)
            continue
        first = re.match(r"(#!.*\n|<\?xml.*\?>\n)?", text).group(0)
        with open(full, "w", encoding="utf-8") as f:
            f.write(first + top + text[len(first):])
        print("header: %s" % path)
    if unknown:
        sys.exit("no comment syntax known for: %s (add one here or list them in .reuse/dep5)"
                 % " ".join(unknown))


if __name__ == "__main__":
    main()
