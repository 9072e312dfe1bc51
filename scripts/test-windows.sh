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
#
# Wine runs in prefixes of its own, each a copy of a template made once with
# wineboot and kept in $ELIPSE_WINDOWS_CACHE (default
# /var/cache/elipse-windows). Every Wine process and X server a stage starts
# is ended with it. Prints a summary; the status is non-zero on any failure.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-windows
cache=${ELIPSE_WINDOWS_CACHE:-/var/cache/elipse-windows}
log() { printf 'test-windows: %s\n' "$*" >&2; }
started=$SECONDS

if [[ ! -f $build/CMakeCache.txt ]]; then
    log "no Windows build in $build: run scripts/build-windows.sh first"
    exit 2
fi
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
zip_file=$root/dist/elipse-$version-windows-x64.zip
msi_file=$root/dist/elipse-$version-x64.msi

# --- what the tests need ---------------------------------------------------
packages=(
    # Wine: the loader (wine64) and its wine command
    wine wine64
    # the release test reads the program's header and resources
    python3-pefile
    # and compares the zip's folder with the installed one
    unzip
)
"$root/scripts/setup.sh" "${packages[@]}"

# No debugging channels (they also carry Debian's hint about a missing
# 32-bit Wine), no offer to install Mono or Gecko into a new prefix, and no
# launcher entries for this machine's desktop from what is installed.
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

# --- the Wine prefix template, made once -----------------------------------
template=$cache/wine/prefix-$(wine --version | tr -cs 'A-Za-z0-9.' '-' | sed 's/-*$//')
if [[ ! -f $template/.complete ]]; then
    log "making the Wine prefix template once: $template"
    rm -rf "$template"
    mkdir -p "$template"
    WINEPREFIX=$template wine wineboot --init
    WINEPREFIX=$template wineserver --wait
    touch "$template/.complete"
fi
export ELIPSE_WINE_TEMPLATE=$template

run=$(mktemp -d /tmp/elipse-test-windows.XXXXXX)
# Prefixes are made beside the template, where the hard links work.
prefix_dir=$(mktemp -d "$cache/wine/run-XXXXXX")
prefix=$prefix_dir/prefix
xvfb_pid=
cleanup() {
    [[ -d $prefix ]] && WINEPREFIX=$prefix wineserver --kill 2>/dev/null || true
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null || true
    rm -rf "$run" "$prefix_dir"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

results=()
status=0
stage() { # stage NAME command...: runs one stage and notes its result
    local name=$1 rc=0 line
    shift
    log "stage $name"
    "$@" 2>&1 | tee "$run/$name.log" || rc=${PIPESTATUS[0]}
    line=$(grep -E '^[0-9]+% tests passed|^=+ .* in [0-9.]+s' "$run/$name.log" | tail -1 || true)
    results+=("$(printf '%-11s %-7s %s' "$name" "$( ((rc == 0)) && echo passed || echo FAILED)" "$line")")
    ((rc == 0)) || status=1
}

# 1. The in-process tests share one prefix and one Xvfb: the Windows-only
#    test starts the probe on Qt's windows platform, which under Wine is an
#    X client.
cp -al "$template" "$prefix"
# What Wine writes is the registry: each copy gets its own.
for reg in "$template"/*.reg; do cp --remove-destination "$reg" "$prefix/"; done
exec {xvfb_out}< <(Xvfb -displayfd 1 -screen 0 1280x800x24 -nolisten tcp -noreset 2>/dev/null & echo "$!")
read -r xvfb_pid <&"$xvfb_out"
read -r display <&"$xvfb_out"
stage unit env DISPLAY=":$display" WINEPREFIX="$prefix" \
    ctest --test-dir "$build" -L '^unit$' --output-on-failure --timeout 300 --parallel "$(nproc)"
WINEPREFIX=$prefix wineserver --kill 2>/dev/null || true

# 2. Each scenario makes its own Xvfb and prefix (harness/session.py).
stage realwindow ctest --test-dir "$build" -L '^realwindow$' --output-on-failure --timeout 600

# 3. The release as downloaded.
stage release /usr/bin/python3 -B -m pytest -c "$root/tests/pytest.ini" --rootdir "$root/tests" \
    "$root/tests/windows" --zip "$zip_file" --msi "$msi_file" --artifacts "$build/tests/windows/artifacts"

elapsed=$((SECONDS - started))
echo
echo "=== test-windows: summary ==="
printf '%s\n' "${results[@]}"
printf 'elipse %s for Windows under %s: status %d after %dm%02ds\n' \
    "$version" "$(wine --version)" "$status" $((elapsed / 60)) $((elapsed % 60))
exit "$status"
