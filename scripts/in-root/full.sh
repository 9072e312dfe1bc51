#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The elipse developers
# SPDX-License-Identifier: MIT

# Inside the root (scripts/test-in-debian.sh --full): the README's test
# command in the clone.
set -euo pipefail
cd /root/elipse
exec ./scripts/test.sh
