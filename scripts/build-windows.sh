#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The elipse developers
# SPDX-License-Identifier: MIT

# Builds the Windows release of elipse from Debian 13's own parts, in the
# build root (scripts/build-root.sh, which this script runs itself in):
#
#     scripts/build-windows.sh
#
# dist/elipse-VERSION-windows-x64.zip and dist/elipse-VERSION-x64.msi, from
# the Qt for Windows that scripts/build-qt-windows.sh builds once and keeps
# in $ELIPSE_WINDOWS_CACHE (default /var/cache/elipse-windows). The zip is
# the same, byte for byte, wherever and whenever it is built from the same
# source, with or without its history: every file in it is dated at
# debian/changelog's latest entry. The unit tests it builds run on this
# machine, under its Wine (scripts/test-windows.sh).
set -euo pipefail
# shellcheck source=scripts/lib.sh
. "$(dirname "$0")/lib.sh"
started=$SECONDS

in_build_root "$@"
qt=$("$scripts_dir/build-qt-windows.sh")
installed_source qt6-base-dev
fetch_debian_source "${ELIPSE_WINDOWS_CACHE:-/var/cache/elipse-windows}" "$source_package" "$source_version"

# One time for everything the release holds: the resource compiler's record
# of the embedded files, and the dates in the zip. The changelog's, not the
# last commit's, as a source tarball has the one and not the other.
SOURCE_DATE_EPOCH=$(changelog_time)
export SOURCE_DATE_EPOCH TZ=UTC
umask 022

build=$root/build-windows
# CMake keeps the Qt a folder was first configured with (the host tools in
# it go with it).
if [[ -f $build/CMakeCache.txt ]] && ! grep -q "^Qt6_DIR:PATH=$qt/" "$build/CMakeCache.txt"; then
    log "$build was configured with another Qt: configuring it anew"
    rm -rf "$build"
fi

# --- the icon packer, built for this machine --------------------------------
# It runs during the build; the cross build takes it from here.
host_tools=$root/build-windows/host-tools
cmake -S "$root" -B "$host_tools" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$host_tools" --target elipse-packicon

# --- elipse for Windows ----------------------------------------------------
# qt-cmake sets up the find paths of the Qt for Windows; the project's own
# toolchain file names the compilers. The tests run under the Wine of the
# machine outside the root, which Debian installs as /usr/bin/wine.
"$qt/bin/qt-cmake" -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$root/cmake/mingw64.cmake" -DELIPSE_WINE=/usr/bin/wine \
    -DELIPSE_HOST_PACKICON="$host_tools/src/components/elipse-packicon" >/dev/null
cmake --build "$build" --parallel "$(compile_jobs 1024)"

windows_release
stage=$build/stage/$windows_name
rm -rf "$build/stage"
cmake --install "$build" --prefix "$stage" --strip >/dev/null
# The libraries' symbol tables and debug information (Debian's C++ runtime
# has it) serve nobody who runs the program.
find "$stage" -name '*.dll' -exec x86_64-w64-mingw32-strip --strip-unneeded {} +

# --- what the LGPL asks for the Qt libraries, and the runtime's notices ----
# One folder of its own, no deeper: an installer removes a folder that held
# files of its own, not one that only held folders.
licences=$stage/licenses
mkdir -p "$licences"
cp "$debian_source/LICENSES/LGPL-3.0-only.txt" "$licences/Qt-LGPL-3.0-only.txt"
cp "$debian_source/LICENSES/GPL-3.0-only.txt" "$licences/Qt-GPL-3.0-only.txt"
cp "$debian_source/debian/copyright" "$licences/Qt-copyright.txt"
# The runtime's libraries come from these two packages (the compiler's
# -print-file-name finds them there: cmake/windows-runtime.cmake).
gcc_runtime=gcc-mingw-w64-x86-64-posix-runtime
mingw_runtime=mingw-w64-x86-64-dev
cp "/usr/share/doc/$gcc_runtime/copyright" "$licences/GCC-runtime-copyright.txt"
cp "/usr/share/doc/$mingw_runtime/copyright" "$licences/MinGW-w64-copyright.txt"

# The configure options, indented, several a line; an option and its value
# stay on one line.
wrapped_options() {
    local line="" option
    while read -r option; do
        if [[ $option == -* && ${#line} -gt 60 ]]; then
            echo "   $line"
            line=
        fi
        line+=" $option"
    done < <("$scripts_dir/build-qt-windows.sh" --options)
    echo "   $line"
}
# A Debian package's name and installed version.
with_version() { dpkg-query -W -f='${Package} ${Version}' "$1"; }
notice=$(fill_template "$root/packaging/windows/THIRD-PARTY-NOTICES.txt.in" \
    "VERSION=$version" \
    "QT_SOURCE_PACKAGE=$source_package" \
    "QT_SOURCE_VERSION=$source_version" \
    "QT_VERSION=${source_version%%[+~-]*}" \
    "COMPILER=$(with_version g++-mingw-w64-x86-64-posix)" \
    "GCC_RUNTIME=$(with_version "$gcc_runtime")" \
    "MINGW_RUNTIME=$(with_version "$mingw_runtime")" \
    "QT_OPTIONS=$(wrapped_options)" \
    "CONTACT=$(project_contact)")
# Windows' line ends.
printf '%s\n' "$notice" | sed 's/$/\r/' >"$stage/THIRD-PARTY-NOTICES.txt"

# --- the zip and the installer ---------------------------------------------
# Every file dated at the source's time, in a fixed order.
find "$stage" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
mkdir -p "$root/dist"
rm -f "$windows_zip"
(cd "$build/stage" && find "$windows_name" -print | LC_ALL=C sort | zip -q -X -D "$windows_zip" -@)

wxs=$root/packaging/windows/elipse.wxs
# wixl finds the files by paths relative to where it runs.
cp "$root/src/app/resources/MAINICON.ico" "$build/stage/elipse.ico"
(
    cd "$build/stage"
    find "$windows_name" -type f | LC_ALL=C sort |
        wixl-heat --prefix "$windows_name/" --directory-ref INSTALLDIR --component-group ProgramFiles \
            --var var.SourceDir --win64 >files.wxs
    wixl --arch x64 -D Version="$version" -D SourceDir="$windows_name" -D Win64=yes -D Icon=elipse.ico \
        -o "$windows_msi" "$wxs" files.wxs
)

log "built in $((SECONDS - started)) s:"
ls -l "$windows_zip" "$windows_msi" >&2
