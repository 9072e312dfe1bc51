#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The elipse developers
# SPDX-License-Identifier: MIT

# Installs what is missing and builds the Debian package of elipse in Release
# from this checkout, for this machine's architecture, running the unit tests
# on the way as Debian's build machines do (DEB_BUILD_OPTIONS=nocheck skips
# them): dist/elipse_<version>_<arch>.deb, with the debug symbols beside it in
# elipse-dbgsym_<version>_<arch>.deb.
#
# Usage: scripts/package.sh [BUILD_DIR [DIST_DIR]]   (build-package/, dist/)
#
# The checkout's files are copied into BUILD_DIR/elipse-<version> and built
# there with dpkg-buildpackage. The result depends on the commit only: its time
# is the last commit's, and no path of the build folder stays in it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build-package}")
dist=$(realpath -m "${2:-$root/dist}")
"$root/scripts/setup.sh"

# The version is project()'s in CMakeLists.txt; debian/changelog must agree.
version=$(sed -n 's/^project(elipse VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
changelog_version=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Version)
if [[ -z $version || $version != "$changelog_version" ]]; then
    echo "package: CMakeLists.txt gives version '$version', debian/changelog '$changelog_version':" \
        "add a changelog entry for the new version (dch -v VERSION)" >&2
    exit 1
fi

if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct)
else
    SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Timestamp)
fi
export SOURCE_DATE_EPOCH
# Names sort, and files get their modes, the same way on every machine.
export LC_ALL=C.UTF-8 TZ=UTC
umask 022

# The files of the checkout as they are now (tracked or new, never ignored
# ones such as build folders), each dated at the commit, so that no tool
# records the time of the copy. (Qt's resource compiler, which records the
# dates of the files it embeds, takes SOURCE_DATE_EPOCH instead.)
source=$build/elipse-$version
rm -rf "$build"
mkdir -p "$source"
if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git -C "$root" ls-files -z --cached --others --exclude-standard |
        (cd "$root" && while IFS= read -r -d '' f; do [[ -e $f ]] && printf '%s\0' "$f"; done) |
        tar -C "$root" --null --files-from=- -cf - | tar -C "$source" -xf -
else
    tar -C "$root" --exclude='./build*' --exclude=./dist -cf - . | tar -C "$source" -xf -
fi
find "$source" -exec touch --no-dereference --date="@$SOURCE_DATE_EPOCH" {} +

# As many compile jobs as there are cores, unless the caller says otherwise.
export DEB_BUILD_OPTIONS=${DEB_BUILD_OPTIONS:-parallel=$(nproc)}
(cd "$source" && dpkg-buildpackage --build=binary --no-sign)

mkdir -p "$dist"
arch=$(dpkg-architecture -qDEB_HOST_ARCH)
for deb in "elipse_${version}_$arch.deb" "elipse-dbgsym_${version}_$arch.deb"; do
    cp "$build/$deb" "$dist/"
    echo "package: $dist/$deb"
done
