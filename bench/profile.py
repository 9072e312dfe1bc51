#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The elipse developers
# SPDX-License-Identifier: MIT

"""Where start-up goes: each program once under callgrind, stopped by the
probe right after its first paint (the probe's "quit" mode), on each
platform given. Prints instructions by library (self cost of each object
file) and by phase (the inclusive cost of each call main makes, and what
happens outside main: loading, dynamic linking, exit).

    bench/profile.py BUILD_DIR PLATFORM...

Instruction counts are repeatable on a loaded machine where times are not.
"""
import collections
import os
import re
import subprocess
import sys
import tempfile

PROGRAMS = [("elipse", "src/app/elipse"),
            ("port+icon", "bench/elipse-reference"),
            ("port", "bench/elipse-reference-noicon"),
            ("empty", "bench/elipse-reference-empty")]

# Inclusive costs worth naming, wherever they are called from.
WATCHED = [("reading the icon", ("QIcon::QIcon(QString const&)", "LoadIcon(QString const&)")),
           ("handing the icon to X11", ("QXcbWindow::setWindowIcon(QIcon const&)",))]

NAMED = re.compile(r"^(ob|fl|fi|fe|fn|cob|cfi|cfl|cfn)=(?:\((\d+)\))?\s*(.*)$")


def parse(path):
    """Self cost by object file, main's calls by callee (plus the calls of
    WATCHED functions, under their labels), and the total."""
    names = collections.defaultdict(dict)  # kind -> id -> name
    by_object = collections.Counter()
    main_calls = collections.Counter()
    watched = {f: label for label, functions in WATCHED for f in functions}
    total = 0
    ob = fn = cfn = ""
    after_calls = False
    with open(path, errors="replace") as profile:
        for line in profile:
            match = NAMED.match(line)
            if match:
                kind, ident, name = match.groups()
                kind = {"cfl": "fl", "cfi": "fl", "fi": "fl", "fe": "fl", "cob": "ob", "cfn": "fn"}.get(kind, kind)
                if ident and name:
                    names[kind][ident] = name
                resolved = names[kind].get(ident, name) if ident else name
                if match.group(1) == "ob":
                    ob = resolved
                elif match.group(1) == "fn":
                    fn = resolved
                elif match.group(1) == "cfn":
                    cfn = resolved
                continue
            if line.startswith("calls="):
                after_calls = True
                continue
            if line[:1] in "0123456789+-*":
                fields = line.split()
                cost = int(fields[1]) if len(fields) > 1 else 0
                if after_calls:
                    if fn == "main":
                        main_calls[cfn] += cost
                    if cfn in watched and fn not in watched:
                        main_calls[watched[cfn]] += cost
                    after_calls = False
                else:
                    by_object[ob] += cost
                    total += cost
    return by_object, main_calls, total


def short_object(path):
    name = os.path.basename(path) or "?"
    return re.sub(r"\.so[.\d]*$", "", name)


def short_function(name):
    name = re.sub(r"\(.*$", "", name)
    return name[:60]


def profile(build, platform, work):
    env = dict(os.environ)
    env.update({"QT_QPA_PLATFORM": platform,
                "LD_PRELOAD": os.path.join(build, "bench/libelipse-probe.so"),
                "BENCH_PROBE_MODE": "quit",
                "XDG_RUNTIME_DIR": work})
    results = {}
    for label, program in PROGRAMS:
        out = os.path.join(work, "%s-%s.callgrind" % (label, platform))
        read, write = os.pipe()
        env["BENCH_PROBE_FD"] = str(write)
        subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out,
                        os.path.join(build, program)],
                       env=env, pass_fds=(write,), stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True, timeout=300)
        os.close(write)
        painted = b"\nP " in b"\n" + os.read(read, 65536)
        os.close(read)
        if not painted:
            raise SystemExit("profile: %s on %s never painted" % (label, platform))
        results[label] = parse(out)
    return results


def report(platform, results):
    labels = [label for label, _ in PROGRAMS]
    print("\nstart-up profile on %s: million instructions to the first paint and exit (callgrind)" % platform)
    print("%-44s" % "total" + "".join("%12.1f" % (results[l][2] / 1e6) for l in labels)
          + "   " + "  ".join("%-10s" % l for l in labels))
    print("\n  by library (self cost)")
    merged = {l: collections.Counter() for l in labels}
    for label in labels:
        for ob, cost in results[label][0].items():
            merged[label][short_object(ob)] += cost
    rows = sorted({o for l in labels for o in merged[l]}, key=lambda o: -merged["elipse"][o] - merged["port"][o])
    other = {l: 0 for l in labels}
    for o in rows:
        if max(merged[l][o] for l in labels) < 0.3e6:
            for l in labels:
                other[l] += merged[l][o]
            continue
        print("  %-42s" % o + "".join("%12.2f" % (merged[l][o] / 1e6) for l in labels))
    print("  %-42s" % "(the rest)" + "".join("%12.2f" % (other[l] / 1e6) for l in labels))
    print("\n  by phase (each call main makes, inclusive; outside main: loading, linking, exit)")
    print("  (%s: inclusive, wherever called; already part of the phases)"
          % ", ".join(label for label, _ in WATCHED))
    for label in labels:
        _, calls, total = results[label]
        calls = collections.Counter(calls)
        special = [(name, calls.pop(name, 0)) for name, _ in WATCHED]
        inside = sum(calls.values())
        parts = [("outside main", total - inside)]
        parts += sorted(((short_function(f), c) for f, c in calls.items()), key=lambda p: -p[1])
        shown = [p for p in parts if p[1] >= 0.1e6]
        rest = sum(p[1] for p in parts if p[1] < 0.1e6)
        text = ", ".join("%s %.2f" % (n, c / 1e6) for n, c in shown)
        if rest:
            text += ", the rest %.2f" % (rest / 1e6)
        print("  %-10s %s" % (label, text))
        print("  %-10s %s" % ("", "; ".join("%s %.2f" % (n, c / 1e6) for n, c in special)))


def main():
    build = sys.argv[1]
    with tempfile.TemporaryDirectory(prefix="elipse-profile-") as work:
        os.chmod(work, 0o700)
        for platform in sys.argv[2:]:
            report(platform, profile(build, platform, work))


if __name__ == "__main__":
    main()
