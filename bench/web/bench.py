# SPDX-FileCopyrightText: 2026 The elipse developers
# SPDX-License-Identifier: MIT

"""Pages of the browser build side by side (elipse's first): what a first
visit downloads, raw, gzipped and brotli-compressed; the time from opening
the page to the window's first paint in headless Chromium, by the page's own
clock (performance.now() from the navigation's start), the pages opened in
turn with a fresh profile each (nothing cached); and, with --lighthouse,
Lighthouse's mobile audit of each (tools/lighthouse/audit.py). The pages are
served as scripts/run-web.sh serves them: a file's compressed copy in its
place where the page has one.

    python3 bench/web/bench.py LABEL=FOLDER... [--runs N] [--lighthouse N]

Prints one table with each page's figures and the ratio of elipse's to the
second page's (the floor: an empty window built with the same Qt); the
time is the median of --runs visits (default 7).
"""

import argparse
import json
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
# The pages are served as the browser tests serve them.
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests"))
from harness import pageserver  # noqa: E402

CHROMIUM = ["chromium", "--headless=new", "--no-sandbox", "--disable-gpu", "--enable-unsafe-swiftshader",
            "--no-first-run", "--no-default-browser-check", "--disable-background-networking",
            "--disable-component-update", "--disable-sync", "--disable-quic", "--window-size=1280,800"]
AUDIT = os.path.join(HERE, "..", "..", "tools", "lighthouse", "audit.py")


class Site:
    """The pages under one server, each in a folder named for its place in
    the list; what they send and which files they ask for."""

    def __init__(self, folders):
        self.root = tempfile.mkdtemp(prefix="bench-site-")
        for i, folder in enumerate(folders):
            os.symlink(os.path.abspath(folder), os.path.join(self.root, str(i)))
        self.lock, self.parts, self.asked = threading.Lock(), [], set()
        site = self

        class Handler(pageserver._Handler):
            def send_head(self):
                if self.command in ("GET", "HEAD"):
                    with site.lock:
                        site.asked.add(self.path.split("?")[0])
                return super().send_head()

        self.server = pageserver.PageServer(self.root, self.add, handler=Handler)

    def add(self, body):
        with self.lock:
            self.parts.append(body.decode(errors="replace"))

    def clear(self):
        with self.lock:
            self.parts.clear()

    def lines(self):
        with self.lock:
            return "".join(self.parts).splitlines()

    def files(self, index):
        """The files of page `index` that its visits asked for and got (the
        floor's page asks for an icon it has not)."""
        prefix = "/%d/" % index
        with self.lock:
            asked = sorted(p[len(prefix):] for p in self.asked if p.startswith(prefix))
        paths = [os.path.join(self.root, str(index), name or "index.html") for name in asked]
        return [p for p in paths if os.path.isfile(p)]

    def close(self):
        self.server.close()
        shutil.rmtree(self.root)


def compressed(path, kind):
    """The file as it goes over the wire compressed: its own compressed copy
    where the release has one, else compressed as the release's are
    (scripts/build-web.sh: gzip's format by zopfli, brotli at its best)."""
    suffix = {"gzip": ".gz", "br": ".br"}[kind]
    if os.path.exists(path + suffix):
        return os.path.getsize(path + suffix)
    command = ["zopfli", "--gzip", "-c", path] if kind == "gzip" else ["brotli", "-c", "-q", "11", path]
    return len(subprocess.run(command, stdout=subprocess.PIPE, check=True).stdout)


def sizes(paths):
    return (sum(os.path.getsize(p) for p in paths), sum(compressed(p, "gzip") for p in paths),
            sum(compressed(p, "br") for p in paths))


def visit(site, index, timeout=120, linger=0):
    """Opens page `index` in a new headless Chromium; the first paint's time
    in ms. With `linger`, the browser stays that long after it, so that the
    page fetches what it fetches once it runs (its service worker)."""
    site.clear()
    profile = tempfile.mkdtemp(prefix="bench-profile-")
    url = site.server.url("%d/index.html?records" % index)
    # Its temporary files too in the profile's folder, which goes with it:
    # killed, it removes none of its own.
    proc = subprocess.Popen(CHROMIUM + ["--user-data-dir=" + profile, url], stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL, start_new_session=True, env=dict(os.environ, TMPDIR=profile))
    try:
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            frames = [line for line in site.lines() if line.startswith("elipse-record ") and " frame " in line]
            if frames:
                time.sleep(linger)
                return float(frames[0].split()[1])
            time.sleep(0.05)
        raise RuntimeError("page %d: no first paint after %d s" % (index, timeout))
    finally:
        os.killpg(proc.pid, signal.SIGKILL)
        proc.wait()
        shutil.rmtree(profile, ignore_errors=True)


def lighthouse(folder, runs):
    """Lighthouse's mobile performance figures of a page, the median of runs."""
    out = tempfile.mktemp(suffix=".json")
    subprocess.run([sys.executable, AUDIT, folder, "--categories", "performance", "--runs", str(runs),
                    "--json", out], check=True, stdout=sys.stderr)
    with open(out) as f:
        results = json.load(f)
    os.remove(out)
    def median(values):  # of the runs that gave the figure (Lighthouse may find no largest paint)
        values = [v for v in values if v is not None]
        return statistics.median(values) if values else None

    figures = {"score": median(r["categories"]["performance"] for r in results)}
    for key in {k for r in results for k in r["figures"]}:
        figures[key] = median(r["figures"].get(key) for r in results)
    return figures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("pages", nargs="+", metavar="LABEL=FOLDER")
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--lighthouse", type=int, default=0, metavar="N",
                        help="Lighthouse's mobile audit too, the median of N runs a page")
    args = parser.parse_args()
    labels, folders = zip(*(page.split("=", 1) for page in args.pages))

    site = Site(folders)
    times = [[] for _ in folders]
    try:
        for i in range(len(folders)):  # a first visit of each, as long as its page keeps fetching
            visit(site, i, linger=8)
        for run in range(args.runs):
            order = range(len(folders)) if run % 2 == 0 else reversed(range(len(folders)))
            for i in order:
                times[i].append(visit(site, i))
        transfer = [sizes(site.files(i)) for i in range(len(folders))]
        files = [[os.path.relpath(p, os.path.join(site.root, str(i))) for p in site.files(i)]
                 for i in range(len(folders))]
    finally:
        site.close()

    rows = [("transfer, raw (bytes)", [t[0] for t in transfer]),
            ("transfer, gzip (zopfli) (bytes)", [t[1] for t in transfer]),
            ("transfer, brotli -q 11 (bytes)", [t[2] for t in transfer]),
            ("first paint, median of %d (ms)" % args.runs, [statistics.median(t) for t in times])]
    if args.lighthouse:
        audits = [lighthouse(folder, args.lighthouse) for folder in folders]
        n = args.lighthouse
        rows += [("Lighthouse mobile score, median of %d" % n, [a["score"] for a in audits]),
                 ("  first contentful paint (ms)", [a.get("first-contentful-paint") for a in audits]),
                 ("  speed index (ms)", [a.get("speed-index") for a in audits]),
                 ("  total blocking time (ms)", [a.get("total-blocking-time") for a in audits]),
                 ("  total byte weight (bytes)", [a.get("total-byte-weight") for a in audits]),
                 ("  main-thread work (ms)", [a.get("mainthread-work-breakdown") for a in audits]),
                 ("  script evaluation (ms)", [a.get("script-evaluation") for a in audits]),
                 ("  longest task (ms)", [a.get("longest-task") for a in audits])]

    width = max(12, max(len(label) for label in labels))
    print("%-38s" % "" + "".join("%*s" % (width + 2, label) for label in labels) + "%10s" % "ratio")
    for name, values in rows:  # a figure that is missing shows as "-"
        cells = "".join("%*s" % (width + 2, "-") if v is None else ("%*.2f" if v < 10 else "%*.0f") % (width + 2, v)
                        for v in values)
        ratio = values[0] / values[1] if len(values) > 1 and values[0] is not None and values[1] else float("nan")
        print("%-38s%s%10.3f" % (name, cells, ratio))
    print("(ratio: %s / %s)" % (labels[0], labels[1] if len(labels) > 1 else labels[0]))
    for label, t, names in zip(labels, times, files):
        print("%s: first paint, every run (ms): %s; files: %s"
              % (label, " ".join("%.0f" % x for x in t), " ".join(names)))


if __name__ == "__main__":
    main()
