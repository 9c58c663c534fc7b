#!/usr/bin/env bash
# Builds Mantivo's Debian package and prints the path of the .deb as its last
# line. The build goes to build-package (Release, without tests) unless a
# build folder is named; a folder already configured is built and packed as
# it is configured.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$here/build-package}

# shellcheck source=scripts/packages.sh
source "$here/scripts/packages.sh"
mantivo_install_packages
mantivo_install_packages dpkg-dev  # cpack finds the dependencies with dpkg-shlibdeps

if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >&2
fi
cmake --build "$build" -j2 >&2
out="$build/packages"
rm -rf "$out"
(cd "$build" && cpack -G DEB -B "$out" >&2)
deb=$(find "$out" -maxdepth 1 -name 'mantivo_*.deb' | head -n 1)
if [ -z "$deb" ]; then
    echo "No package was made in $out" >&2
    exit 1
fi
echo "$deb"
