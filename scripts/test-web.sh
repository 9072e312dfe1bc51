#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The elipse developers
# SPDX-License-Identifier: MIT

# Tests the browser release as a user would use it, after scripts/build-web.sh:
#
#     scripts/test-web.sh [BROWSER...]      # chromium firefox epiphany phones screen-reader (the default)
#
# The real-window scenarios, and the window at a zoom of 2 (tests/hidpi),
# with the platform "web" (tests/harness/web.py):
# dist/elipse-VERSION-web.zip unpacked and served on 127.0.0.1, opened in
# the browser on a private Xvfb (full-screen, but for GNOME Web, which has no
# kiosk mode), driven by xdotool, judged from screenshots and from the
# program's own records with the page's clock. GNOME Web keeps Ctrl+Q for
# itself, so there the quitting scenario has nothing to try. Each
# browser runs them twice: as fast as screenshots come, and with every
# screenshot 250 ms late, as on a slow machine. The exception report's
# scenario runs the unit tests' report probe, which the browser build makes a
# page of its own (tests/web). "phones" is the page in Chromium's phone
# emulation (tests/phone); "screen-reader" the page as a screen reader meets
# it, Chromium's accessibility tree on a desktop window and on a phone
# (tests/screenreader); Firefox and GNOME Web are read the same way over
# AT-SPI, as Orca reads them (tests/screenreader/test_atspi.py). Last, the
# release is built again from a copy of the source without its history,
# elsewhere: the zip must have the same bytes. Prints a summary; the status
# is non-zero on any failure.
set -euo pipefail
# shellcheck source=scripts/lib.sh
. "$(dirname "$0")/lib.sh"
started=$SECONDS
version=$(project_version)
zip_file=$root/dist/elipse-$version-web.zip
[[ -f $zip_file ]] || die 2 "no $zip_file: run scripts/build-web.sh first"
browsers=("$@")
((${#browsers[@]})) || browsers=(chromium firefox epiphany phones screen-reader)

install_packages --only xvfb xdotool python3 python3-pytest python3-pytest-timeout python3-xlib python3-pil \
    chromium firefox-esr epiphany-browser dbus-daemon dbus-bin zip unzip python3-websocket \
    at-spi2-core python3-pyatspi
# Lighthouse comes from npm (Node.js's own npm, or Debian's).
command -v npm >/dev/null || install_packages --only npm

# Everything of the run goes in one folder, removed at its end: the stages'
# temporary folders (TMPDIR) and the second build. Every process the run
# starts carries that folder in its environment (ELIPSE_TEST_RUN): at the end,
# however the run ended, whatever still carries it is killed and what is
# mounted in the folder taken off (tests/harness/cleanup.py), the leftovers of
# a stage killed before its own clean-up included.
work=$(mktemp -d /tmp/elipse-test-web.XXXXXX)
export TMPDIR=$work ELIPSE_TEST_RUN=$work
end_run() {
    /usr/bin/python3 -B - "$root/tests" "$work" <<'EOF' || true
import sys
sys.path.insert(0, sys.argv[1])
from harness import cleanup
for what in cleanup.clear("ELIPSE_TEST_RUN=" + sys.argv[2], sys.argv[2]):
    print("test-web: could not end or remove " + what, file=sys.stderr)
EOF
    rm -rf "$work"
}
on_exit end_run

# Each stage's output, and the screenshots and output of a failed scenario.
stage_logs=$root/build-web/tests/logs
artifacts=$root/build-web/tests/artifacts
rm -rf "$stage_logs" "$artifacts"
mkdir -p "$stage_logs"

# The report probe's page, zipped as the release is.
probe_page=$root/build-web/tests/web/report_probe
[[ -f $probe_page/report_probe.wasm ]] || die 2 "no $probe_page: run scripts/build-web.sh first"
probe_zip=$stage_logs/report_probe.zip
(cd "$probe_page/.." && zip -q -r "$probe_zip" report_probe)

scenarios() { # scenarios BROWSER GRAB_DELAY_MS
    ELIPSE_TEST_BROWSER=$1 ELIPSE_TEST_GRAB_DELAY_MS=$2 \
        /usr/bin/python3 -B -m pytest -c "$root/tests/pytest.ini" --rootdir "$root/tests" \
        "$root/tests/realwindow/test_scenarios.py" "$root/tests/hidpi/test_hidpi.py" -k "web]" -rs \
        --app "$zip_file" --probe "$probe_zip" \
        --artifacts "$artifacts/$1-$2"
}

# The page as a screen reader meets it in Firefox and GNOME Web, over AT-SPI.
reader_scenarios() { # reader_scenarios BROWSER
    ELIPSE_TEST_BROWSER=$1 /usr/bin/python3 -B -m pytest -c "$root/tests/pytest.ini" --rootdir "$root/tests" \
        "$root/tests/screenreader/test_atspi.py" -rs --app "$zip_file" --artifacts "$artifacts/$1-reader"
}

# The phone scenarios (tests/phone): Chromium's emulation of a Pixel 5 and an
# iPhone 13, touch and the on-screen keyboard's input through the DevTools
# protocol, the page installed, offline, from a sub-folder, updated.
phones() { # phones SUITE: a suite of Chromium's, on its phone emulation
    /usr/bin/python3 -B -m pytest -c "$root/tests/pytest.ini" --rootdir "$root/tests" \
        "$root/tests/$1" -rs --app "$zip_file" --artifacts "$artifacts/$1"
}

# Lighthouse's mobile audit finds nothing to fault in the page's
# accessibility and best practices (tools/lighthouse/).
audit() {
    local page status=0
    page=$(mktemp -d "$work/audit.XXXXXX")
    unzip -q "$zip_file" -d "$page"
    /usr/bin/python3 "$root/tools/lighthouse/audit.py" "$page"/elipse-*-web \
        --categories accessibility,best-practices --check || status=$?
    rm -rf "$page"
    return "$status"
}

# The release names no folder of the machine that built it: not the
# checkout's, not the caches' (Qt's prefix, its sources' paths, the build
# root's), not the build root's emsdk layout.
no_build_folders() {
    local folder found=0 count
    for folder in "$root" "${ELIPSE_WEB_CACHE:-/var/cache/elipse-web}" \
        "${ELIPSE_WINDOWS_CACHE:-/var/cache/elipse-windows}" \
        "${ELIPSE_BUILD_ROOT_CACHE:-/var/cache/elipse-build-root}" "$web_emsdk"; do
        count=$(unzip -p "$zip_file" | grep -a -c -F -- "$folder" || true)
        if ((count > 0)); then
            echo "the release names $folder ($count times)"
            found=1
        fi
    done
    ((found == 0)) && echo "the zip names no build folder"
    return "$found"
}

for browser in "${browsers[@]}"; do
    if [[ $browser == phones ]]; then
        stage phones phones phone
        continue
    fi
    if [[ $browser == screen-reader ]]; then
        stage screen-reader phones screenreader/test_screen_reader.py
        continue
    fi
    for delay in 0 250; do
        stage "$browser-delay-$delay" scenarios "$browser" "$delay"
    done
    [[ $browser == chromium ]] || stage "$browser-screen-reader" reader_scenarios "$browser"
done
stage lighthouse audit
stage build-folders no_build_folders
stage reproducible same_zip_elsewhere "$zip_file" build-web.sh "$work"

elapsed=$((SECONDS - started))
echo
echo "=== test-web: summary ==="
stage_summary
for browser in "${browsers[@]}"; do
    case $browser in
    chromium) chromium --version ;;
    firefox) firefox-esr --version ;;
    epiphany) epiphany --version && dpkg-query -W -f '${db:Status-Abbrev} ${Package} ${Version}\n' 'libwebkit*gtk-*' |
        awk '$1 == "ii" { print $2, $3 }' ;;
    esac
done
printf 'elipse %s in the browser: status %d after %dm%02ds\n' \
    "$version" "$stage_status" $((elapsed / 60)) $((elapsed % 60))
exit "$stage_status"
