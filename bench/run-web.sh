#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The elipse developers
# SPDX-License-Identifier: MIT

# Benchmarks the browser release (dist/, after scripts/build-web.sh) against
# the floor of every Qt Widgets page, an empty window built with the same Qt
# for WebAssembly (bench/web/, in build-web-bench/):
#
#     bench/run-web.sh [pairs]      (default 7)
#
# Prints bench/web/bench.py's table (transfer size and time to the first
# paint in headless Chromium, ratio elipse / empty), then what Debian's
# binaryen (wasm-opt -Oz) would take off each module, gzipped.
set -euo pipefail
# shellcheck source=scripts/lib.sh
. "$(dirname "$0")/../scripts/lib.sh"
version=$(project_version)
zip_file=$root/dist/elipse-$version-web.zip
[[ -f $zip_file ]] || die 2 "no $zip_file: run scripts/build-web.sh first"
install_packages --only chromium python3 unzip brotli binaryen

build=$root/build-web-bench
web_configure "$build" -DELIPSE_BENCH=ON
cmake --build "$build" --target elipse-empty >/dev/null
work=$(mktemp -d /tmp/elipse-bench-web.XXXXXX)
on_exit rm -rf "$work"
unzip -q "$zip_file" -d "$work"
page=$work/elipse-$version-web
empty=$build/bench/web/empty

/usr/bin/python3 "$root/bench/web/bench.py" "$page" "$empty" --runs "${1:-7}"

echo
echo "wasm-opt -Oz (not shipped; gzip -9 sizes in bytes):"
for module in "$page/elipse.wasm" "$empty/elipse-empty.wasm"; do
    before=$(gzip -9 -n -c "$module" | wc -c)
    wasm-opt -Oz --enable-bulk-memory --enable-mutable-globals --enable-sign-ext --enable-nontrapping-float-to-int \
        "$module" -o "$work/optimised.wasm"
    after=$(gzip -9 -n -c "$work/optimised.wasm" | wc -c)
    awk -v name="$(basename "$module")" -v before="$before" -v after="$after" \
        'BEGIN { printf "  %-18s %9d -> %9d (%.1f %% less)\n", name, before, after, 100 * (before - after) / before }'
done
