#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The elipse developers
# SPDX-License-Identifier: MIT

# Serves the browser build on this machine and prints its address:
#
#     scripts/run-web.sh [ZIP] [PORT]
#
# ZIP is the release (scripts/build-web.sh writes dist/elipse-VERSION-web.zip,
# the default); it is unpacked into dist/ and served there by the tests' page
# server (tests/harness/pageserver.py, Python's own library): .wasm files as
# application/wasm, as browsers require, and the release's compressed copies
# of its large files (.br, .gz) in their place to a browser that takes them,
# so that what goes over the wire is what a user downloads. PORT defaults to
# 8000. Ctrl+C stops it. Any static web host serves the same folder
# (docs/browser.md, "On any web host").
set -euo pipefail
# shellcheck source=scripts/lib.sh
. "$(dirname "$0")/lib.sh"
zip_file=${1:-$root/dist/elipse-$(project_version)-web.zip}
port=${2:-8000}
[[ -f $zip_file ]] || die 2 "no $zip_file: build it with scripts/build-web.sh"
install_packages --only unzip python3

name=$(basename "$zip_file" .zip)
rm -rf "${root:?}/dist/$name"
unzip -q "$zip_file" -d "$root/dist"
log "elipse in the browser: http://127.0.0.1:$port/ (Ctrl+C stops the server)"
cd "$root/dist/$name"
exec python3 "$root/tests/harness/pageserver.py" . "$port"
