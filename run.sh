#!/usr/bin/env bash
# Installs what is missing, builds Mantivo and starts it in its working folder.
# The working folder defaults to ~/Mantivo; set MANTIVO_HOME to use another.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
MANTIVO_HOME=${MANTIVO_HOME:-$HOME/Mantivo}
build="$here/build-release"

# shellcheck source=scripts/packages.sh
source "$here/scripts/packages.sh"
mantivo_install_packages

cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j2

# The working folder holds the data directory, the help texts and the pictures.
mkdir -p "$MANTIVO_HOME/MNVDATA"
if compgen -G "$here/resources/help/*.txt" >/dev/null; then
    cp "$here"/resources/help/*.txt "$MANTIVO_HOME/"
fi
# The pictures are drawn by the build into build-release/tools/pictures.
cp "$build"/tools/pictures/* "$MANTIVO_HOME/"

cd "$MANTIVO_HOME"
exec "$build/src/app/mantivo" --data-dir "$MANTIVO_HOME"
