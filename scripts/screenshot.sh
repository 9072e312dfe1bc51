#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The elipse developers
# SPDX-License-Identifier: MIT

# Makes README.md's picture, docs/screenshot.png: builds elipse (build/) and
# runs the X11 start-up scenario, which saves the window after its
# 10-circle click there. The file is rewritten only when the picture changed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
/usr/bin/python3 -B -m pytest -c "$root/tests/pytest.ini" --rootdir "$root/tests" \
    "$root/tests/realwindow/test_scenarios.py::test_startup_click[x11]" \
    --app "$root/build/src/app/elipse" --screenshot "$root/docs/screenshot.png" \
    --artifacts "$root/build/tests/realwindow/artifacts"
