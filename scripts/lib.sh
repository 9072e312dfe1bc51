# SPDX-FileCopyrightText: 2026 The elipse developers
# SPDX-License-Identifier: MIT
# shellcheck shell=bash disable=SC2034 # (variables set for the scripts)

# The steps that elipse's scripts share, sourced by each of them (which sets
# its own shell options):
#
#     . "$(dirname "$0")/lib.sh"
#
# Sets root (the checkout this file is in) and log_prefix (the script's name,
# which a script may change), and gives: logging and errors; root and sudo;
# Debian packages through setup.sh; commands run at exit; a private Xvfb;
# Wine prefixes; the project's version, its time and the Windows release's
# file names; Debian packages and source packages fetched as this machine's
# apt would.

scripts_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$scripts_dir/.." && pwd)
log_prefix=$(basename "$0" .sh)

# --- messages ------------------------------------------------------------------
log() { printf '%s: %s\n' "$log_prefix" "$*" >&2; }
die() { # die STATUS message...
    local status=$1
    shift
    log "$*"
    exit "$status"
}

# --- a script whose caller reads its answer ----------------------------------------
# answers_on_stdout: for a script whose caller takes its answer from standard
# output, as in qt=$(scripts/build-qt-web.sh). Called first thing: from then on
# everything the script and every program it runs print goes to standard error,
# whatever the program (apt-get source, dpkg-source, configure, a compiler), and
# only answer writes to the standard output the script was given.
answers_on_stdout() { exec {answer_fd}>&1 1>&2; }
# answer LINE...: each LINE on the caller's standard output.
answer() { printf '%s\n' "$@" >&"$answer_fd"; }

# --- root ----------------------------------------------------------------------
# as_root: what runs a command as root (nothing when this is root, or sudo).
as_root=()
need_root_or_sudo() {
    if ((EUID != 0)); then
        command -v sudo >/dev/null || die 1 "run as root or install sudo"
        as_root=(sudo)
    fi
}
# system_apt ARGUMENT...: apt-get on this machine's own package state, as
# root, one of elipse's scripts at a time (two started together would fail
# on apt's locks rather than wait: apt-get update does not wait for the
# lists' lock), and waiting for the package system while anyone else holds it.
system_apt() {
    "${as_root[@]}" mkdir -p /run/lock
    "${as_root[@]}" flock /run/lock/elipse-apt.lock apt-get -o DPkg::Lock::Timeout=600 "$@"
}
need_root() { # need_root why
    ((EUID == 0)) || die 2 "must run as root ($*)"
}

# --- the build root --------------------------------------------------------------
# in_build_root ARGUMENT...: the calling script runs in the Debian 13 root the
# releases are built in (scripts/build-root.sh); called outside it, with the
# script's own arguments, it runs the script again there and ends with its
# status.
in_build_root() {
    [[ -n ${ELIPSE_IN_BUILD_ROOT:-} ]] && return 0
    exec "$scripts_dir/build-root.sh" "$(realpath -s "$0")" "$@"
}

# --- caches shared by scripts that run at once ---------------------------------
# with_lock FILE command [argument...]: runs the command holding the lock on
# FILE (flock), waiting while another script holds it; the lock goes when the
# command ends or the script is killed. A cache entry is made under its lock
# and marked complete last, so that a script that finds the mark can use it,
# and one that takes the lock and finds no mark makes it again. The command
# runs as the script's own commands do: the first that fails ends the script
# (so never call with_lock where a failure is tested, as in `with_lock ... ||`
# or `if with_lock ...`: bash then lets every failure in it pass).
with_lock() {
    local file=$1 fd
    shift
    exec {fd}>>"$file"
    if ! flock -n "$fd"; then
        log "waiting for another script that holds $file"
        flock "$fd"
    fi
    "$@"
    exec {fd}>&-
}

# compile_jobs [MIB]: how many compile jobs this machine takes at once: one a
# processor it gives this script, and, with MIB (what a job may need), no more
# than its available memory holds.
compile_jobs() {
    local jobs memory
    jobs=$(nproc)
    if (($#)); then
        memory=$(awk '$1 == "MemAvailable:" { print int($2 / 1024) }' /proc/meminfo)
        ((memory / $1 >= jobs)) || jobs=$((memory / $1))
        ((jobs >= 1)) || jobs=1
    fi
    echo "$jobs"
}

# --- packages ------------------------------------------------------------------
# install_packages [--only] PACKAGE...: everything elipse needs and the
# packages named, or (--only) just those; what is present is skipped.
install_packages() { "$scripts_dir/setup.sh" "$@"; }

# --- at exit -------------------------------------------------------------------
# on_exit command [argument...]: runs the command when the script ends, however
# it ends (an interrupt ends it with status 130); the last one given runs
# first. A failing command does not stop the others.
exit_commands=()
on_exit() {
    local command
    printf -v command '%q ' "$@"
    exit_commands+=("$command")
    if ((${#exit_commands[@]} == 1)); then
        trap run_exit_commands EXIT
        trap 'exit 130' INT TERM
    fi
}
run_exit_commands() {
    local i
    for ((i = ${#exit_commands[@]} - 1; i >= 0; i--)); do
        eval "${exit_commands[i]}" || true
    done
}
# stop_process PID [SIGNAL]: ends a process this shell started (SIGTERM, or
# SIGNAL) and waits for it.
stop_process() {
    kill -"${2:-TERM}" "$1" 2>/dev/null || return 0
    wait "$1" 2>/dev/null || true
}

# --- a test script's stages ------------------------------------------------------
# stage NAME command...: runs one stage of a test script, its output also in
# $stage_logs/NAME.log, and notes its result (with the last summary line of
# pytest, CTest or a zip check) for stage_summary; stage_status is 1 once a
# stage has failed.
stage_results=()
stage_status=0
stage() {
    local name=$1 rc=0 line
    shift
    log "stage $name"
    "$@" 2>&1 | tee "$stage_logs/$name.log" || rc=${PIPESTATUS[0]}
    line=$(grep -E '^[0-9]+% tests passed|^=+ .* in [0-9.]+s|^the zip |^run [0-9]+: ' "$stage_logs/$name.log" | tail -1 || true)
    stage_results+=("$(printf '%-22s %-7s %s' "$name" "$( ((rc == 0)) && echo passed || echo FAILED)" "$line")")
    ((rc == 0)) || stage_status=1
}
stage_summary() { printf '%s\n' "${stage_results[@]}"; }

# --- a private X server ----------------------------------------------------------
# start_xvfb SCREEN [LOG]: an Xvfb on a free display, with a screen of SCREEN
# (such as 1280x800x24), accepting clients when this returns: it writes its
# display's number to a pipe once it does (-displayfd). Sets xvfb_display (such
# as :1) and xvfb_pid; the server ends at exit.
start_xvfb() {
    local screen=$1 output=${2:-/dev/null} fd number
    exec {fd}<> <(:)
    Xvfb -displayfd "$fd" -screen 0 "$screen" -nolisten tcp -noreset >"$output" 2>&1 &
    xvfb_pid=$!
    on_exit stop_process "$xvfb_pid"
    read -r -t 60 -u "$fd" number || die 1 "Xvfb did not start (its output: $output)"
    exec {fd}<&-
    xvfb_display=:$number
}

# --- Wine ------------------------------------------------------------------------
# wine_template CACHE: sets wine_template to a Wine prefix made by wineboot,
# once per Wine version, in CACHE/wine, that says it is Windows 10, the
# oldest that Qt 6.8 runs on (Wine 8.0 says Windows 7 by default). From here
# on Wine has no debugging channels (they also carry Debian's hint about a
# missing 32-bit Wine), makes no offer to install Mono or Gecko into a new
# prefix, and no launcher entries for this machine's desktop from what is
# installed.
wine_template() {
    export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
    wine_template=$1/wine/prefix-$(wine --version | tr -cs 'A-Za-z0-9.' '-' | sed 's/-*$//')-win10
    mkdir -p "$1/wine"
    [[ -f $wine_template/.complete ]] || with_lock "$wine_template.lock" make_wine_template
}
make_wine_template() {
    [[ ! -f $wine_template/.complete ]] || return 0
    log "making the Wine prefix template once: $wine_template"
    rm -rf "$wine_template"
    mkdir -p "$wine_template"
    WINEPREFIX=$wine_template wine wineboot --init
    WINEPREFIX=$wine_template wine winecfg /v win10
    WINEPREFIX=$wine_template wineserver --wait
    touch "$wine_template/.complete"
}

# wine_prefix TEMPLATE: sets wine_prefix to a new prefix, a copy of the
# template beside it: what Wine writes, the registry, copied; every other file
# a hard link (a copy where links cannot be made). At exit its Wine processes
# end and it is removed.
wine_prefix() {
    local template=$1 folder
    folder=$(mktemp -d "$(dirname "$template")/run-XXXXXX")
    wine_prefix=$folder/prefix
    on_exit remove_wine_prefix "$wine_prefix"
    cp -al "$template" "$wine_prefix" 2>/dev/null || {
        rm -rf "$wine_prefix"
        cp -a "$template" "$wine_prefix"
    }
    local reg
    for reg in "$template"/*.reg; do cp --remove-destination "$reg" "$wine_prefix/"; done
}
# end_wine PREFIX: ends every Wine process of a prefix.
end_wine() { WINEPREFIX=$1 wineserver --kill 2>/dev/null || true; }
remove_wine_prefix() {
    [[ -d $1 ]] && end_wine "$1"
    rm -rf "$(dirname "$1")"
}

# --- the project -----------------------------------------------------------------
# project_version [ROOT]: project()'s version in CMakeLists.txt, the one every
# release of elipse carries.
project_version() {
    sed -n 's/^project(elipse VERSION \([0-9.]*\).*/\1/p' "${1:-$root}/CMakeLists.txt"
}

# changelog_time [ROOT]: the time of debian/changelog's latest entry, in
# seconds since 1970: a time the source itself carries, with or without its
# history.
changelog_time() {
    dpkg-parsechangelog -l "${1:-$root}/debian/changelog" -S Timestamp
}

# commit_time [ROOT]: the last commit's time, or the changelog's where the
# source has no history (a source tarball).
commit_time() {
    if git -C "${1:-$root}" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git -C "${1:-$root}" log -1 --format=%ct
    else
        changelog_time "$@"
    fi
}

# copy_source [ROOT] DEST: the files of a checkout as they are now (tracked or
# new, never ignored ones such as build folders; without a history, all but
# build folders and dist/) copied into DEST. The copy has no history.
copy_source() {
    local from=$root
    (($# == 2)) && from=$1 && shift
    mkdir -p "$1"
    if git -C "$from" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git -C "$from" ls-files -z --cached --others --exclude-standard |
            (cd "$from" && while IFS= read -r -d '' f; do [[ -e $f ]] && printf '%s\0' "$f"; done) |
            tar -C "$from" --null --files-from=- -cf - | tar -C "$1" -xf -
    else
        tar -C "$from" --exclude='./build*' --exclude=./dist -cf - . | tar -C "$1" -xf -
    fi
}

# same_zip_elsewhere ZIP BUILD_SCRIPT WORK: the release zip built again by
# scripts/BUILD_SCRIPT from a copy of the source without its history, in a
# folder of its own under WORK, must have the same bytes as ZIP (in dist/).
same_zip_elsewhere() {
    local zip_file=$1 script=$2 work=$3 copy=$3/source second
    copy_source "$copy"
    "$copy/scripts/$script" >"$work/second-build.log" 2>&1 || { cat "$work/second-build.log"; return 1; }
    second=$copy/dist/$(basename "$zip_file")
    sha256sum "$zip_file" "$second"
    if ! cmp -s "$zip_file" "$second"; then
        # Which entries differ, for the report.
        diff <(unzip -Z -v "$zip_file" | grep -vE '^(Archive|  (offset|file system or operating system))') \
            <(unzip -Z -v "$second" | grep -vE '^(Archive|  (offset|file system or operating system))') | head -40
        echo "the zip differs when built from $copy without history"
        return 1
    fi
    echo "the zip built again elsewhere, without the history, has the same bytes"
}

# windows_release [ROOT]: sets version, windows_name (the folder the zip
# holds), windows_zip and windows_msi (their paths in dist/).
windows_release() {
    version=$(project_version "$@")
    windows_name=elipse-$version-windows-x64
    windows_zip=${1:-$root}/dist/$windows_name.zip
    windows_msi=${1:-$root}/dist/elipse-$version-x64.msi
}

# fill_template FILE FIELD=value...: FILE's text with each @FIELD@ replaced
# by its value; a field left unfilled is an error.
fill_template() {
    local file=$1 text field
    text=$(<"$file")
    shift
    for field; do
        text=${text//"@${field%%=*}@"/"${field#*=}"}
    done
    [[ $text != *@[A-Z_]*@* ]] || die 1 "a field of $(basename "$file") is left unfilled"
    printf '%s\n' "$text"
}

# project_contact: the address the project answers at (.reuse/dep5).
project_contact() {
    sed -n 's/^Upstream-Contact: .*<\(.*\)>/\1/p' "$root/.reuse/dep5"
}

# --- the browser build -----------------------------------------------------------
# web_emsdk: the folder that lays Debian's emscripten out as Qt expects emsdk
# to (scripts/build-qt-web.sh makes it): the build root's own, at the same
# place in every run.
web_emsdk=${TMPDIR:-/tmp}/elipse-emsdk
# web_environment: the environment emscripten and Qt's tools run in, exported.
web_environment() {
    export EMSDK=$web_emsdk EMSDK_PYTHON=/usr/bin/python3
    # The compiler's JavaScript tools need Debian's node modules (acorn).
    export NODE_PATH=/usr/share/nodejs
}
# web_configure BUILD [--default] [CMAKE_ARG...]: in the build root,
# configures BUILD for the browser with Qt for WebAssembly
# (scripts/build-qt-web.sh builds it once, and web_qt is its prefix; with
# --default, Qt as it builds by default) in the environment its emscripten
# runs in (web_environment), which stays exported for the build.
web_configure() {
    local build=$1 variant=()
    shift
    [[ ${1:-} == --default ]] && variant=(--default) && shift
    web_qt=$("$root/scripts/build-qt-web.sh" "${variant[@]}")
    web_environment
    # CMake keeps the Qt a folder was first configured with.
    if [[ -f $build/CMakeCache.txt ]] && ! grep -q "^Qt6_DIR:PATH=$web_qt/" "$build/CMakeCache.txt"; then
        log "$build was configured with another Qt: configuring it anew"
        rm -rf "$build"
    fi
    "$web_qt/bin/qt-cmake" -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
}

# --- Debian's packages and source packages ----------------------------------------
# debian_mirror: the Debian archive this machine's apt uses (not its
# security or updates suites), unless DEBIAN_MIRROR names one.
debian_mirror() {
    mirror=${DEBIAN_MIRROR:-$(apt-get indextargets --format '$(CODENAME) $(REPO_URI)' \
        'Created-By: Packages' 'Origin: Debian' 'Label: Debian' 2>/dev/null |
        awk '$1 !~ /-/ { print $2; exit }')}
    [[ -n $mirror ]] || die 2 "no Debian archive among this machine's apt sources: set DEBIAN_MIRROR"
}

# private_apt DIR TYPE [SUITE]: sets apt_private to the options that give
# apt-get a state of its own in DIR, made anew, and fetches its lists. Its
# entries are this machine's Debian entries with their type changed to TYPE
# (deb or deb-src): what it fetches comes from the same mirror and is checked
# with the same keys as this machine's packages. With SUITE, only the entries
# of the main archive (not its -updates, -security or -backports suites), for
# SUITE instead of their own.
private_apt() {
    local dir=$1 type=$2 suite=${3:-} entry file index
    # deb [OPTIONS] URI SUITE COMPONENT...: all up to the suite, and the suite.
    local line_suite='^([a-z-]+[[:space:]]+(\[[^]]*\][[:space:]]+)?[^[:space:]]+[[:space:]]+)[^[:space:]]+'
    rm -rf "$dir"
    mkdir -p "$dir/sources.list.d" "$dir/lists/partial" "$dir/cache"
    : >"$dir/sources.list"
    # The origin comes from the downloaded lists, which a new machine lacks.
    [[ -n $(debian_entries) ]] || system_apt update -qq
    while read -r entry; do
        file=${entry%:*} index=${entry##*:}
        if [[ $file == *.sources ]]; then
            awk -v RS= -v n="$index" 'NR == n' "$file" |
                sed -E "s/^Types:.*/Types: $type/${suite:+; s/^Suites:.*/Suites: $suite/}"
            echo
        else
            sed -n "${index}p" "$file" | sed -E "s/^deb(-src)?[[:space:]]+/$type /" |
                sed -E "${suite:+s/$line_suite/\1$suite/}" >>"$dir/sources.list"
        fi
    done < <(debian_entries ${suite:+main}) >"$dir/sources.list.d/debian.sources"
    apt_private=(-o Dir::Etc::SourceList="$dir/sources.list"
        -o Dir::Etc::SourceParts="$dir/sources.list.d"
        -o Dir::State::Lists="$dir/lists" -o Dir::Cache="$dir/cache"
        -o APT::Sandbox::User="$(id -un)")
    apt-get "${apt_private[@]}" update -qq
}
# debian_entries [main]: this machine's apt source entries from Debian, as
# FILE:INDEX; with main, those of the main archive only.
debian_entries() {
    apt-get indextargets --format '$(SOURCESENTRY) $(CODENAME)' 'Origin: Debian' 'Target-Of: deb' |
        awk -v main="${1:-}" 'main == "" || $2 !~ /-/ { print $1 }' | sort -u
}

# fetch_debian_source CACHE PACKAGE VERSION: sets debian_source to the folder
# that holds the source package unpacked, CACHE/src/PACKAGE-VERSION, fetching
# it the first time through a private apt state (private_apt) of its own.
# One script fetches into CACHE/src at a time (its lock); what a script
# killed half-way left there goes then.
fetch_debian_source() {
    local cache=$1 package=$2 version=$3
    debian_source=$cache/src/$package-$version
    mkdir -p "$cache/src" 2>/dev/null ||
        die 2 "cannot write $cache: run as root, or choose a folder of yours"
    [[ -d $debian_source/debian ]] || with_lock "$cache/src.lock" fetch_source_now "$cache/src" "$package" "$version"
}
fetch_source_now() {
    local folder=$1 package=$2 version=$3 unpack
    [[ ! -d $debian_source/debian ]] || return 0
    rm -rf "$folder"/unpack.*
    log "fetching the source of $package $version"
    unpack=$(mktemp -d "$folder/unpack.XXXXXX")
    private_apt "$unpack/apt" deb-src
    (cd "$unpack" && apt-get "${apt_private[@]}" source -qq "$package=$version")
    rm -rf "$debian_source"
    mv "$unpack/$package"-*/ "$debian_source"
    rm -rf "$unpack"
}

# fetch_debian_package FOLDER SUITE PACKAGE: sets debian_package to
# FOLDER/VERSION, PACKAGE of Debian's SUITE for this machine's architecture
# unpacked (dpkg-deb -x). The first call fetches it through a private apt
# state (private_apt); later ones take the newest version in FOLDER without
# asking the mirror (remove FOLDER for the suite's current one). VERSION
# leaves out the epoch: a colon cannot be in every path (binfmt_misc's).
# One script fetches into FOLDER at a time (FOLDER.lock).
fetch_debian_package() {
    local folder=$1
    mkdir -p "$folder" 2>/dev/null ||
        die 2 "cannot write $folder: run as root, or choose a folder of yours"
    newest_package "$folder"
    [[ -n $debian_package ]] || with_lock "$folder.lock" fetch_package_now "$@"
}
newest_package() {
    debian_package=$(find "$1" -mindepth 1 -maxdepth 1 -type d -name '[0-9]*' | sort -V | tail -n 1)
}
fetch_package_now() {
    local folder=$1 suite=$2 package=$3 work deb version
    newest_package "$folder"
    [[ -z $debian_package ]] || return 0
    rm -rf "$folder"/fetch.*
    log "fetching $package from Debian $suite, kept in $folder"
    work=$(mktemp -d "$folder/fetch.XXXXXX")
    private_apt "$work/apt" deb "$suite"
    (cd "$work" && apt-get "${apt_private[@]}" download -qq "$package")
    deb=("$work/${package}_"*.deb)
    version=$(dpkg-deb -f "${deb[0]}" Version)
    dpkg-deb -x "${deb[0]}" "$work/unpacked"
    debian_package=$folder/${version#*:}
    mv "$work/unpacked" "$debian_package"
    rm -rf "$work"
}

# qt_cache_key TOOLCHAIN COMPILER OPTION...: the key a Qt build is cached
# under: a digest of the source package ($source_package, $source_version,
# from installed_source, and $source_patches, a digest of the patches applied
# to it, if any), the configure options, the toolchain file's text, the
# compiler's version line, $qt_compile_flags and how build_qt builds. A
# change to any of them builds Qt again.
qt_cache_key() {
    local toolchain=$1 compiler=$2
    shift 2
    {
        echo "$source_package $source_version${source_patches:+ $source_patches}"
        printf '%s\n' "$@"
        cat "$toolchain"
        echo "$compiler"
        echo "${qt_compile_flags:-}"
        declare -f build_qt
    } | sha256sum | cut -c1-12
}

# build_qt QT BUILD SOURCE TOOLCHAIN JOBS OPTION... [-- CMAKE_ARGUMENT...]:
# Qt from SOURCE, with the installed Qt as its host tools, configured once in
# BUILD with the options (and CMake arguments) and the toolchain file,
# compiled, installed into QT and marked complete (QT/.complete); BUILD is
# removed then. Its C and C++ code is compiled with $qt_compile_flags, if
# any; the paths of the source and of the build folder, which a message or an
# assertion compiled into Qt may name, are mapped to neutral names, so that
# Qt's libraries do not depend on where the caches are. A
# build cut short goes on where it stopped. Says how long each stage took.
# Prints on standard output: a script that answers there calls
# answers_on_stdout first.
build_qt() {
    local qt=$1 build=$2 source=$3 toolchain=$4 jobs=$5 stage=$SECONDS
    shift 5
    local options=() cmake_arguments=()
    while (($#)) && [[ $1 != -- ]]; do
        options+=("$1")
        shift
    done
    (($#)) && shift && cmake_arguments=("$@")
    local flags="${qt_compile_flags:+$qt_compile_flags }-ffile-prefix-map=$source=qtbase"
    flags+=" -ffile-prefix-map=$build=qtbase-build"
    mkdir -p "$build" "$(dirname "$qt")"
    if [[ ! -f $build/build.ninja ]]; then
        log "configuring Qt"
        (cd "$build" && "$source/configure" -prefix "$qt" "${options[@]}" \
            -- -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" "${cmake_arguments[@]}" \
            "-DCMAKE_C_FLAGS=$flags" "-DCMAKE_CXX_FLAGS=$flags" \
            -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake")
        log "configure took $((SECONDS - stage)) s"
        stage=$SECONDS
    fi
    log "compiling Qt with $jobs jobs"
    cmake --build "$build" --parallel "$jobs"
    log "compile took $((SECONDS - stage)) s"
    rm -rf "$qt"
    cmake --install "$build" >/dev/null
    touch "$qt/.complete"
    rm -rf "$build"
}

# installed_source PACKAGE: sets source_package and source_version to the
# source package that the installed PACKAGE was built from.
installed_source() {
    source_package=$(dpkg-query -W -f='${source:Package}' "$1")
    source_version=$(dpkg-query -W -f='${source:Version}' "$1")
}
