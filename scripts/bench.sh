#!/usr/bin/env bash
# Builds the benchmarks in Release (build-bench/) and runs them properly: each
# case runs for at least MANTIVO_BENCH_MIN_TIME seconds (0.5 by default), the
# same run measures the baselines, and a table of every case with its time,
# its ratio, its target and HOLDS or OVER ends the output. The script exits
# with 0 when every target holds, and with 1 when a case fails or a target is
# missed, naming those OVER. Extra arguments go to the benchmark program (e.g.
# --benchmark_filter=fuel).
#
# The windows are timed on an X server of their own (Xvfb), until each is on
# screen and painted, as on a user's desktop; MANTIVO_BENCH_PLATFORM=offscreen
# times them on Qt's offscreen platform instead (no X server, no mapping).
# Every case but the start-up runs MANTIVO_BENCH_REPETITIONS times (5) and the
# table takes the median, as a busy machine's figures vary from run to run.
# MANTIVO_BENCH_STARTS sets how many times the program and the bare program
# are started for the start-up case (25 by default).
#
# The saves (a fill-up, a service update, and their baseline: one record
# appended with pwrite, fdatasync and an fsync of its folder, made in turn)
# are timed in a temporary folder beside the benchmark program, on the disk
# of the build directory; MANTIVO_BENCH_SAVE_DIR names another folder. A
# memory file system (tmpfs) times no disk at all: the table names the file
# system used. Only the saves: scripts/bench.sh --benchmark_filter=saves
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$here/build-bench"

# shellcheck source=scripts/packages.sh
source "$here/scripts/packages.sh"
mantivo_install_packages "${MANTIVO_PACKAGES[@]}" libbenchmark-dev libxcb1-dev xvfb

cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DMANTIVO_WARNINGS=ON \
    -DBUILD_TESTING=ON -DMANTIVO_BENCH=ON >/dev/null
cmake --build "$build" -j2 --target mantivo_bench

if [ "${MANTIVO_BENCH_PLATFORM:-xcb}" = offscreen ]; then
    export QT_QPA_PLATFORM=offscreen
else
    # Xvfb picks a free display and writes its number once it takes clients.
    number_file=$(mktemp)
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$number_file" 2>/dev/null &
    xvfb=$!
    trap 'kill "$xvfb" 2>/dev/null || true; rm -f "$number_file"' EXIT
    for _ in $(seq 100); do
        [ -s "$number_file" ] && break
        sleep 0.1
    done
    if [ ! -s "$number_file" ]; then
        echo "bench.sh: Xvfb did not start" >&2
        exit 1
    fi
    export DISPLAY=":$(tr -d '[:space:]' <"$number_file")"
    export QT_QPA_PLATFORM=xcb
fi
# The benchmark program judges the targets (its exit status) when told to.
MANTIVO_BENCH_VERDICT=1 "$build/bench/mantivo_bench" \
    --benchmark_min_time="${MANTIVO_BENCH_MIN_TIME:-0.5}" \
    --benchmark_repetitions="${MANTIVO_BENCH_REPETITIONS:-5}" \
    --benchmark_report_aggregates_only=true --benchmark_enable_random_interleaving=true "$@"
