#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The elipse developers
# SPDX-License-Identifier: MIT

# Builds Qt for WebAssembly once, from Debian 13's parts in the build root
# (scripts/build-root.sh, which this script runs itself in), for the web build
# of elipse (scripts/build-web.sh runs it):
#
#     scripts/build-qt-web.sh             # prints the Qt folder on stdout
#     scripts/build-qt-web.sh --options   # its configure options, one a line
#     scripts/build-qt-web.sh --flags     # what its C and C++ code is compiled with, one a line
#     scripts/build-qt-web.sh --default   # Qt as it builds for the web by default
#
# The compiler is Debian's emscripten, which works offline from its prebuilt
# system libraries. Qt's source is Debian's source package of the installed
# Qt, fetched once into the Windows build's cache and shared with it (or
# $ELIPSE_QT_SOURCE, an unpacked copy), never written: the patches in
# scripts/qt-web-patches/ (its series file lists them in order) are applied
# to a copy of its own. Qt is built statically with only what elipse uses
# (web_features below), its code optimised for size, and kept in
# $ELIPSE_WEB_CACHE (default /var/cache/elipse-web), keyed on the source
# version, the patches, the configure options and the toolchain, so a change
# to any of them builds it again. Scripts that need the same Qt at once
# build it once: the others wait for it.
#
# --default builds Qt as a Qt developer gets it for the web: the same
# modules, every feature, Debian's source unpatched. The browser benchmark
# (bench/run-web.sh) measures the floor of that against elipse's.
#
# Nothing of the machine that built it is in what Qt puts into a program:
# Qt is relocatable (no install prefix of its own), and its sources' paths
# are mapped to neutral names.
set -euo pipefail
# shellcheck source=scripts/lib.sh
. "$(dirname "$0")/lib.sh"
answers_on_stdout
cache=${ELIPSE_WEB_CACHE:-/var/cache/elipse-web}
variant=elipse
case ${1:-} in
    --options | --flags) variant=${1#--} ;;
    --default) variant=default ;;
    "") ;;
    *) die 2 "usage: scripts/build-qt-web.sh [--options | --flags | --default]" ;;
esac
started=$SECONDS

# --- Qt for WebAssembly ----------------------------------------------------------
# Static (the browser loads one module), without threads (they would need
# cross-origin isolation headers from the server), and without the modules
# elipse does not use. OpenGL stays: the platform draws through WebGL.
qt_options=(
    -platform wasm-emscripten -qt-host-path /usr -static -release
    -nomake examples -nomake tests -no-pkg-config -no-dbus
    -no-feature-thread -no-feature-network -no-feature-sql -no-feature-printsupport
    -no-feature-xml -no-feature-concurrent -no-feature-testlib
)

# What else elipse's page does without, by Qt's own feature switches (Qt's
# "Building Optimized Qt"; configure -list-features names them all). A
# feature that is off takes what depends on it along. elipse shows a form
# with a button, a slider, an edit field, a list and a status bar with a size
# grip, tooltips and a message box, in the Fusion style, and takes text
# through the on-screen keyboard's input method. bench/run-web.sh measures
# what the list takes off; docs/browser.md keeps the figures.
#
# Kept, though elipse does not use them, because Qt 6.8 does not build
# without them: style-windows (QApplication includes the style).
web_features=(
    # widgets elipse does not make
    calendarwidget columnview combobox commandlinkbutton datetimeedit dial dockwidget
    fontcombobox formlayout keysequenceedit lcdnumber mdiarea progressbar radiobutton
    rubberband spinbox splashscreen splitter stackedwidget tabbar tabwidget textbrowser textedit
    toolbox undoview
    # views and models beyond the list's
    completer concatenatetablesproxymodel datawidgetmapper fscompleter identityproxymodel
    sortfilterproxymodel standarditemmodel stringlistmodel tableview tablewidget
    transposeproxymodel treeview treewidget
    # dialogs: the message box is the only one elipse shows
    colordialog errormessage filedialog fontdialog inputdialog progressdialog wizard
    # styles and effects: Fusion draws everything, with no style sheet
    cssparser effects graphicseffect graphicsview style-stylesheet
    # text formats and documents: elipse's texts are plain
    pdf picture syntaxhighlighter texthtmlparser textmarkdownreader textmarkdownwriter
    textodfwriter
    # images: the page reads none (the message box's icons are XPM, built in)
    gif ico image_heuristic_mask image_text imageformat_bmp imageformat_jpeg imageformat_png
    imageformat_ppm imageformat_xbm jpeg movie png
    # desktop services a page has none of
    desktopservices filesystemwatcher sessionmanager settings statustip systemtrayicon
    tabletevent whatsthis
    # undo, kinetic scrolling and gestures: nothing of elipse's uses them
    gestures scroller undocommand undogroup undostack
    # calendars and time zones beyond the Gregorian and the local time, the
    # command line, translations, the MIME database, SHA-3's faster code
    commandlineparser hijricalendar islamiccivilcalendar jalalicalendar mimetype-database
    sha3-fast timezone translation
    # animations: nothing of elipse's moves
    animation
    # the MIME database (and with it the XML reader it reads its data with),
    # the CBOR writer, the platform's permission requests, images' text
    # chunks and plugins, colours by name, a menu bar, tool bars and tool
    # buttons, validators, proxy models, easing curves, temporary files,
    # libraries, processes' environments, directory iterators: nothing of
    # the page asks for them
    mimetype cborstreamwriter permissions imageio-text-loading imageformatplugin colornames
    menubar toolbar toolbutton validator proxymodel easingcurve temporaryfile library
    processenvironment filesystemiterator
)
# Not cut, though elipse does not draw with them, because the page then
# draws other pixels (a list's chosen item black): raster-64bit, raster-fp.

# FreeType and HarfBuzz inside Qt, configured the ways their own
# documentation gives (FreeType's docs/CUSTOMIZE, HarfBuzz's CONFIG.md),
# to what the page's one font, a TrueType font without bitmaps, colours or
# variations, hinted by FreeType's auto-hinter, needs:
# qt-web-patches/freetype/ names FreeType's modules and options, which go
# into the source's FreeType (elipse/ftmodule.h, elipse/ftoption.h);
# HarfBuzz is built lean (no drawing, no hinting, no colour, no CFF, no
# variations, no Apple layout). Qt's debug and info messages, off by
# default anyway, are not compiled in. The pixels are those of Qt's own
# configuration, measured in Chromium at device pixel ratios 1 and 2.75.
web_compile_flags=(
    "-DFT_CONFIG_MODULES_H=<elipse/ftmodule.h>" "-DFT_CONFIG_OPTIONS_H=<elipse/ftoption.h>"
    -DHB_LEAN -DHB_MINI -DQT_NO_DEBUG_OUTPUT -DQT_NO_INFO_OUTPUT
)
if [[ $variant != default ]]; then
    # Not -ltcg: Debian 12's emscripten (3.1.6) linked such a Qt, with
    # warnings of functions' signatures that do not match, into a program
    # that stopped at its start ("null function"); not tried since.
    # WebAssembly's own exceptions, which every browser the page is for
    # runs: a smaller module than emscripten's exceptions in JavaScript.
    qt_options+=(-optimize-size -gc-binaries -feature-relocatable -feature-wasm-exceptions)
    for feature in "${web_features[@]}"; do
        qt_options+=("-no-feature-$feature")
    done
    # Each in quotes for the shell that runs the compiler.
    qt_compile_flags=$(printf "'%s' " "${web_compile_flags[@]}")
    qt_compile_flags=${qt_compile_flags% }
fi
if [[ $variant == options ]]; then
    answer "${qt_options[@]}"
    exit 0
elif [[ $variant == flags ]]; then
    answer "${web_compile_flags[@]}"
    exit 0
fi

in_build_root "$@"

# --- an emsdk layout around Debian's emscripten -----------------------------
# Qt looks for emscripten the way emsdk installs it: $EMSDK/.emscripten names
# the compiler's folder relative to $EMSDK, where Qt runs emcc --version and
# finds cmake/Modules/Platform/Emscripten.cmake. This folder gives it that
# layout, pointing at Debian's files; it is the run's own (web_emsdk), made
# anew each time at the same place.
debian_emscripten=$(dirname "$(readlink -f "$(command -v emcc)")") # /usr/share/emscripten
mkdir -p "$web_emsdk/upstream/emscripten/cmake/Modules/Platform"
# Debian 12's file names the compiler's folder; Debian 13's leaves it out.
{
    sed '/^EMSCRIPTEN_ROOT/d' "$debian_emscripten/.emscripten"
    echo "EMSCRIPTEN_ROOT = emsdk_path + '/upstream/emscripten' # directory"
} >"$web_emsdk/.emscripten"
ln -sfn "$(command -v emcc)" "$web_emsdk/upstream/emscripten/emcc"
ln -sfn "$(command -v em++)" "$web_emsdk/upstream/emscripten/em++"
toolchain=$web_emsdk/upstream/emscripten/cmake/Modules/Platform/Emscripten.cmake
printf '%s\n' \
    "# Debian's emscripten (scripts/build-qt-web.sh)." \
    "include($debian_emscripten/cmake/Modules/Platform/Emscripten.cmake)" >"$toolchain"
web_environment
emcc_version=$(emcc --version | sed -n 1p) # all read: emcc fails on a closed pipe

# --- Qt's source -------------------------------------------------------------
# Debian's source package of the installed Qt, fetched once and shared with
# the Windows build's cache; for elipse's Qt, a copy of it with the patches.
installed_source qt6-base-dev
if [[ -n ${ELIPSE_QT_SOURCE:-} ]]; then
    src=$ELIPSE_QT_SOURCE
else
    fetch_debian_source "${ELIPSE_WINDOWS_CACHE:-/var/cache/elipse-windows}" "$source_package" "$source_version"
    src=$debian_source
fi
[[ -x $src/configure ]] || die 2 "no Qt source at $src"
mkdir -p "$cache/src" "$cache/qt" 2>/dev/null ||
    die 2 "cannot write $cache: run as root, or set ELIPSE_WEB_CACHE to a folder of yours"

patch_source() {
    [[ ! -f $patched/.complete ]] || return 0
    log "applying scripts/qt-web-patches to a copy of Qt's source in $patched"
    rm -rf "$patched"
    cp -a "$src" "$patched"
    while read -r patch; do
        patch -d "$patched" -p1 --no-backup-if-mismatch -s <"$patches/$patch" ||
            die 1 "$patch does not apply to $source_package $source_version"
    done <"$patches/series"
    cp -r "$patches/freetype" "$patched/src/3rdparty/freetype/include/elipse"
    touch "$patched/.complete"
}
source_patches=
if [[ $variant == elipse ]]; then
    patches=$scripts_dir/qt-web-patches
    source_patches=$(cd "$patches" && cat series $(<series) freetype/* | sha256sum | cut -c1-12)
    patched=$cache/src/$source_package-$source_version-$source_patches
    [[ -f $patched/.complete ]] || with_lock "$patched.lock" patch_source
    src=$patched
fi

# --- Qt for WebAssembly, built once ------------------------------------------
# Each compile job of emscripten's takes up to about a gigabyte.
build_web_qt() {
    [[ ! -f $qt/.complete ]] || return 0
    local build=$cache/qt-build/$source_version-$qt_key jobs
    jobs=$(compile_jobs 1024)
    log "building Qt for WebAssembly ($variant) into $qt with $emcc_version"
    build_qt "$qt" "$build" "$src" "$toolchain" "$jobs" "${qt_options[@]}"
    log "Qt for WebAssembly built after $((SECONDS - started)) s"
}
qt_key=$(qt_cache_key "$toolchain" "$emcc_version" "${qt_options[@]}")
qt=$cache/qt/$source_version-$qt_key
[[ -f $qt/.complete ]] || with_lock "$qt.lock" build_web_qt
answer "$qt"
