#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The elipse developers
# SPDX-License-Identifier: MIT

# Builds elipse with clang under AddressSanitizer and UndefinedBehaviorSanitizer
# into build-asan/ (or the folder given), together with the layout fuzzer, and
# runs its tests: all but the real-window suites (they drive the program from
# outside and are slow), the fuzzer for 60 s (label fuzz) and the event storm
# (label storm, short in this build).
# Any sanitizer report fails the test it comes from.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build-asan"}

# -O1 with line tables only: reports keep their file:line, the build is
# quicker than with full debug information.
CC=clang CXX=clang++ "$root/scripts/build.sh" "$build" \
    -DCMAKE_CXX_COMPILER=clang++ "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only" \
    -DELIPSE_SANITIZE=ON -DELIPSE_FUZZ=ON

# halt_on_error: the first report ends the process with a failure.
# fast_unwind_on_malloc=0: whole allocation stacks through Qt's libraries,
# which have no frame pointers, so that suppressions can name Qt's frames.
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:fast_unwind_on_malloc=0
# Leaks that Qt and the system libraries make themselves are listed, with
# their reasons, in the suppression file; ours never are.
export LSAN_OPTIONS=suppressions=$root/tests/sanitize/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:report_error_type=1

cd "$build"
ctest --output-on-failure --timeout 600 --parallel "$(nproc)" --label-exclude '^realwindow$'
