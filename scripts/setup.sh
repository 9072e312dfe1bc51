#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The elipse developers
# SPDX-License-Identifier: MIT

# Installs every Debian package that building, running and testing elipse needs,
# and the packages named as arguments (what another script needs on top);
# with --only, just the packages named (a script's tools on a machine that
# does not build elipse itself). Safe to run again: packages already present
# are skipped.
#
#     scripts/setup.sh [--only] [PACKAGE...]
set -euo pipefail
# shellcheck source=scripts/lib.sh
. "$(dirname "$0")/lib.sh"

only=no
if [[ ${1:-} == --only ]]; then
    only=yes
    shift
fi

# The sanitizer runtime must be the one of the clang that is used: the default
# clang's (libclang-rt-dev follows it), or, when a clang is installed already,
# the one of its version.
clang_runtime=libclang-rt-dev
if command -v clang >/dev/null; then
    clang_runtime=libclang-rt-$(clang -dumpversion | cut -d. -f1)-dev
fi

packages=(
    # build
    build-essential cmake ninja-build qt6-base-dev qt6-base-dev-tools libgl-dev
    # run (the X11 platform plugin is in libqt6gui6; fonts for the controls' texts)
    libqt6gui6 libqt6widgets6 fonts-dejavu-core
    # real-window tests and screenshots
    xvfb xauth xdotool x11-utils imagemagick procps
    # sanitizer and fuzzing builds
    clang "$clang_runtime" valgrind
    # llvm-symbolizer: sanitizer reports name functions, which suppressions match
    llvm
    # real-window suites: pytest, X11 through python-xlib, pictures through
    # Pillow; Wayland: weston nested in Xvfb, Qt's wayland platform
    python3 python3-pytest python3-xlib python3-pil weston qt6-wayland
    # a time limit per pytest test that still lets its fixtures clean up
    python3-pytest-timeout
    # the package and its launcher entry, metadata and icons
    dpkg-dev file desktop-file-utils appstream
    # the release package (scripts/package.sh) and its checks: lintian,
    # hardening-check (devscripts), reuse lint
    debhelper lintian devscripts reuse
    # the release's time stamp is its last commit's; reuse lint reads
    # .gitignore through git
    git
    # what a screen reader sees: the accessibility bus, pyatspi, a D-Bus session
    at-spi2-core python3-pyatspi dbus
    "$@"
)
[[ $only == no ]] || packages=("$@")

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if ((${#missing[@]} == 0)); then
    log "all packages present"
    exit 0
fi

need_root_or_sudo
export DEBIAN_FRONTEND=noninteractive
system_apt update -qq

# Debian builds not every package for every architecture: armhf has no
# libclang-rt-dev (the runtime of the default clang's version is there),
# riscv64 no valgrind. What is not built here is left out, and said; the
# tests that use it then fail on this machine.
available() {
    local candidate
    candidate=$(apt-cache policy "$1" 2>/dev/null | awk '$1 == "Candidate:" { print $2 }')
    [[ -n $candidate && $candidate != "(none)" ]]
}
default_clang_runtime() {
    local clang
    clang=$(apt-cache depends clang 2>/dev/null | awk '$1 == "Depends:" && $2 ~ /^clang-[0-9]+$/ { print $2; exit }')
    [[ -n $clang ]] && available "libclang-rt-${clang#clang-}-dev" && echo "libclang-rt-${clang#clang-}-dev"
}
install=() left_out=()
for p in "${missing[@]}"; do
    if available "$p"; then
        install+=("$p")
    elif [[ $p == libclang-rt-dev ]] && runtime=$(default_clang_runtime); then
        install+=("$runtime")
    else
        left_out+=("$p")
    fi
done
if ((${#left_out[@]} > 0)); then
    log "not built by Debian for $(dpkg --print-architecture), left out: ${left_out[*]}"
fi
((${#install[@]} > 0)) || exit 0
log "installing ${install[*]}"
system_apt install -y -qq --no-install-recommends "${install[@]}"
