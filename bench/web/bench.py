# SPDX-FileCopyrightText: 2026 The elipse developers
# SPDX-License-Identifier: MIT

"""The page against the floor of every Qt Widgets page (an empty window built
with the same Qt for WebAssembly): what a browser downloads, raw, gzipped
and (where Debian's brotli is installed) brotli-compressed, and the time from
opening the page to the window's first paint in headless Chromium, by the
page's own clock (performance.now() from the navigation's start), the two
pages opened in turn with a fresh profile each (nothing cached).

    python3 bench/web/bench.py ELIPSE_FOLDER EMPTY_FOLDER [--runs N]

Prints one table with the ratio elipse / empty; --runs is the number of
pairs (default 7), the time is their median.
"""

import argparse
import gzip
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

# The pages are served as the browser tests serve them.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests"))
from harness.pageserver import PageServer

CHROMIUM = ["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--enable-unsafe-swiftshader",
            "--no-first-run", "--no-default-browser-check", "--disable-background-networking",
            "--disable-component-update", "--disable-sync", "--disable-quic", "--window-size=1280,800"]


def page_files(folder):
    """What the browser fetches: the page, the program's script and module,
    the icon."""
    names = [n for n in os.listdir(folder) if n == "index.html" or n.endswith((".js", ".wasm", ".ico"))]
    return [os.path.join(folder, n) for n in sorted(names)]


def sizes(folder):
    raw = gz = br = 0
    for path in page_files(folder):
        with open(path, "rb") as f:
            data = f.read()
        raw += len(data)
        gz += len(gzip.compress(data, 9, mtime=0))
        if shutil.which("brotli"):
            br += len(subprocess.run(["brotli", "-c", "-q", "11", path], stdout=subprocess.PIPE, check=True).stdout)
    return raw, gz, (br if shutil.which("brotli") else None)


class Received:
    """What the pages sent the server, as text."""

    def __init__(self):
        self.lock, self.parts = threading.Lock(), []

    def add(self, body):
        with self.lock:
            self.parts.append(body.decode(errors="replace"))

    def clear(self):
        with self.lock:
            self.parts.clear()

    def lines(self):
        with self.lock:
            return "".join(self.parts).splitlines()


def first_paint(server, received, which, timeout=120):
    """Opens the page in a new headless Chromium; the first paint's time in ms."""
    received.clear()
    profile = tempfile.mkdtemp(prefix="bench-profile-")
    url = server.url("%s/index.html?records" % which)
    proc = subprocess.Popen(CHROMIUM + ["--user-data-dir=" + profile, url], stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL, start_new_session=True)
    try:
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            lines = received.lines()
            frames = [line for line in lines if line.startswith("elipse-record ") and " frame " in line]
            if frames:
                return float(frames[0].split()[1])
            time.sleep(0.05)
        raise RuntimeError("%s: no first paint after %d s" % (which, timeout))
    finally:
        os.killpg(proc.pid, signal.SIGKILL)
        proc.wait()
        shutil.rmtree(profile, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("elipse")
    parser.add_argument("empty")
    parser.add_argument("--runs", type=int, default=7)
    args = parser.parse_args()

    site = tempfile.mkdtemp(prefix="bench-site-")
    os.symlink(os.path.abspath(args.elipse), os.path.join(site, "elipse"))
    os.symlink(os.path.abspath(args.empty), os.path.join(site, "empty"))
    received = Received()
    server = PageServer(site, received.add)

    times = {"elipse": [], "empty": []}
    for i in range(args.runs):
        for which in (("elipse", "empty") if i % 2 == 0 else ("empty", "elipse")):
            times[which].append(first_paint(server, received, which))
    server.close()
    shutil.rmtree(site)

    rows = []
    for label, a, b in zip(("transfer, raw (bytes)", "transfer, gzip -9 (bytes)", "transfer, brotli -q 11 (bytes)"),
                           sizes(args.elipse), sizes(args.empty)):
        if a is not None:
            rows.append((label, a, b))
    rows.append(("first paint, median of %d (ms)" % args.runs, statistics.median(times["elipse"]),
                 statistics.median(times["empty"])))
    print("%-34s %12s %12s %8s" % ("", "elipse", "empty", "ratio"))
    for label, a, b in rows:
        print("%-34s %12.0f %12.0f %8.3f" % (label, a, b, a / b))
    print("first paint, every run (ms): elipse %s; empty %s"
          % (" ".join("%.0f" % t for t in times["elipse"]), " ".join("%.0f" % t for t in times["empty"])))


if __name__ == "__main__":
    main()
