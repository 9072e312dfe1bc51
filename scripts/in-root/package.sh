#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The elipse developers
# SPDX-License-Identifier: MIT

# Inside the root (scripts/test-in-debian.sh --package): what a build machine
# of the architecture does, then what a user does. The release package is
# built, running the unit tests, and installed; the X11 scenarios run from
# the source tree against the installed program and its launcher entry.
set -euo pipefail
cd /root/elipse
./scripts/package.sh
apt-get install -y -qq ./dist/elipse_*_"$(dpkg --print-architecture)".deb
echo "test: the release package built, its unit tests passed, and it installed"
# Every X11 scenario the installed program can take: all but the exception
# box.
exec python3 -B -m pytest -c tests/pytest.ini --rootdir tests -p no:cacheprovider -v \
    tests/realwindow/test_scenarios.py -k "x11 and not exception_box" \
    --app /usr/bin/elipse --launcher "$(dpkg -L elipse | grep '\.desktop$')" \
    --timeout 900 --artifacts /root/artifacts
