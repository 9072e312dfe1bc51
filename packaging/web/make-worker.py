#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The elipse developers
# SPDX-License-Identifier: MIT

"""Writes the page's service worker, FOLDER/sw.js, from its template: the
files the page loads (the page, the program's script and module, the icons
and the manifest), each with its SHA-256 digest as a subresource integrity
value, and the release's name, its version and a digest of that list.

    make-worker.py TEMPLATE FOLDER VERSION

Run when the release's folder is installed, and again on a folder whose
files changed (the tests make a new release that way)."""

import base64
import hashlib
import json
import os
import sys

# What the page loads; the licences, the notices and the compressed copies
# of the files are the release's too, but no page asks for them.
PAGE_FILES = ("index.html", "manifest.webmanifest")
PAGE_KINDS = (".js", ".wasm")


def page_files(folder):
    names = []
    for top, _, files in os.walk(folder):
        for file in files:
            name = os.path.relpath(os.path.join(top, file), folder).replace(os.sep, "/")
            if (name in PAGE_FILES or (name.endswith(PAGE_KINDS) and "/" not in name and name != "sw.js")
                    or (name.startswith("icons/") and name.endswith(".png"))):
                names.append(name)
    return sorted(names)


def integrity(path):
    with open(path, "rb") as f:
        return "sha256-" + base64.b64encode(hashlib.sha256(f.read()).digest()).decode()


def main():
    template, folder, version = sys.argv[1:]
    files = [[name, integrity(os.path.join(folder, name))] for name in page_files(folder)]
    listed = json.dumps(files, indent=2)
    release = "%s-%s" % (version, hashlib.sha256(listed.encode()).hexdigest()[:16])
    with open(template) as f:
        text = f.read()
    text = text.replace("@RELEASE@", release).replace("@FILES@", listed)
    with open(os.path.join(folder, "sw.js"), "w") as f:
        f.write(text)


if __name__ == "__main__":
    main()
