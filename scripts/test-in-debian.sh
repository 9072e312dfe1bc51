#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The elipse developers
# SPDX-License-Identifier: MIT

# Runs the tests in a fresh minimal Debian root of a release and an
# architecture, as root and with no display, the way a new user of that
# system would:
#
#     scripts/test-in-debian.sh SUITE [ARCH] [--full | --package | --install | --prepare] [--emulate]
#
# SUITE is bookworm or trixie; ARCH any architecture Debian builds for
# (default: this machine's; riscv64 is a release architecture from trixie
# on). amd64 and i386 run natively (the kernel runs 32-bit programs; i386
# under a 32-bit personality, as Debian's build machines do); the others run
# under Debian 13's qemu user emulation (its package qemu-user, fetched once
# and kept in the cache folder, below), which the script registers with
# binfmt_misc for the run, whatever the release of this machine. So does
# i386 when the kernel runs no 32-bit programs (Linux 6.7 and later with
# 32-bit emulation turned off), or with --emulate (or ELIPSE_EMULATE=1).
#
# --full (the default where the architecture runs natively) is the README's
# test command, ./scripts/test.sh. --package (the default under emulation,
# where every program runs several times slower) is what a build machine of
# that architecture does, and then what a user does: scripts/package.sh
# builds the release package, running the unit tests during the build; the
# package is installed; and the real-window scenarios (the first circle's
# colour and place, the window's icon, the slider, list, edit field, hints,
# quitting, the launcher's id) run against the installed program on X11,
# allowing the program 180 ms instead of 100 to read an input and show or
# hide a window (ELIPSE_TEST_LATENCY_MS). Either
# keeps the release package it built in the cache folder (below). --install
# takes that package into a fresh root as a user would (apt, no recommended
# packages), runs the installed program on an Xvfb and clicks it, and removes
# and purges it. --prepare only makes the cached root, checks that its
# programs run, and stops. What runs inside the root is scripts/in-root/.
#
# The committed HEAD of this checkout is cloned into the root; uncommitted
# changes are not included. The root comes from `debootstrap --variant=minbase`
# once and is kept as a pristine tarball; every run unpacks a fresh copy, so
# nothing a run installs or builds survives it. Downloaded packages are kept
# too, so later runs do not fetch them again. Both live in
# $ELIPSE_DEBIAN_CACHE (default /var/cache/elipse-test-in-debian), one folder
# per release and architecture; qemu in its qemu-user/VERSION. The Debian
# mirror is the one this machine's apt uses ($DEBIAN_MIRROR overrides it for
# the root). Needs root; not part of CI.
set -euo pipefail

# A run takes hours under emulation, and an edit of the scripts meanwhile must
# not change it: they run from a copy, made first.
if [[ -z ${ELIPSE_CHECKOUT:-} ]]; then
    staged=$(mktemp -d /tmp/test-in-debian.XXXXXX)
    cp -a "$(dirname "$0")/." "$staged/"
    ELIPSE_CHECKOUT=$(cd "$(dirname "$0")/.." && pwd) exec bash "$staged/test-in-debian.sh" "$@"
fi
# shellcheck source=scripts/lib.sh
. "$(dirname "$0")/lib.sh"
# shellcheck source=scripts/debian-root.sh
. "$scripts_dir/debian-root.sh"
on_exit rm -rf "$scripts_dir"
root=$ELIPSE_CHECKOUT
started=$SECONDS

usage() { die 2 "usage: scripts/test-in-debian.sh bookworm|trixie [ARCH] [--full|--package|--install|--prepare] [--emulate]"; }
suite=${1:-}
[[ $suite == bookworm || $suite == trixie ]] || usage
shift
host_arch=$(dpkg --print-architecture)
arch=$host_arch
mode=
emulate=$([[ ${ELIPSE_EMULATE:-0} == 1 ]] && echo yes || echo no)
for arg; do
    case $arg in
        --full | --package | --install | --prepare) mode=${arg#--} ;;
        --emulate) emulate=yes ;;
        -*) usage ;;
        *) arch=$arg ;;
    esac
done
log_prefix="test-in-debian $suite/$arch"
need_root "debootstrap, chroot, mounts"
caches=${ELIPSE_DEBIAN_CACHE:-/var/cache/elipse-test-in-debian}
cache=$caches/$suite
[[ $arch == amd64 ]] || cache=$cache-$arch
emulation_cache=$caches/qemu-user
mkdir -p "$cache"

how_programs_run "$emulate"
mode=${mode:-$([[ $native == yes ]] && echo full || echo package)}
install_packages --only debootstrap
[[ $native == yes ]] || enable_emulation
debian_mirror
make_pristine_root
unpack_root
check_programs_run
if [[ $mode == prepare ]]; then
    log "the root is ready in $pristine"
    exit 0
fi

commit=$(git -C "$root" rev-parse HEAD)
log "cloning $commit (committed HEAD only)"
git clone -q --no-hardlinks "$root" "$run/root/elipse"
git -C "$run/root/elipse" checkout -q --detach "$commit"
mkdir "$run/root/in-root"
cp "$scripts_dir/lib.sh" "$scripts_dir/in-root/$mode.sh" "$run/root/in-root/"
if [[ $mode == install ]]; then
    debs=("$cache"/dist/elipse_*_"$arch".deb)
    [[ -f ${debs[0]} ]] || die 2 "no release package in $cache/dist: run --full or --package first"
    cp "${debs[0]}" "$run/root/"
fi

log "running in-root/$mode.sh as root with no display"
output=$cache/last-run.log
status=0
"${personality[@]}" chroot "$run" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=dumb \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    DEBIAN_FRONTEND=noninteractive ${ELIPSE_TEST_GRAB_DELAY_MS:+ELIPSE_TEST_GRAB_DELAY_MS=$ELIPSE_TEST_GRAB_DELAY_MS} \
    ELIPSE_TEST_LATENCY_MS="${ELIPSE_TEST_LATENCY_MS:-$([[ $native == yes ]] && echo 100 || echo 180)}" \
    /bin/bash "/root/in-root/$mode.sh" 2>&1 | tee "$output" || status=${PIPESTATUS[0]}

# The release package the run built, for --install.
built=$(ls "$run"/root/elipse/dist/elipse_*_"$arch".deb "$run"/root/elipse/build/tests/release/dist/elipse_*_"$arch".deb 2>/dev/null | head -n 1 || true)
if [[ $mode != install && -n $built ]]; then
    mkdir -p "$cache/dist" && cp "$built" "$cache/dist/"
    log "kept the release package in $cache/dist"
fi
if ((status != 0)) && [[ -d $run/root/artifacts ]]; then
    rm -rf "$cache/artifacts" && cp -r "$run/root/artifacts" "$cache/artifacts"
    log "screenshots of the failed scenarios: $cache/artifacts"
fi

elapsed=$((SECONDS - started))
echo
echo "=== test-in-debian $suite $arch ($mode): summary (full output in $output) ==="
# Each CTest or pytest summary with its failures.
grep -E '^(setup: |test: |[0-9]+% tests passed|The following tests FAILED|'$'\t'' *[0-9]+ - |=+ .*(passed|failed|error).* =+$|(PASSED|FAILED|ERROR) )' "$output" || true
printf 'Debian %s %s (%s), commit %s: status %d after %dh%02dm%02ds\n' \
    "$(cat "$run/etc/debian_version")" "$arch" "$([[ $native == yes ]] && echo native || echo "qemu-$qemu $qemu_version")" \
    "${commit:0:12}" "$status" $((elapsed / 3600)) $((elapsed % 3600 / 60)) $((elapsed % 60))
exit "$status"
