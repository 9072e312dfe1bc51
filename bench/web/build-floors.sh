#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The elipse developers
# SPDX-License-Identifier: MIT

# Builds the browser benchmark's floors (bench/web/), in the build root as the
# release is (scripts/build-root.sh, which this script runs itself in): the
# empty window with elipse's Qt for WebAssembly, in build-web-bench/, and
# with Qt as it builds for the web by default, in build-web-bench-default/.
# bench/run-web.sh runs it.
set -euo pipefail
# shellcheck source=scripts/lib.sh
. "$(dirname "$0")/../../scripts/lib.sh"
in_build_root "$@"

floor() { # floor BUILD [--default]
    web_configure "$@" -DELIPSE_BENCH=ON
    cmake --build "$1" --target elipse-empty-page --parallel "$(compile_jobs 1024)" >/dev/null
}
floor "$root/build-web-bench"
floor "$root/build-web-bench-default" --default
