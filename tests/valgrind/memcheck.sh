#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The elipse developers
# SPDX-License-Identifier: MIT

# Runs the program under valgrind's memcheck on a private Xvfb display:
# start, click the button, SIGTERM. Fails when the program does not end with
# status 0, or when valgrind reports a definite leak or an error whose stack
# passes through the project's own code (src/components, src/app).
# Usage: memcheck.sh PROGRAM SUPPRESSIONS WORKDIR
set -euo pipefail
# shellcheck source=scripts/lib.sh
. "$(dirname "$0")/../../scripts/lib.sh"
program=$1 suppressions=$2 work=$3
mkdir -p "$work"
log=$work/memcheck.log
rm -f "$log"

fail() { die 1 "$*"; }

start_xvfb 1280x1024x24 "$work/xvfb.log"
app_pid=
kill_app() { [[ -z $app_pid ]] || kill -KILL "$app_pid" 2>/dev/null || true; }
on_exit kill_app
# No session bus: Qt would otherwise try to start one.
export DISPLAY=$xvfb_display XDG_RUNTIME_DIR=$work/runtime DBUS_SESSION_BUS_ADDRESS=unix:path=$work/no-bus
mkdir -p -m 700 "$XDG_RUNTIME_DIR"

valgrind --tool=memcheck --leak-check=full --show-leak-kinds=definite \
    --errors-for-leak-kinds=definite --num-callers=40 --fullpath-after= \
    --suppressions="$suppressions" --log-file="$log" "$program" &
app_pid=$!

window=$(timeout 120 xdotool search --sync --onlyvisible --name '^Form1$' | head -n 1) \
    || fail "the window did not appear"
# The second status panel (client 350..399 x 205..219) shows where the last
# circle went: it changes only when a click made the form draw.
panel() { import -window "$window" -crop 50x15+350+205 +repage rgb:- 2>/dev/null | md5sum; }
painted() { [[ $(import -window "$window" -format %k info: 2>/dev/null) -gt 1 ]]; }
await() { for _ in $(seq 600); do "$@" && return 0; sleep 0.1; done; return 1; }
await painted || fail "the window was never painted"
before=$(panel)
# The button covers client 24..99 x 8..33; the window's client area sits at
# 240,124 on a screen without a window manager.
xdotool mousemove --sync 300 144 click 1
changed() { [[ $(panel) != "$before" ]]; }
await changed || fail "the click drew nothing"
kill -TERM "$app_pid"
status=0
wait "$app_pid" || status=$?
app_pid=
[[ $status -eq 0 ]] || fail "the program ended with status $status (window $window); see $log"
grep -q 'ERROR SUMMARY' "$log" || fail "valgrind wrote no summary; see $log"

# Each report is a block of lines between blank "==PID== " lines; it is
# ours when one of its stack frames is in the project's sources or binary.
ours=$(awk '
    function flush() { if (mine) { printf "%s", block; n++ } block = ""; mine = 0 }
    /^==[0-9]+== *$/ { flush(); next }
    { block = block $0 "\n" }
    /(at|by) 0x[0-9A-Fa-f]+: .*\/src\/(components|app)\// { mine = 1 }
    END { flush(); exit n > 0 }' "$log") || {
    printf '%s\n' "$ours" >&2
    fail "reports from the project's code (full log: $log)"
}
grep -E 'ERROR SUMMARY|definitely lost' "$log"
