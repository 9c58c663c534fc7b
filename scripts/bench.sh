#!/usr/bin/env bash
# Builds the benchmarks in Release (build-bench/) and runs them properly: each
# case runs for at least MANTIVO_BENCH_MIN_TIME seconds (0.5 by default), the
# same run measures the bare-window baseline, and a table of every case with
# its time, its ratio, its target and PASS/OVER ends the output. Extra
# arguments go to the benchmark program (e.g. --benchmark_filter=fuel).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$here/build-bench"

# shellcheck source=scripts/packages.sh
source "$here/scripts/packages.sh"
mantivo_install_packages "${MANTIVO_PACKAGES[@]}" libbenchmark-dev

cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DMANTIVO_WARNINGS=ON \
    -DBUILD_TESTING=ON -DMANTIVO_BENCH=ON >/dev/null
cmake --build "$build" -j2 --target mantivo_bench

export QT_QPA_PLATFORM=offscreen
exec "$build/bench/mantivo_bench" --benchmark_min_time="${MANTIVO_BENCH_MIN_TIME:-0.5}" "$@"
