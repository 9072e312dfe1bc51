#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The elipse developers
# SPDX-License-Identifier: MIT

# Benchmarks the browser release (dist/, after scripts/build-web.sh) against
# the floor of every Qt Widgets page, an empty window built with the same Qt
# for WebAssembly (bench/web/, in build-web-bench/):
#
#     bench/run-web.sh [--link-steps] [pairs]      (default 7)
#
# Prints bench/web/bench.py's table (transfer size and time to the first
# paint in headless Chromium, ratio elipse / empty), then what Debian's
# binaryen (wasm-opt -Oz) would take off each module, gzipped. With
# --link-steps, both programs are linked again at -Os and at -Oz (emcc
# optimises the whole module for size then; Qt's objects stay as Qt was
# built), each in a build folder of its own, about five minutes a step, and
# the modules' gzipped sizes are printed against the shipped ones.
set -euo pipefail
link_steps=0
if [[ ${1:-} == --link-steps ]]; then
    link_steps=1
    shift
fi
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

gz() { gzip -9 -n -c "$1" | wc -c; }
shipped_elipse=$(gz "$page/elipse.wasm") shipped_empty=$(gz "$empty/elipse-empty.wasm")

# optimised MODULE SHIPPED_SIZE: what wasm-opt -Oz takes off the gzipped module.
optimised() {
    wasm-opt -Oz --enable-bulk-memory --enable-mutable-globals --enable-sign-ext --enable-nontrapping-float-to-int \
        "$1" -o "$work/optimised.wasm"
    awk -v name="$(basename "$1")" -v before="$2" -v after="$(gz "$work/optimised.wasm")" \
        'BEGIN { printf "  %-18s %9d -> %9d (%.1f %% less)\n", name, before, after, 100 * (before - after) / before }'
}
echo
echo "wasm-opt -Oz (not shipped; gzip -9 sizes in bytes):"
optimised "$page/elipse.wasm" "$shipped_elipse"
optimised "$empty/elipse-empty.wasm" "$shipped_empty"

((link_steps)) || exit 0
echo
echo "linked at -Os and -Oz (not shipped; gzip -9 sizes in bytes, ratio elipse / empty):"
for opt in Os Oz; do
    web_configure "$build-$opt" -DELIPSE_BENCH=ON "-DCMAKE_EXE_LINKER_FLAGS=-$opt"
    cmake --build "$build-$opt" --target elipse elipse-empty >/dev/null
    elipse=$(gz "$build-$opt/src/app/elipse.wasm") empty_size=$(gz "$build-$opt/bench/web/empty/elipse-empty.wasm")
    awk -v opt="-$opt" -v a="$elipse" -v b="$empty_size" -v sa="$shipped_elipse" -v sb="$shipped_empty" \
        'BEGIN { printf "  %-4s elipse %9d (%.1f %% less), empty %9d (%.1f %% less), ratio %.3f\n",
                 opt, a, 100 * (sa - a) / sa, b, 100 * (sb - b) / sb, a / b }'
done
