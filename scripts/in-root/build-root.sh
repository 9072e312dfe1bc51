#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The elipse developers
# SPDX-License-Identifier: MIT

# Inside a new root (scripts/build-root.sh, once per root): the packages the
# releases are built with, the arguments, from the suite and its updates,
# without recommended packages. The lists stay, for apt-get source; the
# downloaded packages stay in the cache mounted on apt's archives.
set -euo pipefail
apt-get update -qq
apt-get install -y -qq --no-install-recommends "$@"
apt-get upgrade -y -qq
