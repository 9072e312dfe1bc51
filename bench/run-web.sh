#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The elipse developers
# SPDX-License-Identifier: MIT

# Benchmarks the browser release (dist/, after scripts/build-web.sh) against
# the floor of every Qt Widgets page, an empty window (bench/web/), built in
# the build root twice (bench/web/build-floors.sh): with the same Qt for
# WebAssembly as elipse (cut to what elipse uses), and with Qt as it builds
# for the web by default (what a Qt developer starts from;
# scripts/build-qt-web.sh --default builds it once):
#
#     bench/run-web.sh [--compare ZIP] [--lighthouse N] [pairs]
#
# Prints bench/web/bench.py's table: what a first visit downloads (raw,
# gzip, brotli), the time to the first paint in headless Chromium (the
# median of `pairs` visits, default 7) and, with --lighthouse, Lighthouse's
# mobile audit (tools/lighthouse/, the median of N runs). The last column
# but --compare's is elipse with the screen reader's support on from its
# start. --compare adds another release's zip (an earlier one, say) as a
# column.
set -euo pipefail
compare= lighthouse=0
while (($#)); do
    case $1 in
        --compare) compare=$2 && shift 2 ;;
        --lighthouse) lighthouse=$2 && shift 2 ;;
        *) break ;;
    esac
done
# shellcheck source=scripts/lib.sh
. "$(dirname "$0")/../scripts/lib.sh"
version=$(project_version)
zip_file=$root/dist/elipse-$version-web.zip
[[ -f $zip_file ]] || die 2 "no $zip_file: run scripts/build-web.sh first"
install_packages --only chromium python3 unzip brotli zopfli
((lighthouse == 0)) || command -v npm >/dev/null || install_packages --only npm

# The floors: the empty window with elipse's Qt, and with Qt's defaults,
# built as the release is.
"$root/bench/web/build-floors.sh"

work=$(mktemp -d /tmp/elipse-bench-web.XXXXXX)
on_exit rm -rf "$work"
unzip -q "$zip_file" -d "$work/elipse"
# The same page with the screen reader's support on from its start
# (bench/web/reader-on.js before the page's own script).
cp -a "$work/elipse/elipse-$version-web" "$work/reader-on"
rm -f "$work/reader-on/index.html.gz" "$work/reader-on/index.html.br"
cp "$root/bench/web/reader-on.js" "$work/reader-on/"
sed -i '0,/<script>/s//<script src="reader-on.js"><\/script>\n<script>/' "$work/reader-on/index.html"
pages=("elipse=$work/elipse/elipse-$version-web"
    "empty=$root/build-web-bench/bench/web/empty"
    "empty, Qt's defaults=$root/build-web-bench-default/bench/web/empty"
    "elipse, reader on=$work/reader-on")
if [[ -n $compare ]]; then
    unzip -q "$compare" -d "$work/compare"
    pages+=("$(basename "$compare" .zip)=$(find "$work/compare" -mindepth 1 -maxdepth 1 -type d)")
fi
/usr/bin/python3 "$root/bench/web/bench.py" "${pages[@]}" --runs "${1:-7}" --lighthouse "$lighthouse"
