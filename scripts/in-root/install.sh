#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The elipse developers
# SPDX-License-Identifier: MIT

# Inside the root (scripts/test-in-debian.sh --install): the release package
# in /root installed as a user would (apt, no recommended packages), the
# installed program run on an Xvfb, clicked and ended with SIGTERM, then the
# package removed and purged.
set -euo pipefail
# shellcheck source=scripts/lib.sh
. "$(dirname "$0")/lib.sh"
log_prefix="test"

apt-get update -qq
apt-get install -y -qq --no-install-recommends /root/elipse_*.deb >/dev/null
log "installed $(dpkg-query -W -f '${Package} ${Version} ${Architecture}' elipse)"
apt-get install -y -qq --no-install-recommends xvfb xauth xdotool imagemagick >/dev/null

start_xvfb 1280x800x24
XDG_RUNTIME_DIR=$(mktemp -d)
export DISPLAY=$xvfb_display XDG_RUNTIME_DIR
elipse &
program=$!
on_exit stop_process "$program"

# The window opens at 240,124: the button's centre is at 301,144 on the
# screen, the first circle's centre (fill #DA99D7) at 682,320.
xdotool search --sync --onlyvisible --name '^Form1$' >/dev/null
xdotool mousemove 301 144 click 1
for _ in $(seq 50); do
    colour=$(import -window root -crop 1x1+682+320 -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}' || true)
    [[ $colour == "#DA99D7" ]] && break
    sleep 0.2
done
[[ $colour == "#DA99D7" ]] || die 1 "the first circle's place shows $colour, not #DA99D7"
log "the installed program drew the first circle's colour: $colour"

kill -TERM "$program"
status=0
wait "$program" || status=$?
((status == 0)) || die 1 "the installed program ended with status $status on SIGTERM"
log "the installed program ended with status 0 on SIGTERM"

files=$(dpkg-query -L elipse | while read -r f; do [[ -d $f ]] || echo "$f"; done)
apt-get purge -y -qq elipse >/dev/null
for f in $files; do
    [[ ! -e $f ]] || die 1 "$f is left after purging"
done
if dpkg-query -W elipse 2>/dev/null | grep -q .; then
    die 1 "dpkg still knows elipse after purging"
fi
log "removed and purged, none of its $(echo "$files" | wc -l) files left"
