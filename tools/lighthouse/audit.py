#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The elipse developers
# SPDX-License-Identifier: MIT

"""Lighthouse's mobile audit (the version in package.json, installed from its
lock file with npm ci, once, into $ELIPSE_WEB_CACHE/lighthouse/, default
/var/cache/elipse-web) of a page folder, served on
127.0.0.1 with its compressed copies in their place (tests/harness/
pageserver.py), in Debian's Chromium: a simulated slow 4G network and a
processor four times slower, as Lighthouse's mobile profile has them.

    audit.py FOLDER [--categories performance,accessibility,best-practices]
                    [--runs N] [--json FILE]

Prints, per run, each category's score and the performance figures
(first contentful paint, speed index, total blocking time, total byte
weight, and the main thread's work: all of it, its script evaluation, its
longest task); and every audit of accessibility and best practices that
does not pass, with Lighthouse's title for it. A figure Lighthouse could not
give is left out: on a page that draws only into a canvas it may find no
largest contentful paint, and then gives no performance score, speed index
or total blocking time for that run. With --check, the status is 1 when
accessibility or best practices find anything to fault."""

import argparse
import hashlib
import json
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests"))
from harness.pageserver import PageServer  # noqa: E402

CHROME_FLAGS = ["--headless=new", "--no-sandbox", "--disable-gpu", "--enable-unsafe-swiftshader",
                "--no-first-run", "--no-default-browser-check", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", "--disable-quic"]
FIGURES = [("first-contentful-paint", "FCP", "ms"), ("speed-index", "SI", "ms"),
           ("total-blocking-time", "TBT", "ms"), ("total-byte-weight", "bytes", "B"),
           ("mainthread-work-breakdown", "main thread", "ms"), ("script-evaluation", "script", "ms"),
           ("longest-task", "longest task", "ms")]
JUDGED = ("accessibility", "best-practices")


def lighthouse():
    """The pinned Lighthouse, installed from the lock file the first time,
    in a folder named for the lock file's digest."""
    files = ("package.json", "package-lock.json", ".npmrc")
    digest = hashlib.sha256()
    for name in files:
        with open(os.path.join(HERE, name), "rb") as f:
            digest.update(f.read())
    folder = os.path.join(os.environ.get("ELIPSE_WEB_CACHE", "/var/cache/elipse-web"), "lighthouse",
                          digest.hexdigest()[:12])
    program = os.path.join(folder, "node_modules", ".bin", "lighthouse")
    if not os.path.exists(program):
        os.makedirs(folder, exist_ok=True)
        for name in files:
            shutil.copy(os.path.join(HERE, name), folder)
        subprocess.run(["npm", "ci", "--ignore-scripts", "--no-audit", "--no-fund"], cwd=folder, check=True,
                       stdout=sys.stderr)
    return program


def audit(program, url, categories, work):
    report = os.path.join(work, "report.json")
    profile = tempfile.mkdtemp(prefix="lighthouse-profile-", dir=work)
    env = dict(os.environ, CHROME_PATH=shutil.which("chromium") or "/usr/bin/chromium", TMPDIR=work)
    subprocess.run([program, url, "--quiet", "--output=json", "--output-path=" + report,
                    "--only-categories=" + categories,
                    "--chrome-flags=" + " ".join(CHROME_FLAGS + ["--user-data-dir=" + profile])],
                   env=env, check=True, stdout=sys.stderr)
    with open(report) as f:
        return json.load(f)


def main_thread(audits):
    """The main thread's script evaluation and its longest task (ms), from
    the audits that break its work down: None where they are missing."""
    items = (audits.get("mainthread-work-breakdown", {}).get("details") or {}).get("items", [])
    script = sum(i["duration"] for i in items if i.get("group") == "scriptEvaluation") if items else None
    tasks = (audits.get("long-tasks", {}).get("details") or {}).get("items", [])
    longest = max((t["duration"] for t in tasks), default=None)
    return {"script-evaluation": script, "longest-task": longest}


def summary(result):
    categories = {name: c["score"] for name, c in result["categories"].items()}
    figures = {key: result["audits"][key].get("numericValue") for key, _, _ in FIGURES
               if key in result["audits"]}
    figures.update(main_thread(result["audits"]))
    faults = []
    for name in JUDGED:
        if name not in result["categories"]:
            continue
        for ref in result["categories"][name]["auditRefs"]:
            a = result["audits"][ref["id"]]
            if a["scoreDisplayMode"] in ("binary", "numeric") and a["score"] is not None and a["score"] < 1:
                faults.append((name, ref["id"], a["title"]))
    return {"categories": categories, "figures": figures, "faults": faults}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("folder")
    parser.add_argument("--categories", default="performance,accessibility,best-practices")
    parser.add_argument("--runs", type=int, default=1)
    parser.add_argument("--json", help="write every run's summary here")
    parser.add_argument("--check", action="store_true", help="fail when accessibility or best practices fault")
    args = parser.parse_args()

    program = lighthouse()
    work = tempfile.mkdtemp(prefix="elipse-lighthouse-")
    server = PageServer(args.folder, lambda body: None)
    runs = []
    try:
        for _ in range(args.runs):
            runs.append(summary(audit(program, server.url("index.html"), args.categories, work)))
    finally:
        server.close()
        shutil.rmtree(work, ignore_errors=True)
    for i, run in enumerate(runs, 1):
        scores = " ".join("%s %s" % (name, "-" if score is None else "%.2f" % score)
                          for name, score in run["categories"].items())
        figures = " ".join("%s %.0f %s" % (label, run["figures"][key], unit) for key, label, unit in FIGURES
                           if run["figures"].get(key) is not None)
        print("run %d: %s; %s" % (i, scores, figures))
        for category, audit_id, title in run["faults"]:
            print("  %s: %s (%s)" % (category, title, audit_id))
    if args.json:
        with open(args.json, "w") as f:
            json.dump(runs, f, indent=2)
    if args.check and any(run["faults"] for run in runs):
        sys.exit(1)


if __name__ == "__main__":
    main()
