#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The elipse developers
# SPDX-License-Identifier: MIT

# Builds elipse for the browser (WebAssembly):
#
#     scripts/build-web.sh
#
# The same CMake project, built in the Debian 13 build root
# (scripts/build-root.sh, which this script runs itself in) with Debian's
# emscripten against a static Qt for WebAssembly (scripts/build-qt-web.sh
# builds it once), into build-web/. Writes dist/elipse-VERSION-web.zip: a folder with the page
# (index.html), the program's elipse.js and elipse.wasm with their compressed
# copies (.br, .gz), the icons, the web app's manifest and its service worker
# (sw.js), and the notices and licences. Any static web server serves it
# (scripts/run-web.sh serves it here; docs/browser.md); .wasm files must come
# as application/wasm.
set -euo pipefail
# shellcheck source=scripts/lib.sh
. "$(dirname "$0")/lib.sh"
in_build_root "$@"
started=$SECONDS

# One time for everything the release holds: the resource compiler's record
# of the embedded files (it takes the files' own times otherwise, which a
# copy or a checkout changes), and the dates in the zip. The changelog's, as
# a source tarball has it too.
SOURCE_DATE_EPOCH=$(changelog_time)
export SOURCE_DATE_EPOCH TZ=UTC

# Each step, and how long it took.
mark=$SECONDS
took() { log "$1 took $((SECONDS - mark)) s"; mark=$SECONDS; }

# --- elipse for the browser, with Qt for WebAssembly -------------------------
build=$root/build-web
log "configuring $build"
web_configure "$build"
took "Qt for WebAssembly (built once, then found) and configuring"
log "building $build"
cmake --build "$build" --parallel "$(compile_jobs 1024)"
took "building"

version=$(project_version)
name=elipse-$version-web
stage=$build/stage/$name
rm -rf "$build/stage"
cmake --install "$build" --prefix "$stage" >/dev/null

# --- what the licences of the parts built into the program ask for ---------
# Qt is linked in statically: under the LGPL the user may relink the program
# with a Qt of their own, which this script does from elipse's source.
installed_source qt6-base-dev
qt_source=${ELIPSE_QT_SOURCE:-${ELIPSE_WINDOWS_CACHE:-/var/cache/elipse-windows}/src/$source_package-$source_version}
licences=$stage/licenses
mkdir -p "$licences"
cp "$qt_source/LICENSES/LGPL-3.0-only.txt" "$licences/Qt-LGPL-3.0-only.txt"
cp "$qt_source/LICENSES/GPL-3.0-only.txt" "$licences/Qt-GPL-3.0-only.txt"
cp "$qt_source/debian/copyright" "$licences/Qt-copyright.txt"
cp /usr/share/doc/emscripten/copyright "$licences/Emscripten-copyright.txt"
cp /usr/share/doc/fonts-dejavu-core/copyright "$licences/DejaVu-fonts-copyright.txt"
cp -r "$scripts_dir/qt-web-patches" "$licences/qt-patches"
# Qt's configure options (or compile flags), indented, several a line.
wrapped_options() {
    "$scripts_dir/build-qt-web.sh" "$1" | tr '\n' ' ' | fold -s -w 72 | sed 's/^/    /; s/ *$//'
}
fill_template "$root/packaging/web/THIRD-PARTY-NOTICES.txt.in" \
    "VERSION=$version" \
    "QT_SOURCE_PACKAGE=$source_package" \
    "QT_SOURCE_VERSION=$source_version" \
    "QT_VERSION=${source_version%%[+~-]*}" \
    "QT_OPTIONS=$(wrapped_options --options)" \
    "QT_FLAGS=$(wrapped_options --flags)" \
    "CONTACT=$(project_contact)" >"$stage/THIRD-PARTY-NOTICES.txt"

# --- compressed copies ---------------------------------------------------------
# The large files also as a server that sends them compressed would: brotli
# and gzip at their best (gzip's format written by zopfli, a twentieth
# smaller than gzip -9), made once here rather than by the server at each
# request (docs/browser.md shows how common servers send them).
for file in "$stage"/*.wasm "$stage"/*.js; do
    [[ $(basename "$file") == sw.js ]] && continue
    zopfli --gzip "$file"
    brotli -q 11 -k "$file"
done

# --- the zip -------------------------------------------------------------------
# Reproducible: every file dated at the source's own time (debian/changelog's
# latest entry, there with or without the history), in a fixed order.
find "$stage" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
mkdir -p "$root/dist"
zip_file=$root/dist/$name.zip
rm -f "$zip_file"
(cd "$build/stage" && find "$name" -print | LC_ALL=C sort | zip -q -X -D "$zip_file" -@)
took "the folder, its notices and the zip"

wasm=$stage/elipse.wasm
log "built in $((SECONDS - started)) s: elipse.wasm $(stat -c %s "$wasm") bytes," \
    "$(stat -c %s "$wasm.gz") gzipped, $(stat -c %s "$wasm.br") with brotli"
ls -l "$zip_file" >&2
