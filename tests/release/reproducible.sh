#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The elipse developers
# SPDX-License-Identifier: MIT

# Builds the release package a second time, in another folder and minutes
# after the first, and requires the same bytes.
# Usage: reproducible.sh SOURCE_DIR FIRST_DIST_DIR SECOND_BUILD_DIR
set -euo pipefail
source_dir=$1 first=$2 second=$3
rm -rf "$second"
"$source_dir/scripts/package.sh" "$second/build" "$second/dist" >"$second.log" 2>&1 ||
    { cat "$second.log"; exit 1; }
status=0
for deb in "$first"/*.deb; do
    name=$(basename "$deb")
    a=$(sha256sum <"$deb" | cut -d' ' -f1)
    b=$(sha256sum <"$second/dist/$name" | cut -d' ' -f1)
    echo "$name: $a / $b"
    if [[ $a != "$b" ]]; then
        status=1
        # Which files differ, for the report.
        for run in first second; do
            mkdir -p "$second/unpacked/$run"
            src=$deb; [[ $run == second ]] && src=$second/dist/$name
            dpkg-deb -R "$src" "$second/unpacked/$run/$name"
        done
        diff -r "$second/unpacked/first/$name" "$second/unpacked/second/$name" || true
    fi
done
if ((status == 0)); then
    rm -rf "$second" "$second.log"
    echo "the second build gives the same packages"
else
    echo "the second build differs; both are kept in $second" >&2
fi
exit "$status"
