# SPDX-FileCopyrightText: 2026 The elipse developers
# SPDX-License-Identifier: MIT

"""The project's Markdown files (README.md, docs/, bench/README.md and any
other of the checkout) as GitHub shows them, without the network: every
relative link reaches a file or folder of the checkout, every #anchor a
heading of its target, every web address is well formed (none is fetched),
and every Markdown file can be reached from README.md by its links."""

import os
import re
import subprocess
from urllib.parse import unquote, urlsplit

import pytest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))

FENCE = re.compile(r"^ {0,3}(`{3,}|~{3,})")
HEADING = re.compile(r"^ {0,3}#{1,6}(?:\s+(.*?))?(?:\s+#+)?\s*$")
CODE_SPAN = re.compile(r"(`+)(?!`).*?(?<!`)\1(?!`)")
COMMENT = re.compile(r"<!--.*?-->", re.S)
# [text](target "title"), ![alt](target), and [label]: target lines.
INLINE = re.compile(r"!?\[(?:[^\[\]]|\[[^\]]*\])*\]\(\s*(<[^>]*>|[^\s)]*)(?:\s+(?:\"[^\"]*\"|'[^']*'))?\s*\)")
DEFINITION = re.compile(r"^ {0,3}\[[^\]]+\]:[ \t]*(<[^>]*>|\S+)", re.M)
SCHEME = re.compile(r"^[A-Za-z][A-Za-z0-9+.-]*:")


def checkout_files(root):
    """The checkout's files as git sees them, tracked or new: what is ignored
    (the build folders, dist/) is no place for a link to lead."""
    out = subprocess.run(["git", "-C", root, "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
                         check=True, stdout=subprocess.PIPE, text=True).stdout
    return {p for p in out.split("\0") if p and os.path.isfile(os.path.join(root, p))}


def rendered(text):
    """The text's lines as rendered, comments and fenced blocks blanked (so
    that line numbers stay)."""
    text = COMMENT.sub(lambda m: "\n" * m[0].count("\n"), text)
    lines, fence = [], None
    for line in text.splitlines():
        m = FENCE.match(line)
        if fence:
            if m and m[1][0] == fence[0] and len(m[1]) >= len(fence) and not line.strip(" `~"):
                fence = None
            line = ""
        elif m:
            fence, line = m[1], ""
        lines.append(line)
    return lines


def anchor(heading):
    """GitHub's anchor for a heading: its text as shown, lower case, without
    punctuation but hyphens and underscores, spaces made hyphens."""
    text = re.sub(r"!?\[((?:[^\[\]]|\[[^\]]*\])*)\]\([^)]*\)", r"\1", heading)
    text = re.sub(r"<[^>]+>|[`*]", "", text)
    return re.sub(r"[^\w\- ]", "", text.lower()).replace(" ", "-")


def anchors(path):
    """Every anchor of a Markdown file, a repeated one with -1, -2, ... as
    GitHub numbers them."""
    seen, found = {}, set()
    with open(path, encoding="utf-8") as f:
        for line in rendered(f.read()):
            m = HEADING.match(line)
            if m:
                base = anchor(m[1] or "")
                n = seen.get(base, 0)
                seen[base] = n + 1
                found.add(base if n == 0 else "%s-%d" % (base, n))
    return found


def links(path):
    """(line number, target) of every link and picture of a Markdown file;
    a link's text may run over lines."""
    with open(path, encoding="utf-8") as f:
        lines = [CODE_SPAN.sub("", line) for line in rendered(f.read())]
    text = "\n".join(lines)
    found = [(m.start(), m[1]) for m in INLINE.finditer(text)]
    found += [(m.start(), m[1]) for m in DEFINITION.finditer(text)]
    for start, target in sorted(found):
        yield text.count("\n", 0, start) + 1, target[1:-1] if target.startswith("<") else target


def resolve(root, files, source, target):
    """Where a link of the file `source` (relative to root) leads, as a path
    relative to root, and why not when it leads nowhere."""
    if SCHEME.match(target):
        parts = urlsplit(target)
        if parts.scheme in ("http", "https"):
            return None, None if parts.netloc and "." in parts.hostname else "not a web address"
        if parts.scheme == "mailto":
            return None, None if "@" in parts.path else "not a mail address"
        return None, "a scheme the checker does not know"
    path, _, fragment = target.partition("#")
    path = unquote(path)
    if not path:
        resolved = source
    else:
        base = "" if path.startswith("/") else os.path.dirname(source)
        resolved = os.path.normpath(os.path.join(base, path.lstrip("/")))
        if resolved.startswith(".."):
            return None, "outside the checkout"
        folder = resolved == "." or any(f.startswith(resolved + "/") for f in files)
        if resolved not in files and not folder:
            return None, "no such file or folder in the checkout"
    if fragment:
        if not resolved.endswith(".md") or resolved not in files:
            return None, "an anchor in a file that is no Markdown file"
        if unquote(fragment) not in anchors(os.path.join(root, resolved)):
            return None, "no heading with this anchor"
    return resolved, None


def broken(root, files):
    """Every link of the checkout's Markdown files that leads nowhere, as
    (file, line, target, why)."""
    return [(source, number, target, why)
            for source in sorted(f for f in files if f.endswith(".md"))
            for number, target in links(os.path.join(root, source))
            for why in [resolve(root, files, source, target)[1]] if why]


def reachable(root, files, start="README.md"):
    """The Markdown files that links lead to from `start`, and onwards."""
    seen, todo = {start}, [start]
    while todo:
        source = todo.pop()
        for _, target in links(os.path.join(root, source)):
            resolved, why = resolve(root, files, source, target)
            if not why and resolved and resolved.endswith(".md") and resolved not in seen:
                seen.add(resolved)
                todo.append(resolved)
    return seen


def test_every_link_leads_somewhere():
    files = checkout_files(ROOT)
    assert "README.md" in files
    problems = broken(ROOT, files)
    assert not problems, "\n".join("%s:%d: %s: %s" % p for p in problems)


def test_every_markdown_file_is_reachable_from_the_readme():
    files = checkout_files(ROOT)
    markdown = {f for f in files if f.endswith(".md")}
    assert {"README.md", "bench/README.md"} <= markdown
    unreached = markdown - reachable(ROOT, files)
    assert not unreached, sorted(unreached)


# The checker itself, on a small checkout: b.md's headings, a picture and a
# folder beside them. Each case is a.md's text and the targets that must be
# found broken.
B = """# Page b
## Quick start (Debian 12 or 13)
## `ELIPSE_TEST_LATENCY_MS` and [the clock](a.md)
## Notes
## Notes
```sh
# not a heading
```
"""


@pytest.mark.parametrize("text, expected", [
    ("[b](b.md) ![picture](pics/shot.png) [folder](pics/) [self](a.md)", []),
    ("[gone](c.md) and ![gone](pics/none.png)", ["c.md", "pics/none.png"]),
    ("[up](../b.md) [rooted](/b.md)", ["../b.md"]),
    ("[a](b.md#quick-start-debian-12-or-13) [b](b.md#elipse_test_latency_ms-and-the-clock)", []),
    ("[wrong](b.md#quick-start) [code line](b.md#not-a-heading)", ["b.md#quick-start", "b.md#not-a-heading"]),
    ("[twice](b.md#notes-1) [thrice](b.md#notes-2)", ["b.md#notes-2"]),
    ("## Here\n[same](#here) [same, wrong](#there)", ["#there"]),
    ("[no page](c.md#page-b) [not markdown](pics/shot.png#x)", ["c.md#page-b", "pics/shot.png#x"]),
    ("[label]: c.md\n[label2]: <b.md#page-b>", ["c.md"]),
    ("a link's text [over\ntwo lines](c.md)", ["c.md"]),
    ("`[code](c.md)`\n```\n[fenced](c.md)\n```\n<!-- [comment](c.md) -->", []),
    ("[`b`](b.md) [web](https://example.org/x#y) [mail](mailto:a@example.org)", []),
    ("[bad](https:/example.org) [host](http://localhost) [ftp](ftp://example.org/)",
     ["https:/example.org", "http://localhost", "ftp://example.org/"]),
])
def test_the_checker(tmp_path, text, expected):
    files = {"a.md": text, "b.md": B, "pics/shot.png": ""}
    for name, content in files.items():
        (tmp_path / name).parent.mkdir(exist_ok=True)
        (tmp_path / name).write_text(content)
    assert [target for _, _, target, _ in broken(str(tmp_path), set(files))] == expected
