#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The elipse developers
# SPDX-License-Identifier: MIT

# Builds the Windows release of elipse on Debian 12, from Debian's own parts:
#
#     scripts/build-windows.sh
#
# Qt for Windows is built once from Debian's source package of the installed
# Qt (apt-get source, through deb-src entries made from this machine's own
# apt sources) with Debian's MinGW-w64, using the installed Qt as its host
# tools. It is kept in $ELIPSE_WINDOWS_CACHE (default
# /var/cache/elipse-windows), keyed on the source version, the configure
# options and the toolchain, so a change to any of them builds it again. The
# first build takes 35-40 minutes on two idle cores, more on busy ones.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cache=${ELIPSE_WINDOWS_CACHE:-/var/cache/elipse-windows}
jobs=$(nproc)
log() { printf 'build-windows: %s\n' "$*" >&2; }
started=$SECONDS

sudo=()
if [[ $(id -u) -ne 0 ]]; then
    command -v sudo >/dev/null || { log "run as root or install sudo"; exit 1; }
    sudo=(sudo)
fi

# --- what the build needs --------------------------------------------------
packages=(
    # the cross compilers with the posix thread model, which Qt needs
    g++-mingw-w64-x86-64-posix
    # the build registers its unit tests to run under Wine (wine64's loader
    # and the wine command)
    wine wine64
    # the installer, a .msi made by wixl (msiinfo from msitools reads one)
    wixl msitools
    # zip for the portable folder
    zip
)
"$root/scripts/setup.sh" "${packages[@]}"

# --- Qt's source: Debian's source package of the installed Qt --------------
qt_source_package=$(dpkg-query -W -f='${source:Package}' qt6-base-dev)
qt_source_version=$(dpkg-query -W -f='${source:Version}' qt6-base-dev)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
src=$cache/src/$qt_source_package-$qt_source_version

mkdir -p "$cache/src" 2>/dev/null || {
    log "cannot write $cache: run as root, or set ELIPSE_WINDOWS_CACHE to a folder of yours"
    exit 2
}
if [[ ! -x $src/configure ]]; then
    # A private apt state in the cache: the deb-src entries are this
    # machine's Debian entries with their type changed, so the source comes
    # from the same mirror and is checked with the same keys as its packages.
    apt_dir=$cache/apt
    rm -rf "$apt_dir"
    mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache"
    : >"$apt_dir/sources.list"
    debian_entries() { apt-get indextargets --format '$(SOURCESENTRY)' 'Origin: Debian' 'Target-Of: deb' | sort -u; }
    # The origin comes from the downloaded lists, which a new machine lacks.
    [[ -n $(debian_entries) ]] || "${sudo[@]}" apt-get update -qq
    while read -r entry; do
        file=${entry%:*} index=${entry##*:}
        if [[ $file == *.sources ]]; then
            awk -v RS= -v n="$index" 'NR == n' "$file" | sed 's/^Types:.*/Types: deb-src/'
            echo
        else
            sed -n "${index}p" "$file" | sed 's/^deb /deb-src /' >>"$apt_dir/sources.list"
        fi
    done < <(debian_entries) \
        >"$apt_dir/sources.list.d/debian-src.sources"
    apt_private=(-o Dir::Etc::SourceList="$apt_dir/sources.list"
        -o Dir::Etc::SourceParts="$apt_dir/sources.list.d"
        -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir/cache"
        -o APT::Sandbox::User="$(id -un)")
    log "fetching the source of $qt_source_package $qt_source_version"
    apt-get "${apt_private[@]}" update -qq
    unpack=$(mktemp -d "$cache/src/unpack.XXXXXX")
    (cd "$unpack" && apt-get "${apt_private[@]}" source -qq "$qt_source_package=$qt_source_version")
    rm -rf "$src"
    mv "$unpack/$qt_source_package"-*/ "$src"
    rm -rf "$unpack"
fi

# --- Qt for Windows --------------------------------------------------------
# Only what elipse and its tests use. Debian's repack drops the tablet
# headers; Direct2D stays on, as the platform plugin's font database needs
# DirectWrite.
qt_options=(
    -xplatform win32-g++ -qt-host-path /usr -release -shared
    -nomake examples -nomake tests -no-pkg-config -no-icu -no-opengl -no-dbus
    -no-feature-network -no-feature-sql -no-feature-printsupport -no-feature-xml
    -no-feature-concurrent -no-feature-tabletevent -no-feature-vulkan -no-libjpeg
    -qt-zlib -qt-libpng -qt-freetype -qt-harfbuzz -qt-pcre -qt-doubleconversion
)
toolchain=$root/cmake/mingw64.cmake
qt_key=$( {
    echo "$qt_source_package $qt_source_version"
    printf '%s\n' "${qt_options[@]}"
    cat "$toolchain"
    x86_64-w64-mingw32-g++-posix --version | head -1
} | sha256sum | cut -c1-12)
qt=$cache/qt/$qt_source_version-$qt_key

if [[ ! -f $qt/.complete ]]; then
    qt_build=$cache/qt-build/$qt_source_version-$qt_key
    log "building Qt for Windows into $qt (once; 35-40 minutes on two idle cores)"
    mkdir -p "$qt_build" "$cache/qt"
    # Qt's installed toolchain file loads the one Qt was built with: a copy
    # in the cache outlives this checkout.
    cp "$toolchain" "$cache/qt/$qt_source_version-$qt_key.toolchain.cmake"
    if [[ ! -f $qt_build/build.ninja ]]; then
        (cd "$qt_build" && "$src/configure" -prefix "$qt" "${qt_options[@]}" \
            -- -G Ninja -DCMAKE_TOOLCHAIN_FILE="$cache/qt/$qt_source_version-$qt_key.toolchain.cmake" \
            -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$multiarch/cmake")
    fi
    cmake --build "$qt_build" --parallel "$jobs"
    rm -rf "$qt"
    cmake --install "$qt_build"
    touch "$qt/.complete"
    rm -rf "$qt_build"
    log "Qt for Windows built after $((SECONDS - started)) s"
fi

# --- the icon packer, built for this machine --------------------------------
# It runs during the build; the cross build takes it from here.
host_tools=$root/build-windows/host-tools
cmake -S "$root" -B "$host_tools" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$host_tools" --target elipse-packicon

# --- elipse for Windows ----------------------------------------------------
# qt-cmake sets up the find paths of the Qt for Windows; the project's own
# toolchain file names the compilers.
build=$root/build-windows
"$qt/bin/qt-cmake" -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$toolchain" \
    -DELIPSE_HOST_PACKICON="$host_tools/src/components/elipse-packicon" >/dev/null
cmake --build "$build" --parallel "$jobs"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
name=elipse-$version-windows-x64
stage=$build/stage/$name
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
cp "$src/LICENSES/LGPL-3.0-only.txt" "$licences/Qt-LGPL-3.0-only.txt"
cp "$src/LICENSES/GPL-3.0-only.txt" "$licences/Qt-GPL-3.0-only.txt"
cp "$src/debian/copyright" "$licences/Qt-copyright.txt"
cp /usr/share/doc/gcc-mingw-w64-x86-64-posix-runtime/copyright "$licences/GCC-runtime-copyright.txt"
cp /usr/share/doc/mingw-w64-x86-64-dev/copyright "$licences/MinGW-w64-copyright.txt"
contact=$(sed -n 's/^Upstream-Contact: .*<\(.*\)>/\1/p' "$root/.reuse/dep5")
{
    echo "elipse $version for Windows (x64): third-party parts"
    echo
    echo "elipse itself is under the MIT licence (LICENSE.txt)."
    echo
    echo "Qt6Core.dll, Qt6Gui.dll, Qt6Widgets.dll, platforms\\qwindows.dll and"
    echo "styles\\qwindowsvistastyle.dll are the Qt libraries, used under the GNU"
    echo "Lesser General Public License version 3 (licenses\\Qt-LGPL-3.0-only.txt,"
    echo "which builds on licenses\\Qt-GPL-3.0-only.txt). The copyright of Qt and of"
    echo "the code built into these libraries (FreeType, HarfBuzz, libpng, zlib,"
    echo "PCRE2, double-conversion, md4c and others) is listed in"
    echo "licenses\\Qt-copyright.txt. You may replace these libraries with your own"
    echo "build of the same Qt version: elipse loads them from its folder."
    echo
    echo "Their source is Debian's source package $qt_source_package, version"
    echo "$qt_source_version, unchanged. On Debian, with a deb-src entry:"
    echo
    echo "    apt-get source $qt_source_package=$qt_source_version"
    echo
    echo "Debian keeps every version of its source packages in its snapshot archive."
    echo "They were built for x86_64-w64-mingw32 with Debian's MinGW-w64 compilers"
    echo "($(x86_64-w64-mingw32-g++-posix --version | head -1)) by"
    echo "scripts/build-windows.sh in elipse's source, with the configure options:"
    echo
    line=
    for option in "${qt_options[@]}"; do # an option and its value stay on one line
        if [[ $option == -* && ${#line} -gt 60 ]]; then
            echo "   $line"
            line=
        fi
        line+=" $option"
    done
    echo "   $line"
    echo
    echo "For three years from the release of this version, the elipse developers"
    echo "send this source to anyone who asks at $contact."
    echo
    echo "libstdc++-6.dll, libgcc_s_seh-1.dll and libssp-0.dll are GCC's runtime"
    echo "libraries (GPL version 3 with the GCC Runtime Library Exception);"
    echo "libwinpthread-1.dll is MinGW-w64's threads library (MIT and BSD terms)."
    echo "Their notices: licenses\\GCC-runtime-copyright.txt and"
    echo "licenses\\MinGW-w64-copyright.txt."
} | sed 's/$/\r/' >"$stage/THIRD-PARTY-NOTICES.txt"

# --- the zip and the installer ---------------------------------------------
# Reproducible: every file dated at the last commit, in a fixed order.
epoch=$(git -C "$root" log -1 --format=%ct 2>/dev/null || date +%s)
find "$stage" -exec touch -h -d "@$epoch" {} +
mkdir -p "$root/dist"
zip_file=$root/dist/$name.zip
rm -f "$zip_file"
(cd "$build/stage" && find "$name" -print | LC_ALL=C sort | TZ=UTC zip -q -X -D "$zip_file" -@)

msi_file=$root/dist/elipse-$version-x64.msi
wxs=$root/packaging/windows/elipse.wxs
# wixl finds the files by paths relative to where it runs.
cp "$root/src/app/resources/MAINICON.ico" "$build/stage/elipse.ico"
(
    cd "$build/stage"
    find "$name" -type f | LC_ALL=C sort |
        wixl-heat --prefix "$name/" --directory-ref INSTALLDIR --component-group ProgramFiles \
            --var var.SourceDir --win64 >files.wxs
    wixl --arch x64 -D Version="$version" -D SourceDir="$name" -D Win64=yes -D Icon=elipse.ico \
        -o "$msi_file" "$wxs" files.wxs
)

log "built in $((SECONDS - started)) s:"
ls -l "$zip_file" "$msi_file" >&2
