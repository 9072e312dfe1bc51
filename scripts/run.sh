#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The elipse developers
# SPDX-License-Identifier: MIT

# Installs what is missing, builds elipse and starts it on your display.
set -euo pipefail
# shellcheck source=scripts/lib.sh
. "$(dirname "$0")/lib.sh"
install_packages
"$root/scripts/build.sh"
if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} ]]; then
    echo "elipse is built ($root/build/src/app/elipse) but there is no display to show it on:" >&2
    echo "run this from a desktop session, or set DISPLAY (for example under Xvfb)." >&2
    exit 1
fi
exec "$root/build/src/app/elipse"
