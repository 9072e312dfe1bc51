# SPDX-FileCopyrightText: 2026 The elipse developers
# SPDX-License-Identifier: MIT
# shellcheck shell=bash disable=SC2034,SC2154 # (variables of test-in-debian.sh)

# The steps of scripts/test-in-debian.sh, sourced by it after lib.sh: how the
# programs of an architecture run here, the Debian mirror, the pristine root
# made by debootstrap, and a fresh copy of it with its mounts. They read
# suite, arch, host_arch, cache and emulation_cache.

binfmt=/proc/sys/fs/binfmt_misc

# how_programs_run EMULATE: sets native (yes or no), personality (the command
# that runs the root's programs as the architecture's own, natively) and qemu
# (the interpreter's name, under emulation). amd64 runs i386 programs itself,
# as arm64 runs armhf and armel ones, unless the kernel has 32-bit programs
# turned off (Linux 6.7 and later with ia32_emulation=off): then, or when
# EMULATE is yes, they run under qemu like any other architecture's.
how_programs_run() {
    local emulate=$1 error why=
    personality=() qemu=
    case $host_arch/$arch in
        "$arch/$arch") native=yes ;;
        amd64/i386) native=yes personality=(setarch i686) ;;
        arm64/armhf | arm64/armel) native=yes personality=(setarch armv7l) ;;
        *) native=no ;;
    esac
    if [[ $emulate == yes ]]; then
        [[ $host_arch/$arch == amd64/i386 ]] || [[ $native == no ]] ||
            die 2 "--emulate: this script emulates i386 on amd64 and other processors' architectures only"
        [[ $native == no ]] || why=", as asked (--emulate)"
        native=no
    elif [[ $host_arch/$arch == amd64/i386 ]] && ! error=$(runs_i386_program); then
        why=": this kernel does not run them (${error##*: }; 32-bit emulation is off, see its log)"
        native=no
    fi
    if [[ $native == no ]]; then
        personality=()
        case $arch in
            amd64) qemu=x86_64 ;;
            arm64) qemu=aarch64 ;;
            armhf | armel) qemu=arm ;;
            ppc64el) qemu=ppc64le ;;
            *) qemu=$arch ;; # i386, riscv64, s390x, mips64el
        esac
        log "$arch programs run under qemu-$qemu through binfmt_misc$why"
    fi
}

# runs_i386_program: whether the kernel runs a 32-bit x86 program: the
# smallest one there is, a static ELF file whose only instructions are
# exit(0). Prints the error where it does not.
runs_i386_program() {
    local probe status=0
    probe=$(mktemp "$cache/probe.XXXXXX")
    # ELF header: 32-bit, little-endian, an executable for the 386, entry at
    # 0x8048054; one program header: the whole file loaded at 0x8048000,
    # readable and executable. Then: mov eax, 1; xor ebx, ebx; int 0x80.
    printf '%b' '\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00' \
        '\x02\x00\x03\x00\x01\x00\x00\x00\x54\x80\x04\x08\x34\x00\x00\x00' \
        '\x00\x00\x00\x00\x00\x00\x00\x00\x34\x00\x20\x00\x01\x00\x00\x00\x00\x00\x00\x00' \
        '\x01\x00\x00\x00\x00\x00\x00\x00\x00\x80\x04\x08\x00\x80\x04\x08' \
        '\x5d\x00\x00\x00\x5d\x00\x00\x00\x05\x00\x00\x00\x00\x10\x00\x00' \
        '\xb8\x01\x00\x00\x00\x31\xdb\xcd\x80' >"$probe"
    chmod 755 "$probe"
    "$probe" 2>&1 || status=$?
    rm -f "$probe"
    return "$status"
}

# enable_emulation: the kernel hands the architecture's programs to Debian
# 13's qemu user emulation through binfmt_misc, whatever this machine's
# release: Debian 12's qemu (7.2) runs i386 programs wrongly (see
# docs/architectures.md), and Debian 13's qemu-user has static programs that
# run on either. The package is fetched once into $emulation_cache (sets
# emulator, its folder, and qemu_version) and registered with qemu's own
# magic, mask and flags, "F" among them: the kernel opens the interpreter
# once, so it need not exist inside the root. The entry's name is this run's
# own (elipse-qemu-ARCH-PID): runs side by side each have theirs and remove
# only theirs at exit. The kernel takes the entry registered last, so this
# one comes before the machine's own. binfmt_misc is mounted where it is not.
enable_emulation() {
    local conf name type offset magic mask interpreter flags _
    fetch_debian_package "$emulation_cache" trixie qemu-user
    emulator=$debian_package qemu_version=${debian_package##*/}
    conf=$emulator/usr/share/qemu/binfmt.d/qemu-$qemu.conf
    [[ -f $conf ]] || die 2 "qemu $qemu_version has no binfmt_misc configuration for $arch (qemu-$qemu)"
    # A colon ends binfmt_misc's fields.
    [[ $emulator != *:* ]] || die 2 "binfmt_misc cannot take $emulator: a colon in the path"
    if [[ ! -e $binfmt/register ]]; then
        log "mounting binfmt_misc on $binfmt (this machine had it unmounted)"
        mount -t binfmt_misc binfmt_misc "$binfmt"
    fi
    name=elipse-qemu-$qemu-$$
    IFS=: read -r _ _ type offset magic mask interpreter flags <"$conf"
    [[ $flags == *F* ]] || flags+=F
    log "registering qemu-$qemu $qemu_version with binfmt_misc as $name"
    printf ':%s:%s:%s:%s:%s:%s:%s\n' "$name" "$type" "$offset" "$magic" "$mask" \
        "$emulator$interpreter" "$flags" >"$binfmt/register"
    on_exit unregister_binfmt "$binfmt/$name"
    grep -qx enabled "$binfmt/$name" || die 2 "binfmt_misc entry $name is disabled"
}
unregister_binfmt() { echo -1 >"$1"; }

# make_pristine_root: the minimal root of the suite and architecture, made
# once by debootstrap and kept as a tarball in $pristine; its downloaded
# packages stay in $archives for every later run. Runs side by side make it
# once: the others wait for it.
make_pristine_root() {
    pristine=$cache/root.tar
    archives=$cache/archives
    mkdir -p "$archives/partial"
    [[ -s $pristine ]] || with_lock "$cache/root.lock" debootstrap_root
}
debootstrap_root() {
    [[ ! -s $pristine ]] || return 0
    log "making the minimal root once (debootstrap from $mirror), kept in $pristine"
    local fresh
    rm -rf --one-file-system "$cache"/debootstrap.* "$pristine.part"
    fresh=$(mktemp -d "$cache/debootstrap.XXXXXX")
    "${personality[@]}" debootstrap --arch="$arch" --variant=minbase --cache-dir="$archives" \
        "$suite" "$fresh" "$mirror"
    # No services start inside the root while packages are installed.
    printf '#!/bin/sh\nexit 101\n' >"$fresh/usr/sbin/policy-rc.d"
    chmod 755 "$fresh/usr/sbin/policy-rc.d"
    # Keep the downloaded packages, for the shared archives folder.
    echo 'Binary::apt::APT::Keep-Downloaded-Packages "true";' \
        >"$fresh/etc/apt/apt.conf.d/10keep-debs"
    rm -f "$fresh"/var/cache/apt/archives/*.deb
    tar -C "$fresh" --numeric-owner -cf "$pristine.part" .
    mv "$pristine.part" "$pristine"
    rm -rf --one-file-system "$fresh"
}

# unpack_root: a fresh copy of the pristine root in $run, with /proc, /sys,
# /dev, its own /tmp and /dev/shm, and the packages downloaded so far in its
# apt's archives (links to $archives: each run's apt has its own, so that
# runs side by side do not wait for each other's lock, and what a run
# downloads goes into $archives at its end). At exit every process still
# running in it is killed, the mounts go and the copy is removed; so are the
# copies of runs that were killed before they could do that (each run holds
# its copy's lock).
unpack_root() {
    local lock
    exec {lock}>>"$cache/runs.lock"
    flock "$lock"
    remove_killed_runs
    run=$(mktemp -d "$cache/run.XXXXXX")
    exec {run_lock}>"$run.lock"
    flock "$run_lock"
    exec {lock}>&-
    mounts=()
    on_exit remove_root
    log "unpacking a fresh root in $run"
    tar -C "$run" --numeric-owner -xf "$pristine"
    cp -al "$archives/." "$run/var/cache/apt/archives/"
    mount_in proc -t proc proc
    mount_in sys --bind /sys
    mount_in dev --bind /dev
    mount_in dev/pts --bind /dev/pts
    mount_in dev/shm -t tmpfs -o mode=1777 tmpfs
    mount_in tmp -t tmpfs -o mode=1777 tmpfs
    cp /etc/resolv.conf "$run/etc/resolv.conf" 2>/dev/null || true
    chroot "$run" chown _apt:root /var/cache/apt/archives/partial 2>/dev/null || true
}
mount_in() { # mount_in TARGET mount-arguments...
    local target=$run/$1
    shift
    mkdir -p "$target"
    mount "$@" "$target"
    mounts+=("$target")
}
remove_root() {
    local i pid
    for pid in /proc/[0-9]*; do
        if [[ $(readlink "$pid/root" 2>/dev/null) == "$run" ]]; then
            kill -KILL "${pid#/proc/}" 2>/dev/null || true
        fi
    done
    for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
        umount "${mounts[i]}" 2>/dev/null || umount -l "${mounts[i]}" 2>/dev/null || true
    done
    # What this run downloaded, for the next ones.
    cp -aln "$run"/var/cache/apt/archives/*.deb "$archives/" 2>/dev/null || true
    # Only delete the copy when nothing is mounted in it any more.
    if ! grep -q " $run/" /proc/self/mounts; then
        rm -rf --one-file-system "$run"
        rm -f "$run.lock"
    else
        log "left $run in place: something is still mounted there"
    fi
}
# remove_killed_runs: the copies of runs that no one holds the lock of any
# more, with whatever still runs or is mounted in them, and the binfmt_misc
# entries of runs that have ended.
remove_killed_runs() {
    local old entry
    for old in "$cache"/run.*/; do
        old=${old%/}
        [[ -d $old ]] && flock -n "$old.lock" true || continue
        log "removing what a killed run left: $old"
        run=$old mounts=()
        while read -r _ target _; do
            [[ $target == "$old"/* ]] && mounts+=("$target")
        done </proc/self/mounts
        remove_root
    done
    for entry in "$binfmt"/elipse-qemu-*-[0-9]*; do
        [[ -e $entry ]] || continue
        kill -0 "${entry##*-}" 2>/dev/null || unregister_binfmt "$entry"
    done
}

# check_programs_run: a program of the root runs, and the kernel runs it the
# way it should: itself, or (under emulation) through qemu's interpreter.
check_programs_run() {
    local pid exe="" _
    "${personality[@]}" chroot "$run" /bin/sleep 30 &
    pid=$!
    # Until chroot has started the root's program.
    for _ in $(seq 100); do
        exe=$(readlink "/proc/$pid/exe" 2>/dev/null) || break
        [[ $exe == */chroot ]] || break
        sleep 0.1
    done
    kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true
    if [[ $native == yes && $exe == "$run"/*/sleep ]]; then
        log "check: the root's programs run natively"
    elif [[ $native == no && $exe == "$emulator/usr/bin/qemu-$qemu" ]]; then
        log "check: the root's programs run under $exe"
    else
        die 1 "a program of the root ran as $exe, not $([[ $native == yes ]] && echo natively || echo "under qemu-$qemu")"
    fi
}
