#!/usr/bin/env bash
# Builds Mantivo's Debian package the way every Debian package is built,
# dpkg-buildpackage -b -us -uc with debhelper (debian/), and prints the path
# of the .deb as its last line.
#
#   scripts/package.sh            builds the program afresh with the flags of
#                                 dpkg-buildflags, hardening on, without tests
#   scripts/package.sh BUILD_DIR  packs a build folder that is already
#                                 configured and built, as it is: ./test.sh
#                                 packs its test build, compiled with the same
#                                 flags (scripts/debian-flags.sh)
#
# dpkg-buildpackage writes the package beside the source folder, so it runs on
# a copy of the sources in build-package/ (BUILD_DIR/debian-package/ when a
# folder is named), where the .deb lands; the repository stays clean.
#
# DEB_BUILD_OPTIONS is honoured as the caller sets it (nostrip, noopt,
# parallel=N, ...); the script adds parallel=2 when the caller names no
# parallel=, and, for a build folder, noautodbgsym.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# shellcheck source=scripts/packages.sh
source "$here/scripts/packages.sh"
mantivo_install_packages "${MANTIVO_PACKAGES[@]}" debhelper dpkg-dev

# with_option WORD: adds WORD to the build options unless an option of its
# name (the part before "=") is there already.
options=${DEB_BUILD_OPTIONS:-}
with_option() {
    local name=${1%%=*} word words
    read -ra words <<<"$options"
    for word in "${words[@]}"; do
        [ "${word%%=*}" = "$name" ] && return 0
    done
    options="${options:+$options }$1"
}
with_option parallel=2
if [ $# -ge 1 ]; then
    build=$(cd "$1" && pwd)
    if [ ! -f "$build/CMakeCache.txt" ]; then
        echo "package.sh: $build is no configured build folder" >&2
        exit 1
    fi
    out="$build/debian-package"
    export MANTIVO_BUILD_DIR="$build"
    # A test build's debug symbols are not worth a package of their own.
    with_option noautodbgsym
else
    out="$here/build-package"
fi

version=$(cd "$here" && dpkg-parsechangelog -S Version)
source_copy="$out/mantivo-$version"
rm -rf "$out"
mkdir -p "$source_copy"
# The sources as a clone has them, with the changes not yet committed: the
# files git knows and the new ones it does not ignore (no build folders).
if git -C "$here" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    (cd "$here" && git ls-files -z --cached --others --exclude-standard |
        tar --null -T - --ignore-failed-read --warning=no-failed-read -cf -) |
        tar -C "$source_copy" -xf -
else
    tar -C "$here" --exclude=./.git --exclude='./build*' -cf - . | tar -C "$source_copy" -xf -
fi

(cd "$source_copy" && DEB_BUILD_OPTIONS="$options" dpkg-buildpackage -b -us -uc >&2)

deb=$(find "$out" -maxdepth 1 -name "mantivo_${version}_*.deb" | head -n 1)
if [ -z "$deb" ]; then
    echo "No package was made in $out" >&2
    exit 1
fi
echo "$deb"
