#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The elipse developers
# SPDX-License-Identifier: MIT

# Runs the tests in a fresh minimal Debian root of a release and an
# architecture, as root and with no display, the way a new user of that
# system would:
#
#     scripts/test-in-debian.sh SUITE [ARCH] [--full | --package | --install | --prepare]
#
# SUITE is bookworm or trixie; ARCH any architecture Debian builds for
# (default: this machine's). amd64 and i386 run natively (the kernel runs
# 32-bit programs; i386 under a 32-bit personality, as Debian's build machines
# do); the others run under qemu-user-static through binfmt_misc, which the
# script sets up when the machine lacks it, and says so.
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
# and purges it. --prepare only makes the cached root and stops.
#
# The committed HEAD of this checkout is cloned into the root; uncommitted
# changes are not included. The root comes from `debootstrap --variant=minbase`
# once and is kept as a pristine tarball; every run unpacks a fresh copy, so
# nothing a run installs or builds survives it. Downloaded packages are kept
# too, so later runs do not fetch them again. Both live in
# $ELIPSE_DEBIAN_CACHE (default /var/cache/elipse-test-in-debian), one folder
# per release and architecture. The Debian mirror is the one this machine's
# apt uses ($DEBIAN_MIRROR overrides it). Needs root; not part of CI.
set -euo pipefail
# The whole script is one block, read before it runs: a run takes hours under
# emulation, and an edit of this file meanwhile must not change it.
{
usage() { echo "usage: $0 bookworm|trixie [ARCH] [--full|--package|--install|--prepare]" >&2; exit 2; }
suite=${1:-}
case $suite in
    bookworm | trixie) ;;
    *) usage ;;
esac
shift
host_arch=$(dpkg --print-architecture)
arch=$host_arch
mode=
for arg; do
    case $arg in
        --full) mode=full ;;
        --package) mode=package ;;
        --install) mode=install ;;
        --prepare) mode=prepare ;;
        -*) usage ;;
        *) arch=$arg ;;
    esac
done
if [[ $(id -u) -ne 0 ]]; then
    echo "test-in-debian: must run as root (debootstrap, chroot, mounts)" >&2
    exit 2
fi

log() { printf 'test-in-debian %s/%s: %s\n' "$suite" "$arch" "$*" >&2; }
started=$SECONDS

# How programs of ARCH run here: natively, as 32-bit programs of the same
# processor family, or emulated.
personality=()
case $host_arch/$arch in
    "$arch/$arch") native=yes ;;
    amd64/i386) native=yes personality=(setarch i686) ;;
    arm64/armhf | arm64/armel) native=yes personality=(setarch armv7l) ;;
    *) native=no ;;
esac
mode=${mode:-$([[ $native == yes ]] && echo full || echo package)}

needed=(debootstrap)
[[ $native == no ]] && needed+=(qemu-user-static binfmt-support)
missing=()
for p in "${needed[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
    log "installing ${missing[*]}"
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
fi

if [[ $native == no ]]; then
    # qemu's interpreter for ARCH, registered with binfmt_misc ("F": the
    # kernel opens it once, so it need not exist inside the root).
    case $arch in
        arm64) qemu=aarch64 ;;
        armhf | armel) qemu=arm ;;
        ppc64el) qemu=ppc64le ;;
        *) qemu=$arch ;;  # i386, riscv64, s390x, mips64el
    esac
    binfmt=/proc/sys/fs/binfmt_misc
    if [[ ! -e $binfmt/register ]]; then
        log "mounting binfmt_misc on $binfmt (this machine had it unmounted)"
        mount -t binfmt_misc binfmt_misc "$binfmt"
    fi
    if [[ ! -e $binfmt/qemu-$qemu ]]; then
        log "registering qemu-$qemu with binfmt_misc (update-binfmts --enable qemu-$qemu)"
        update-binfmts --enable "qemu-$qemu"
    fi
    grep -qx enabled "$binfmt/qemu-$qemu" || { log "binfmt_misc entry qemu-$qemu is disabled" ; exit 2; }
    log "$arch programs run under qemu-$qemu (binfmt_misc)"
fi

# The Debian archive this machine's apt uses (not its security or updates
# suites), unless DEBIAN_MIRROR names one.
mirror=${DEBIAN_MIRROR:-$(apt-get indextargets --format '$(CODENAME) $(REPO_URI)' \
    'Created-By: Packages' 'Origin: Debian' 'Label: Debian' 2>/dev/null |
    awk '$1 !~ /-/ { print $2; exit }')}
if [[ -z $mirror ]]; then
    log "no Debian archive among this machine's apt sources: set DEBIAN_MIRROR"
    exit 2
fi

repo=$(cd "$(dirname "$0")/.." && pwd)
commit=$(git -C "$repo" rev-parse HEAD)
cache=${ELIPSE_DEBIAN_CACHE:-/var/cache/elipse-test-in-debian}/$suite
[[ $arch == amd64 ]] || cache=$cache-$arch
pristine=$cache/root.tar
archives=$cache/archives
mkdir -p "$archives/partial"

if [[ ! -s $pristine ]]; then
    log "making the minimal root once (debootstrap from $mirror), kept in $pristine"
    fresh=$(mktemp -d "$cache/debootstrap.XXXXXX")
    "${personality[@]}" debootstrap --arch="$arch" --variant=minbase --cache-dir="$archives" \
        "$suite" "$fresh" "$mirror"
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

if [[ $mode == prepare ]]; then
    log "the root is ready in $pristine"
    exit 0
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

if [[ $mode == full ]]; then
    command='./scripts/test.sh'
elif [[ $mode == install ]]; then
    debs=("$cache"/dist/elipse_*_"$arch".deb)
    [[ -f ${debs[0]} ]] || { log "no release package in $cache/dist: run --full or --package first"; exit 2; }
    cp "${debs[0]}" "$run/root/"
    # The window opens at 240,124: the button's centre is at 301,144 on the
    # screen, the first circle's centre (fill #DA99D7) at 682,320.
    command=$(cat <<'EOF'
set -e
apt-get update -qq
apt-get install -y -qq --no-install-recommends /root/elipse_*.deb >/dev/null
echo "test: installed $(dpkg-query -W -f '${Package} ${Version} ${Architecture}' elipse)"
apt-get install -y -qq --no-install-recommends xvfb xauth xdotool imagemagick >/dev/null
Xvfb :5 -screen 0 1280x800x24 -nolisten tcp 2>/dev/null & xvfb=$!
program=
trap 'kill $program $xvfb 2>/dev/null' EXIT
export DISPLAY=:5 XDG_RUNTIME_DIR=$(mktemp -d)
sleep 1
elipse & program=$!
xdotool search --sync --onlyvisible --name '^Form1$' >/dev/null
xdotool mousemove 301 144 click 1
for i in $(seq 50); do
    colour=$(import -window root -crop 1x1+682+320 -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}')
    [ "$colour" = "#DA99D7" ] && break
    sleep 0.2
done
echo "test: the installed program drew the first circle's colour: $colour"
[ "$colour" = "#DA99D7" ]
kill -TERM $program
wait $program
program=
echo "test: the installed program ended with status 0 on SIGTERM"
files=$(dpkg-query -L elipse | while read -r f; do [ -d "$f" ] || echo "$f"; done)
apt-get purge -y -qq elipse >/dev/null
for f in $files; do [ ! -e "$f" ] || { echo "test: $f is left after purging"; exit 1; }; done
! dpkg-query -W elipse 2>/dev/null | grep -q .
echo "test: removed and purged, none of its $(echo "$files" | wc -l) files left"
EOF
)
else
    # The X11 scenarios run from the source tree against the installed
    # program and its launcher entry. (The exception box needs a test-only
    # program, which the package does not install.)
    scenarios=()
    for name in startup_click slider_keys resize edit_blink list_clicks hints quit app_id; do
        scenarios+=("'tests/realwindow/test_scenarios.py::test_${name}[x11]'")
    done
    command="./scripts/package.sh && apt-get install -y -qq ./dist/elipse_*_$arch.deb"
    command+=" && echo 'test: the release package built, its unit tests passed, and it installed'"
    command+=" && python3 -B -m pytest -c tests/pytest.ini --rootdir tests -p no:cacheprovider -v ${scenarios[*]}"
    command+=" --app /usr/bin/elipse --launcher \$(dpkg -L elipse | grep '\\.desktop\$')"
    command+=" --deadline 900 --artifacts /root/artifacts"
fi

log "running $command as root with no display"
output=$cache/last-run.log
status=0
"${personality[@]}" chroot "$run" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=dumb \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    DEBIAN_FRONTEND=noninteractive ${ELIPSE_TEST_GRAB_DELAY_MS:+ELIPSE_TEST_GRAB_DELAY_MS=$ELIPSE_TEST_GRAB_DELAY_MS} \
    ELIPSE_TEST_LATENCY_MS=${ELIPSE_TEST_LATENCY_MS:-$([[ $native == yes ]] && echo 100 || echo 180)} \
    /bin/bash -c "cd /root/elipse && $command" 2>&1 | tee "$output" || status=${PIPESTATUS[0]}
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
    "$(cat "$run/etc/debian_version")" "$arch" "$([[ $native == yes ]] && echo native || echo "qemu-$qemu")" \
    "${commit:0:12}" "$status" $((elapsed / 3600)) $((elapsed % 3600 / 60)) $((elapsed % 60))
exit "$status"
}
