#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The elipse developers
# SPDX-License-Identifier: MIT

# Builds elipse for the browser (WebAssembly) on Debian 12:
#
#     scripts/build-web.sh
#
# The same CMake project, built with Debian's emscripten against a static Qt
# for WebAssembly (scripts/build-qt-web.sh builds it once), into
# build-web/. Writes dist/elipse-VERSION-web.zip: a folder with the page
# (index.html), the program's elipse.js and elipse.wasm, and the icon. Any web
# server serves it; .wasm files must come as application/wasm, e.g.
#
#     cd build-web/stage/elipse-VERSION-web && python3 -m http.server --bind 127.0.0.1
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
((jobs <= 2)) || jobs=2
log() { printf 'build-web: %s\n' "$*" >&2; }
started=$SECONDS

packages=(
    # the zip
    zip
)
"$root/scripts/setup.sh" "${packages[@]}"

# Qt for WebAssembly, and the environment its emscripten runs in.
qt=$("$root/scripts/build-qt-web.sh")
export EMSDK=${ELIPSE_WEB_CACHE:-/var/cache/elipse-web}/emsdk
export EMSDK_PYTHON=/usr/bin/python3
export NODE_PATH=/usr/share/nodejs

# --- the icon packer, built for this machine --------------------------------
# It runs during the build; the cross build takes it from here.
host_tools=$root/build-web/host-tools
cmake -S "$root" -B "$host_tools" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$host_tools" --target elipse-packicon --parallel "$jobs"

# --- elipse for the browser --------------------------------------------------
build=$root/build-web
"$qt/bin/qt-cmake" -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DELIPSE_HOST_PACKICON="$host_tools/src/components/elipse-packicon" >/dev/null
cmake --build "$build" --parallel "$jobs"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
name=elipse-$version-web
stage=$build/stage/$name
rm -rf "$build/stage"
cmake --install "$build" --prefix "$stage" >/dev/null

# --- what the licences of the parts built into the program ask for ---------
# Qt is linked in statically: under the LGPL the user may relink the program
# with a Qt of their own, which this script does from elipse's source.
qt_source_package=$(dpkg-query -W -f='${source:Package}' qt6-base-dev)
qt_source_version=$(dpkg-query -W -f='${source:Version}' qt6-base-dev)
qt_source=${ELIPSE_QT_SOURCE:-/var/cache/elipse-windows/src/$qt_source_package-$qt_source_version}
licences=$stage/licenses
mkdir -p "$licences"
cp "$qt_source/LICENSES/LGPL-3.0-only.txt" "$licences/Qt-LGPL-3.0-only.txt"
cp "$qt_source/LICENSES/GPL-3.0-only.txt" "$licences/Qt-GPL-3.0-only.txt"
cp "$qt_source/debian/copyright" "$licences/Qt-copyright.txt"
cp /usr/share/doc/emscripten/copyright "$licences/Emscripten-copyright.txt"
cp /usr/share/doc/fonts-dejavu-core/copyright "$licences/DejaVu-fonts-copyright.txt"
contact=$(sed -n 's/^Upstream-Contact: .*<\(.*\)>/\1/p' "$root/.reuse/dep5")
cat >"$stage/THIRD-PARTY-NOTICES.txt" <<NOTICES
elipse $version for the web browser: third-party parts

elipse itself is under the MIT licence; its source, with scripts/build-web.sh
that makes this folder, is elipse's source release.

elipse.wasm holds the Qt libraries (Qt Core, Qt Gui, Qt Widgets and the
WebAssembly platform), linked statically, used under the GNU Lesser General
Public License version 3 (licenses/Qt-LGPL-3.0-only.txt, which builds on
licenses/Qt-GPL-3.0-only.txt). The copyright of Qt and of the code built into
it (FreeType, HarfBuzz, libpng, zlib, PCRE2, double-conversion and others) is
listed in licenses/Qt-copyright.txt. You may relink elipse with your own build
of the same Qt version: scripts/build-qt-web.sh and scripts/build-web.sh in
elipse's source do it. Qt's source is Debian's source package
$qt_source_package, version $qt_source_version, unchanged:

    apt-get source $qt_source_package=$qt_source_version

For three years from the release of this version, the elipse developers send
this source to anyone who asks at $contact.

elipse.wasm also holds the fonts Bitstream Vera Sans and DejaVu Sans (Qt's
copies, and Debian's fonts-dejavu-core), under the Bitstream Vera Fonts
licence (licenses/DejaVu-fonts-copyright.txt), and Emscripten's runtime and C
and C++ libraries (musl, libc++, libc++abi; MIT-style terms), which elipse.js
is made from too (licenses/Emscripten-copyright.txt).
NOTICES

# --- the zip -------------------------------------------------------------------
# Reproducible: every file dated at the last commit, in a fixed order.
epoch=$(git -C "$root" log -1 --format=%ct 2>/dev/null || date +%s)
find "$stage" -exec touch -h -d "@$epoch" {} +
mkdir -p "$root/dist"
zip_file=$root/dist/$name.zip
rm -f "$zip_file"
(cd "$build/stage" && find "$name" -print | LC_ALL=C sort | TZ=UTC zip -q -X -D "$zip_file" -@)

wasm=$stage/elipse.wasm
log "built in $((SECONDS - started)) s: elipse.wasm $(stat -c %s "$wasm") bytes," \
    "$(gzip -9 -n -c "$wasm" | wc -c) gzipped"
ls -l "$zip_file" >&2
