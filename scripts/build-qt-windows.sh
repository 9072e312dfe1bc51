#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The elipse developers
# SPDX-License-Identifier: MIT

# Builds Qt for Windows once, in the Debian 13 build root
# (scripts/build-root.sh, which this script runs itself in), from Debian's
# source package of the installed Qt, with Debian's MinGW-w64 and the
# installed Qt as its host tools, and prints the folder it is installed in:
#
#     scripts/build-qt-windows.sh             # the Qt prefix, made or found
#     scripts/build-qt-windows.sh --options   # its configure options, one a line
#
# It is kept in $ELIPSE_WINDOWS_CACHE (default /var/cache/elipse-windows),
# in qt/VERSION-KEY, where KEY is taken from the source version, the
# configure options and the toolchain, so that a change to any of them builds
# it again. The source stays in src/ beside it (the release's notices come
# from it). Scripts that need the same Qt at once build it once: the others
# wait for it. The first build of Qt 6.8 takes about 40 minutes of one core.
set -euo pipefail
# shellcheck source=scripts/lib.sh
. "$(dirname "$0")/lib.sh"
answers_on_stdout
cache=${ELIPSE_WINDOWS_CACHE:-/var/cache/elipse-windows}
started=$SECONDS

# Only what elipse and its tests use. Debian's repack drops the tablet
# headers (wintab). Direct2D stays on: Qt's DirectWrite font database, its
# default on Windows, is built only with it. FreeType stays too: on Windows
# it is the font database of the offscreen platform, which the unit tests
# run on and which is not built without it.
qt_options=(
    -xplatform win32-g++ -qt-host-path /usr -release -shared
    -nomake examples -nomake tests -no-pkg-config -no-icu -no-opengl -no-dbus
    -no-feature-network -no-feature-sql -no-feature-printsupport -no-feature-xml
    -no-feature-concurrent -no-feature-tabletevent -no-feature-vulkan -no-libjpeg
    -qt-zlib -qt-libpng -qt-freetype -qt-harfbuzz -qt-pcre -qt-doubleconversion
)
# The same bytes from every build of it: the MIME database is compressed by
# gzip -n, which writes no time into it (CMake's own gzip writes the build's).
qt_cmake_arguments=(-DQT_AVOID_CMAKE_ARCHIVING_API=ON)
if [[ ${1:-} == --options ]]; then
    answer "${qt_options[@]}"
    exit 0
fi

in_build_root "$@"
installed_source qt6-base-dev
fetch_debian_source "$cache" "$source_package" "$source_version"

toolchain=$root/cmake/mingw64.cmake
qt_key=$(qt_cache_key "$toolchain" "$(x86_64-w64-mingw32-g++-posix --version | head -1)" "${qt_options[@]}" \
    "${qt_cmake_arguments[@]}")
qt=$cache/qt/$source_version-$qt_key

build_windows_qt() {
    [[ ! -f $qt/.complete ]] || return 0
    log "building Qt for Windows into $qt"
    # Qt's installed toolchain file loads the one Qt was built with: a copy
    # in the cache outlives this checkout.
    cp "$toolchain" "$qt.toolchain.cmake"
    # The linker dates the DLLs (their headers and export tables) with the
    # source's time, not the build's.
    SOURCE_DATE_EPOCH=$(changelog_time "$debian_source") \
        build_qt "$qt" "$cache/qt-build/$source_version-$qt_key" "$debian_source" \
        "$qt.toolchain.cmake" "$(compile_jobs 1024)" "${qt_options[@]}" -- "${qt_cmake_arguments[@]}"
    log "Qt for Windows built after $((SECONDS - started)) s"
}
mkdir -p "$cache/qt"
[[ -f $qt/.complete ]] || with_lock "$qt.lock" build_windows_qt
answer "$qt"
