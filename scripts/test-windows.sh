#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The elipse developers
# SPDX-License-Identifier: MIT

# Tests the Windows release under Wine, as a user would use it, after
# scripts/build-windows.sh:
#
#     scripts/test-windows.sh
#
# 1. unit: the in-process tests, built for Windows, run by CTest through Wine
#    (in build-windows/).
# 2. realwindow: the real-window scenarios on the pytest harness with the
#    platform "windows": elipse.exe under Wine on a private Xvfb, driven by
#    xdotool and judged from screenshots (in build-windows/).
# 3. release: the zip and the installer in dist/ (tests/windows): the
#    program's header, icon, version and folder; the zip's folder run from
#    elsewhere; the installer installed with msiexec, the installed program
#    run, and uninstalled.
# 4. reproducible: the release built again from a copy of the source without
#    its history, in another folder: the zip must have the same bytes.
#
# Wine runs in prefixes of its own, each a copy of a template made once with
# wineboot and kept in $ELIPSE_WINDOWS_CACHE (default
# /var/cache/elipse-windows). Every Wine process and X server a stage starts
# is ended with it. Prints a summary; the status is non-zero on any failure.
set -euo pipefail
# shellcheck source=scripts/lib.sh
. "$(dirname "$0")/lib.sh"
build=$root/build-windows
cache=${ELIPSE_WINDOWS_CACHE:-/var/cache/elipse-windows}
started=$SECONDS

[[ -f $build/CMakeCache.txt ]] || die 2 "no Windows build in $build: run scripts/build-windows.sh first"
windows_release

# --- what the tests need ---------------------------------------------------
packages=(
    # Wine: the loader (wine64) and its wine command
    wine wine64
    # the release test reads the program's header and resources
    python3-pefile
    # and compares the zip's folder with the installed one
    unzip
)
install_packages "${packages[@]}"

# The run's temporary files in a folder of its own, removed at its end:
# Wine's server makes a folder in the temporary folder at each start.
run=$(mktemp -d /tmp/elipse-test-windows.XXXXXX)
on_exit rm -rf "$run"
export TMPDIR=$run

wine_template "$cache"
export ELIPSE_WINE_TEMPLATE=$wine_template

stage_logs=$run

# 1. The in-process tests share one prefix and one Xvfb: the Windows-only
#    test starts the probe on Qt's windows platform, which under Wine is an
#    X client.
start_xvfb 1280x800x24
wine_prefix "$wine_template"
stage unit env DISPLAY="$xvfb_display" WINEPREFIX="$wine_prefix" \
    ctest --test-dir "$build" -L '^unit$' --output-on-failure --timeout 300 --parallel "$(nproc)"
end_wine "$wine_prefix"

# 2. Each scenario makes its own Xvfb and prefix (harness/session.py).
stage realwindow ctest --test-dir "$build" -L '^realwindow$' --output-on-failure --timeout 600

# 3. The release as downloaded.
stage release /usr/bin/python3 -B -m pytest -c "$root/tests/pytest.ini" --rootdir "$root/tests" \
    "$root/tests/windows" --zip "$windows_zip" --msi "$windows_msi" --artifacts "$build/tests/windows/artifacts"

# 4. The same release from the same source, elsewhere.
stage reproducible same_zip_elsewhere "$windows_zip" build-windows.sh "$run"

elapsed=$((SECONDS - started))
echo
echo "=== test-windows: summary ==="
stage_summary
printf 'elipse %s for Windows under %s: status %d after %dm%02ds\n' \
    "$version" "$(wine --version)" "$stage_status" $((elapsed / 60)) $((elapsed % 60))
exit "$stage_status"
