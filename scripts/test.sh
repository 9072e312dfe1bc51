#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The elipse developers
# SPDX-License-Identifier: MIT

# Installs what is missing, builds elipse and runs every test: first the
# sanitizer build with the layout fuzzer (scripts/sanitize.sh, build-asan/),
# then the main build, whose CTest summary ends the output.
set -euo pipefail
# shellcheck source=scripts/lib.sh
. "$(dirname "$0")/lib.sh"
install_packages
sanitize_status=0
"$root/scripts/sanitize.sh" || sanitize_status=$?
if ((sanitize_status != 0)); then
    log "the sanitizer stage FAILED (status $sanitize_status, see above); the main tests follow"
fi
"$root/scripts/build.sh"
cd "$root/build"
# The fuzzer exists only in the clang build above.
# In parallel: the package builds keep the cores busy while the real-window
# tests mostly wait for the program; tests measured against the clock run
# alone (RUN_SERIAL).
ctest --output-on-failure --timeout 600 --parallel "$(nproc)" --label-exclude '^fuzz$'
exit "$sanitize_status"
