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
# shellcheck source=scripts/lib.sh
. "$(dirname "$0")/lib.sh"
build=$(realpath -m "${1:-$root/build-package}")
dist=$(realpath -m "${2:-$root/dist}")
install_packages

# The version is project()'s in CMakeLists.txt; debian/changelog must agree.
version=$(project_version)
changelog_version=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Version)
if [[ -z $version || $version != "$changelog_version" ]]; then
    die 1 "CMakeLists.txt gives version '$version', debian/changelog '$changelog_version':" \
        "add a changelog entry for the new version (dch -v VERSION)"
fi

SOURCE_DATE_EPOCH=$(commit_time)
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
copy_source "$source"
find "$source" -exec touch --no-dereference --date="@$SOURCE_DATE_EPOCH" {} +

# As many compile jobs as there are cores, unless the caller says otherwise.
export DEB_BUILD_OPTIONS=${DEB_BUILD_OPTIONS:-parallel=$(nproc)}
(cd "$source" && dpkg-buildpackage --build=binary --no-sign)

mkdir -p "$dist"
arch=$(dpkg-architecture -qDEB_HOST_ARCH)
for deb in "elipse_${version}_$arch.deb" "elipse-dbgsym_${version}_$arch.deb"; do
    cp "$build/$deb" "$dist/"
    log "$dist/$deb"
done
