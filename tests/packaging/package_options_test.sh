#!/usr/bin/env bash
# scripts/package.sh hands dpkg-buildpackage the DEB_BUILD_OPTIONS its caller
# set, adding parallel=2 only when the caller names no parallel=, and
# noautodbgsym when it packs a build folder. It runs from a small copy of
# the sources (the script, the package list, the changelog), with a
# stand-in dpkg-buildpackage that records what it was given and leaves an
# empty .deb where the real one would: nothing is built.
set -euo pipefail
source_dir=$1

if ! command -v dpkg-parsechangelog >/dev/null; then
    echo "Skipped: dpkg-parsechangelog is missing (Debian: apt-get install dpkg-dev)"
    exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/build" "$work/source/scripts" "$work/source/debian"
touch "$work/build/CMakeCache.txt"
cp "$source_dir/scripts/package.sh" "$source_dir/scripts/packages.sh" "$work/source/scripts/"
cp "$source_dir/debian/changelog" "$work/source/debian/"
cat >"$work/bin/dpkg-buildpackage" <<STANDIN
#!/bin/sh
printf '%s' "\${DEB_BUILD_OPTIONS-(unset)}" >"$work/options"
touch "../mantivo_\$(dpkg-parsechangelog -S Version)_all.deb"
STANDIN
chmod +x "$work/bin/dpkg-buildpackage"

faults=0
# check CALLER'S_OPTIONS ("-" for none) EXPECTED [BUILD_DIR]
check() {
    local given=$1 expected=$2
    shift 2
    rm -f "$work/options"
    if [ "$given" = - ]; then
        env -u DEB_BUILD_OPTIONS PATH="$work/bin:$PATH" "$work/source/scripts/package.sh" "$@" >/dev/null
    else
        DEB_BUILD_OPTIONS=$given PATH="$work/bin:$PATH" "$work/source/scripts/package.sh" "$@" >/dev/null
    fi
    local got
    got=$(cat "$work/options")
    if [ "$got" != "$expected" ]; then
        echo "DEB_BUILD_OPTIONS=\"$given\" ${*:+(build folder)}: dpkg-buildpackage got \"$got\", not \"$expected\""
        faults=$((faults + 1))
    fi
}
check - "parallel=2"
check "nostrip noopt" "nostrip noopt parallel=2"
check "parallel=1 nostrip" "parallel=1 nostrip"
check - "parallel=2 noautodbgsym" "$work/build"
check "" "parallel=2 noautodbgsym" "$work/build"
check "parallel=1" "parallel=1 noautodbgsym" "$work/build"
check "nostrip noopt" "nostrip noopt parallel=2 noautodbgsym" "$work/build"
check "noopt parallel=8 noautodbgsym" "noopt parallel=8 noautodbgsym" "$work/build"
[ "$faults" = 0 ] || exit 1
echo "DEB_BUILD_OPTIONS honoured."
