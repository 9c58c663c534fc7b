#!/usr/bin/env bash
# Installs what is missing, builds Mantivo with warnings on and runs every test
# headless. A second build with AddressSanitizer and UndefinedBehaviorSanitizer
# runs the tests again; set MANTIVO_SKIP_SANITIZERS=1 to leave it out. The
# tests include the replay of every fuzz corpus (tests/fuzz/corpus) and one
# very short run of the benchmarks (bench/) as a smoke test.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# shellcheck source=scripts/packages.sh
source "$here/scripts/packages.sh"
# shellcheck source=scripts/debian-flags.sh
source "$here/scripts/debian-flags.sh"
mantivo_install_packages "${MANTIVO_PACKAGES[@]}" "${MANTIVO_TEST_PACKAGES[@]}" \
    "${MANTIVO_PACKAGING_TEST_PACKAGES[@]}"

# The sources keep the project's .clang-format; a file that differs fails the run.
"$here/scripts/check-format.sh"

export QT_QPA_PLATFORM=offscreen

run_suite() {
    local build=$1
    shift
    cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DMANTIVO_WARNINGS=ON "$@" >/dev/null
    cmake --build "$build" -j2
    ctest --test-dir "$build" --output-on-failure -j2
}

# The test build has the flags of the Debian package, whose test packs it.
mapfile -t debian_flags < <(cd "$here" && mantivo_debian_cmake_flags)
run_suite "$here/build-test" "${debian_flags[@]}"
if [ "${MANTIVO_SKIP_SANITIZERS:-0}" != 1 ]; then
    # Leak checking is on; tests/lsan.supp names the toolkit's own caches.
    ASAN_OPTIONS=detect_leaks=1 \
        LSAN_OPTIONS="suppressions=$here/tests/lsan.supp:print_suppressions=0" \
        UBSAN_OPTIONS=print_stacktrace=1 \
        run_suite "$here/build-sanitize" -DMANTIVO_SANITIZE=ON
fi
echo "All tests passed."
