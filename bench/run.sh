#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The elipse developers
# SPDX-License-Identifier: MIT

# Benchmarks elipse against reference programs written directly against Qt
# Widgets: configures build-bench/ in Release with -DELIPSE_BENCH=ON, builds,
# starts a private Xvfb, runs everything and prints one table, then a profile
# of start-up (callgrind).
#   bench/run.sh [pairs] [idle seconds]     (defaults: 31 pairs, 10 s)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DELIPSE_BENCH=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target elipse elipse-reference elipse-reference-noicon elipse-reference-empty elipse-probe bench-inproc bench-launch >/dev/null

work=$(mktemp -d)
xvfb_pid=
cleanup() {
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
if command -v Xvfb >/dev/null; then
    # -displayfd: Xvfb picks a free display and writes its number once ready.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    for _ in $(seq 200); do
        [[ -s $work/display ]] && break
        sleep 0.05
    done
    if [[ -s $work/display ]]; then
        export DISPLAY=":$(head -n1 "$work/display")"
    else
        echo "bench: Xvfb did not start; xcb figures skipped" >&2
        unset DISPLAY
    fi
else
    echo "bench: no Xvfb; xcb figures skipped" >&2
    unset DISPLAY
fi

"$build/bench/bench-launch" "$@"
if command -v valgrind >/dev/null; then
    platforms=offscreen
    [[ -n ${DISPLAY:-} ]] && platforms="offscreen xcb"
    python3 "$root/bench/profile.py" "$build" $platforms
else
    echo "bench: no valgrind; start-up profile skipped" >&2
fi
