#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The elipse developers
# SPDX-License-Identifier: MIT

# Builds Qt for WebAssembly once, from Debian's parts, for the web build of
# elipse (scripts/build-web.sh runs it):
#
#     scripts/build-qt-web.sh        # prints the Qt folder on stdout
#
# The compiler is Debian's emscripten, which works offline from its prebuilt
# system libraries. Qt's source is Debian's source package of the installed
# Qt, fetched once into the Windows build's cache and shared with it
# (or $ELIPSE_QT_SOURCE, an unpacked copy), never written. Qt is built statically with only what elipse uses, and kept in
# $ELIPSE_WEB_CACHE (default /var/cache/elipse-web), keyed on the source
# version, the configure options and the toolchain, so a change to any of
# them builds it again: about 15 minutes on two idle cores, 40 on busy ones.
set -euo pipefail
# shellcheck source=scripts/lib.sh
. "$(dirname "$0")/lib.sh"
answers_on_stdout
cache=${ELIPSE_WEB_CACHE:-/var/cache/elipse-web}
jobs=$(nproc)
((jobs <= 2)) || jobs=2
started=$SECONDS

# --- what the build needs --------------------------------------------------
packages=(
    # the compiler, wasm-opt, the JavaScript runtime the compiler runs on
    emscripten binaryen nodejs
    # the font the desktop shows, given to the page (src/components)
    fonts-dejavu-core
)
install_packages "${packages[@]}"

# --- an emsdk layout around Debian's emscripten -----------------------------
# Qt looks for emscripten the way emsdk installs it: $EMSDK/.emscripten names
# the compiler's folder relative to $EMSDK, where Qt runs emcc --version and
# finds cmake/Modules/Platform/Emscripten.cmake. This folder gives it that
# layout, pointing at Debian's files.
emsdk=$cache/emsdk
debian_emscripten=$(dirname "$(readlink -f "$(command -v emcc)")") # /usr/share/emscripten
mkdir -p "$emsdk/upstream/emscripten/cmake/Modules/Platform" 2>/dev/null ||
    die 2 "cannot write $cache: run as root, or set ELIPSE_WEB_CACHE to a folder of yours"
sed "s|^EMSCRIPTEN_ROOT = .*|EMSCRIPTEN_ROOT = emsdk_path + '/upstream/emscripten' # directory|" \
    "$debian_emscripten/.emscripten" >"$emsdk/.emscripten"
ln -sfn "$(command -v emcc)" "$emsdk/upstream/emscripten/emcc"
ln -sfn "$(command -v em++)" "$emsdk/upstream/emscripten/em++"
toolchain=$emsdk/upstream/emscripten/cmake/Modules/Platform/Emscripten.cmake
printf '%s\n' \
    "# Debian's emscripten (scripts/build-qt-web.sh)." \
    "include($debian_emscripten/cmake/Modules/Platform/Emscripten.cmake)" >"$toolchain"
export EMSDK=$emsdk
export EMSDK_PYTHON=/usr/bin/python3
# The compiler's JavaScript tools need Debian's node modules (acorn).
export NODE_PATH=/usr/share/nodejs
emcc_version=$(emcc --version | sed -n 1p) # all read: emcc fails on a closed pipe

# --- Qt's source -------------------------------------------------------------
# Debian's source package of the installed Qt, fetched once and shared with
# the Windows build's cache.
need_root_or_sudo
installed_source qt6-base-dev
if [[ -n ${ELIPSE_QT_SOURCE:-} ]]; then
    src=$ELIPSE_QT_SOURCE
else
    fetch_debian_source "${ELIPSE_WINDOWS_CACHE:-/var/cache/elipse-windows}" "$source_package" "$source_version"
    src=$debian_source
fi
[[ -x $src/configure ]] || die 2 "no Qt source at $src"

# --- Qt for WebAssembly --------------------------------------------------------
# Static (the browser loads one module), without threads (they would need
# cross-origin isolation headers from the server), and only what elipse
# uses. OpenGL stays: the platform draws through WebGL.
qt_options=(
    -platform wasm-emscripten -qt-host-path /usr -static -release
    -nomake examples -nomake tests -no-pkg-config -no-dbus
    -no-feature-thread -no-feature-network -no-feature-sql -no-feature-printsupport
    -no-feature-xml -no-feature-concurrent -no-feature-testlib
)
qt_key=$(qt_cache_key "$toolchain" "$emcc_version" "${qt_options[@]}")
qt=$cache/qt/$source_version-$qt_key

if [[ ! -f $qt/.complete ]]; then
    log "building Qt for WebAssembly into $qt (once: about 15 minutes on two idle cores) with $emcc_version"
    build_qt "$qt" "$cache/qt-build/$source_version-$qt_key" "$src" "$toolchain" "$jobs" "${qt_options[@]}"
    log "Qt for WebAssembly built after $((SECONDS - started)) s"
fi
answer "$qt"
