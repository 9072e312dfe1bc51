#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The elipse developers
# SPDX-License-Identifier: MIT

# Runs the README's test command (./scripts/test.sh) in a fresh minimal Debian
# root, as root and with no display, the way a new user of that release would:
#
#     scripts/test-in-debian.sh bookworm|trixie
#
# The committed HEAD of this checkout is cloned into the root; uncommitted
# changes are not included. The root comes from `debootstrap --variant=minbase`
# once and is kept as a pristine tarball; every run unpacks a fresh copy, so
# nothing a run installs or builds survives it. Downloaded packages are kept
# too, so later runs do not fetch them again. Both live in
# $ELIPSE_DEBIAN_CACHE (default /var/cache/elipse-test-in-debian), one folder
# per release. Needs root, debootstrap and the network to a Debian mirror
# ($DEBIAN_MIRROR, default http://deb.debian.org/debian). Not part of CI.
set -euo pipefail

suite=${1:-}
case $suite in
    bookworm | trixie) ;;
    *) echo "usage: $0 bookworm|trixie" >&2; exit 2 ;;
esac
if [[ $(id -u) -ne 0 ]]; then
    echo "test-in-debian: must run as root (debootstrap, chroot, mounts)" >&2
    exit 2
fi
command -v debootstrap >/dev/null || { echo "test-in-debian: needs debootstrap" >&2; exit 2; }

repo=$(cd "$(dirname "$0")/.." && pwd)
commit=$(git -C "$repo" rev-parse HEAD)
mirror=${DEBIAN_MIRROR:-http://deb.debian.org/debian}
cache=${ELIPSE_DEBIAN_CACHE:-/var/cache/elipse-test-in-debian}/$suite
pristine=$cache/root.tar
archives=$cache/archives
mkdir -p "$archives/partial"

log() { printf 'test-in-debian %s: %s\n' "$suite" "$*" >&2; }
started=$SECONDS

if [[ ! -s $pristine ]]; then
    log "making the minimal root once (debootstrap), kept in $pristine"
    fresh=$(mktemp -d "$cache/debootstrap.XXXXXX")
    debootstrap --variant=minbase --cache-dir="$archives" "$suite" "$fresh" "$mirror"
    # No services start inside the root while packages are installed.
    printf '#!/bin/sh\nexit 101\n' >"$fresh/usr/sbin/policy-rc.d"
    chmod 755 "$fresh/usr/sbin/policy-rc.d"
    # Keep the downloaded packages in the shared archives folder.
    echo 'Binary::apt::APT::Keep-Downloaded-Packages "true";' \
        >"$fresh/etc/apt/apt.conf.d/10keep-debs"
    rm -f "$fresh"/var/cache/apt/archives/*.deb
    tar -C "$fresh" --numeric-owner -cf "$pristine.part" .
    mv "$pristine.part" "$pristine"
    rm -rf --one-file-system "$fresh"
fi

run=$(mktemp -d "$cache/run.XXXXXX")
mounts=()
cleanup() {
    local i pid
    # Whatever the tests left running inside the root ends with the run.
    for pid in /proc/[0-9]*; do
        if [[ $(readlink "$pid/root" 2>/dev/null) == "$run" ]]; then
            kill -KILL "${pid#/proc/}" 2>/dev/null || true
        fi
    done
    for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
        umount "${mounts[i]}" 2>/dev/null || umount -l "${mounts[i]}" 2>/dev/null || true
    done
    # Only delete the copy when nothing is mounted in it any more.
    if ! grep -q " $run/" /proc/self/mounts; then
        rm -rf --one-file-system "$run"
    else
        log "left $run in place: something is still mounted there"
    fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

mount_in() { # mount_in TARGET mount-arguments...
    local target=$run/$1
    shift
    mkdir -p "$target"
    mount "$@" "$target"
    mounts+=("$target")
}

log "unpacking a fresh root in $run"
tar -C "$run" --numeric-owner -xf "$pristine"
mount_in proc -t proc proc
mount_in sys --bind /sys
mount_in dev --bind /dev
mount_in dev/pts --bind /dev/pts
mount_in dev/shm -t tmpfs -o mode=1777 tmpfs
mount_in tmp -t tmpfs -o mode=1777 tmpfs
mount_in var/cache/apt/archives --bind "$archives"
cp /etc/resolv.conf "$run/etc/resolv.conf" 2>/dev/null || true
chroot "$run" chown _apt:root /var/cache/apt/archives/partial 2>/dev/null || true

log "cloning $commit (committed HEAD only)"
git clone -q --no-hardlinks "$repo" "$run/root/elipse"
git -C "$run/root/elipse" checkout -q --detach "$commit"

log "running ./scripts/test.sh as root with no display"
output=$cache/last-run.log
status=0
chroot "$run" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=dumb \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    /bin/bash -c 'cd /root/elipse && ./scripts/test.sh' 2>&1 | tee "$output" || status=${PIPESTATUS[0]}

elapsed=$((SECONDS - started))
echo
echo "=== test-in-debian $suite: summary (full output in $output) ==="
# Each CTest summary (sanitizer build, then main build) with its failures.
grep -E '^(setup: |test: |[0-9]+% tests passed|The following tests FAILED|'$'\t'' *[0-9]+ - )' "$output" || true
printf 'Debian %s, commit %s: status %d after %dm%02ds\n' \
    "$(cat "$run/etc/debian_version")" "${commit:0:12}" "$status" $((elapsed / 60)) $((elapsed % 60))
exit "$status"
