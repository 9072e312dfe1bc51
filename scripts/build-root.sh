#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The elipse developers
# SPDX-License-Identifier: MIT

# Runs a command in a clean Debian 13 root, the one elipse's releases for
# Windows and the browser are built in, whatever Debian this machine runs:
#
#     scripts/build-root.sh COMMAND [ARGUMENT...]   # such as scripts/build-web.sh
#     scripts/build-root.sh                         # a shell in it
#     scripts/build-root.sh --prepare               # only make the root (once)
#     scripts/build-root.sh --packages              # what it holds, one package a line
#     scripts/build-root.sh --image                 # the folder it is kept in (made or not)
#
# The release scripts run themselves here (lib.sh's in_build_root), so
# nothing of this machine but its kernel goes into a release. The root is
# made once, the way Debian's build machines make theirs: debootstrap
# --variant=minbase of trixie for this machine's architecture, from the
# Debian mirror this machine's apt uses (with trixie-updates, and
# trixie-security where this machine has Debian's security archive), and the
# packages below, without recommended ones. It is kept as a folder in
# $ELIPSE_BUILD_ROOT_CACHE (default /var/cache/elipse-build-root), named for
# a digest of the suite, the architecture, the package list and
# scripts/in-root/build-root.sh; a change to any of them makes a new one, and
# the old one goes once no run uses it. `rm -rf` of the folder, or of the
# cache, makes it again from the mirror's current packages.
#
# Every run gets a fresh copy: an overlay on the kept root that is thrown
# away afterwards, with /proc, /sys, /dev, a /tmp of its own, and this
# checkout and the release caches ($ELIPSE_WEB_CACHE, $ELIPSE_WINDOWS_CACHE,
# $ELIPSE_QT_SOURCE if set) at their own paths, in mount and process
# namespaces of its own. When the command ends, or this script is killed,
# every process in the root ends and its mounts go. The command runs as root
# with ELIPSE_IN_BUILD_ROOT=1 and the caller's ELIPSE_ variables, in the
# caller's folder. Runs side by side each have their own copy; the root is
# made by one of them while the others wait. Needs root.
set -euo pipefail
# shellcheck source=scripts/lib.sh
. "$(dirname "$0")/lib.sh"

suite=trixie
# What the releases are built with, and nothing else.
packages=(
    # the program's build machinery, and Qt 6.8 as the host tools of the Qt
    # the releases are built against (and of elipse-packicon, which runs
    # during their builds)
    build-essential cmake ninja-build qt6-base-dev qt6-base-dev-tools libgl-dev
    # Debian's source package of that Qt (apt-get source), the changelog's
    # time (dpkg-parsechangelog)
    dpkg-dev
    # the browser: the compiler, wasm-opt, the JavaScript runtime it runs
    # on; the page's font, cut by fonttools; its compressed copies
    emscripten binaryen nodejs python3 python3-fonttools fonts-dejavu-core brotli zopfli
    # Windows: the cross compilers with the posix thread model (Qt needs it),
    # the installer (wixl; msitools)
    g++-mingw-w64-x86-64-posix wixl msitools
    # both releases' zips
    zip
)

cache=${ELIPSE_BUILD_ROOT_CACHE:-/var/cache/elipse-build-root}
arch=$(dpkg --print-architecture)
key=$({
    echo "$suite $arch"
    printf '%s\n' "${packages[@]}"
    cat "$scripts_dir/in-root/build-root.sh"
} | sha256sum | cut -c1-12)
image=$cache/$suite-$arch-$key

# --- inside the namespaces -----------------------------------------------------
# build-root.sh --namespace RUN FOLDER [BIND...] -- COMMAND...: the first
# process of the run's own mount and process namespaces: it mounts the
# fresh copy of the root in RUN/root and what goes in it, and becomes
# COMMAND, run in FOLDER inside it. Nothing mounted here is seen outside, and
# all of it goes when this process ends.
if [[ ${1:-} == --namespace ]]; then
    run=$2 folder=$3
    shift 3
    binds=()
    while [[ $1 != -- ]]; do
        binds+=("$1")
        shift
    done
    shift
    mkdir -p "$run/upper" "$run/work" "$run/root"
    if ! mount -t overlay overlay -o "lowerdir=$image,upperdir=$run/upper,workdir=$run/work" \
        "$run/root" 2>/dev/null; then
        log "no overlay file system here: copying the root for this run"
        cp -a --reflink=auto "$image/." "$run/root/"
    fi
    r=$run/root
    mount -t proc proc "$r/proc"
    mount --rbind /sys "$r/sys"
    mount --bind /dev "$r/dev"
    mount --bind /dev/pts "$r/dev/pts"
    mount -t tmpfs -o mode=1777 tmpfs "$r/dev/shm"
    mount -t tmpfs -o mode=1777 tmpfs "$r/tmp"
    for bind in "${binds[@]}"; do
        mkdir -p "$r$bind"
        mount --bind "$bind" "$r$bind"
    done
    cp /etc/resolv.conf "$r/etc/resolv.conf" 2>/dev/null || true
    environment=(HOME=/root LANG=C.UTF-8 TERM="${TERM:-dumb}" DEBIAN_FRONTEND=noninteractive
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin ELIPSE_IN_BUILD_ROOT=1)
    while IFS= read -r -d '' variable; do
        [[ $variable == ELIPSE_* ]] && environment+=("$variable")
    done </proc/self/environ
    [[ -d $r$folder ]] || folder=/
    exec chroot "$r" /usr/bin/env -i -C "$folder" "${environment[@]}" "$@"
fi

# --- outside -------------------------------------------------------------------
# Everything but the command's own output goes to standard error.
answers_on_stdout
[[ -z ${ELIPSE_IN_BUILD_ROOT:-} ]] || die 2 "this is the build root already"
mode=run
case ${1:-} in
    --prepare) mode=prepare ;;
    --packages) answer "${packages[@]}" && exit 0 ;;
    --image) answer "$image" && exit 0 ;;
    -*) die 2 "usage: scripts/build-root.sh [--prepare | --packages | --image | COMMAND [ARGUMENT...]]" ;;
esac
need_root "debootstrap, chroot, mounts"
mkdir -p "$cache/archives/partial" 2>/dev/null || die 2 "cannot write $cache"

# make_image: the root, made in $image.part and then renamed, by whoever holds
# the lock for making it (the others wait, then find it made); a folder left
# by a run killed half-way is made anew. debootstrap and apt keep the
# packages they download in $cache/archives, for the next root, one of them
# at a time.
make_image() {
    [[ ! -f $image/.complete ]] || return 0
    local fresh=$image.part mirror_line security archives_lock
    rm -rf --one-file-system "$fresh"
    install_packages --only debootstrap
    debian_mirror
    exec {archives_lock}>>"$cache/archives.lock"
    flock "$archives_lock"
    log "making the build root once: Debian $suite $arch from $mirror, in $image"
    debootstrap --arch="$arch" --variant=minbase --cache-dir="$cache/archives" "$suite" "$fresh" "$mirror"
    # The suite, its updates and its security updates, with their sources.
    mirror_line="$mirror $suite main"
    security=$(apt-get indextargets --format '$(REPO_URI)' 'Label: Debian-Security' 2>/dev/null | head -n 1)
    {
        printf 'deb %s\ndeb-src %s\n' "$mirror_line" "$mirror_line"
        printf 'deb %s %s-updates main\ndeb-src %s %s-updates main\n' "$mirror" "$suite" "$mirror" "$suite"
        if [[ -n $security ]]; then
            printf 'deb %s %s-security main\ndeb-src %s %s-security main\n' "$security" "$suite" "$security" "$suite"
        fi
    } >"$fresh/etc/apt/sources.list"
    # No services start inside the root while packages are installed.
    printf '#!/bin/sh\nexit 101\n' >"$fresh/usr/sbin/policy-rc.d"
    chmod 755 "$fresh/usr/sbin/policy-rc.d"
    mkdir -p "$fresh/root/in-root"
    cp "$scripts_dir/in-root/build-root.sh" "$fresh/root/in-root/"
    setpriv --pdeathsig KILL -- unshare --mount --pid --fork --kill-child --propagation private -- bash -c '
        set -e
        r=$1
        shift
        mount -t proc proc "$r/proc"
        mount --bind /dev "$r/dev"
        mount --bind /dev/pts "$r/dev/pts"
        mount -t tmpfs -o mode=1777 tmpfs "$r/tmp"
        mount --bind "$0" "$r/var/cache/apt/archives"
        cp /etc/resolv.conf "$r/etc/resolv.conf"
        exec chroot "$r" /usr/bin/env -i HOME=/root LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive \
            PATH=/usr/sbin:/usr/bin:/sbin:/bin /bin/bash /root/in-root/build-root.sh "$@"
    ' "$cache/archives" "$fresh" "${packages[@]}"
    rm -rf "$fresh/root/in-root" "$fresh/etc/resolv.conf"
    exec {archives_lock}>&-
    touch "$fresh/.complete"
    mv "$fresh" "$image"
    log "the build root is ready: $(du -sh --one-file-system "$image" | cut -f1) in $image"
}

# The image's lock: shared by every run that uses or makes it, for the run's
# whole time (the process inside inherits it), so that no one removes it
# meanwhile; a run that finds it unused and of another key takes it
# exclusively to remove that root. The root is made under a lock of its own:
# runs that start together wait for the one that makes it, then run side by
# side.
exec {image_lock}>>"$image.lock"
if ! flock -s -n "$image_lock"; then
    log "waiting for another script that removes the build root"
    flock -s "$image_lock"
fi
[[ -f $image/.complete ]] || with_lock "$cache/make-$(basename "$image").lock" make_image

# Roots of other keys that no run uses any more go, as do the copies of runs
# that were killed before they could remove theirs.
exec {runs_lock}>>"$cache/runs.lock"
flock "$runs_lock"
for other in "$cache/$suite-$arch"-*.lock; do
    [[ $other != "$image.lock" && -e $other ]] || continue
    if flock -n "$other" true; then
        log "removing a build root no run uses: ${other%.lock}"
        rm -rf --one-file-system "${other%.lock}" "${other%.lock}.part"
        rm -f "$other" "$cache/make-$(basename "${other%.lock}").lock"
    fi
done
for old in "$cache"/run.*/; do
    [[ -d $old ]] || continue
    if flock -n "$old/lock" true 2>/dev/null; then
        rm -rf --one-file-system "$old"
    fi
done
run=$(mktemp -d "$cache/run.XXXXXX")
exec {run_lock}>"$run/lock"
flock "$run_lock"
exec {runs_lock}>&-
on_exit rm -rf --one-file-system "$run"

if [[ $mode == prepare ]]; then
    log "the build root is ready in $image"
    exit 0
fi

# What the command sees of this machine: the checkout, the release caches.
binds=("$root")
for folder in "${ELIPSE_WEB_CACHE:-/var/cache/elipse-web}" "${ELIPSE_WINDOWS_CACHE:-/var/cache/elipse-windows}" \
    ${ELIPSE_QT_SOURCE:+"$ELIPSE_QT_SOURCE"}; do
    mkdir -p "$folder" 2>/dev/null || die 2 "cannot make $folder"
    binds+=("$(cd "$folder" && pwd -P)")
done
command=("$@")
((${#command[@]})) || command=(/bin/bash)
[[ ${command[0]} != */* ]] || command[0]=$(realpath -s "${command[0]}")
# The command's input and output are the caller's. If this script is killed,
# the namespaces' first process is killed with it, and every other with that;
# if it is asked to end (SIGTERM, SIGINT), it ends them first. It waits in
# the background for them, as bash would act on the request only once a
# command in the foreground had ended.
status=0
setpriv --pdeathsig KILL -- unshare --mount --pid --fork --kill-child --propagation private -- \
    "$scripts_dir/build-root.sh" --namespace "$run" "$PWD" "${binds[@]}" -- "${command[@]}" \
    <&0 >&"$answer_fd" &
namespaces=$!
# unshare ignores SIGTERM while its child runs: SIGKILL, and --kill-child
# takes the namespaces' first process with it.
on_exit stop_process "$namespaces" KILL
wait "$namespaces" || status=$?
exit "$status"
