#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The elipse developers
# SPDX-License-Identifier: MIT

# Inside the root (scripts/test-in-debian.sh --package): what a build machine
# of the architecture does, then what a user does. The release package is
# built, running the unit tests, and installed; the X11 scenarios run from
# the source tree against the installed program and its launcher entry.
# (The exception box needs a test-only program, which the package does not
# install.)
set -euo pipefail
cd /root/elipse
./scripts/package.sh
apt-get install -y -qq ./dist/elipse_*_"$(dpkg --print-architecture)".deb
echo "test: the release package built, its unit tests passed, and it installed"
scenarios=()
for name in startup_click slider_keys resize edit_blink list_clicks hints quit app_id; do
    scenarios+=("tests/realwindow/test_scenarios.py::test_${name}[x11]")
done
exec python3 -B -m pytest -c tests/pytest.ini --rootdir tests -p no:cacheprovider -v "${scenarios[@]}" \
    --app /usr/bin/elipse --launcher "$(dpkg -L elipse | grep '\.desktop$')" \
    --deadline 900 --artifacts /root/artifacts
