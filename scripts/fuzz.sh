#!/usr/bin/env bash
# Fuzzes every reader of outside data with libFuzzer, one target after the
# other, and merges what is new into the kept corpora (tests/fuzz/corpus).
#
#     scripts/fuzz.sh [SECONDS] [TARGET...]
#
# SECONDS is the time per target (60 by default); MANTIVO_FUZZ_RUNS=N runs
# each target for N executions instead. Targets are the names of
# tests/fuzz/corpus/* (all of them by default). Installs clang when missing and
# builds into build-fuzz/ with -fsanitize=fuzzer,address,undefined. A crash,
# leak, sanitizer report or broken rule stops that target; its input is kept
# in build-fuzz/artifacts/ and the script ends with a failure after the rest.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-60}
[ $# -gt 0 ] && shift
build="$here/build-fuzz"
corpus="$here/tests/fuzz/corpus"

# shellcheck source=scripts/packages.sh
source "$here/scripts/packages.sh"
mantivo_install_packages
mantivo_install_packages clang

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for dir in "$corpus"/*/; do
        targets+=("$(basename "$dir")")
    done
fi

# The largest input worth trying: a record file just past its capacity.
max_len() {
    case $1 in
        maint_log | fuel_figures) echo 196608 ;;
        car_list | service_items | due_computation) echo 8192 ;;
        *) echo 4096 ;;
    esac
}

CC=clang CXX=clang++ cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DMANTIVO_FUZZ=ON -DMANTIVO_WARNINGS=OFF -DMANTIVO_BENCH=OFF >/dev/null
cmake --build "$build" -j2 --target "${targets[@]/#/fuzz_}"

# The harnesses write their files into a temporary folder: keep it in memory.
[ -d /dev/shm ] && export TMPDIR=/dev/shm
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
failed=()
for target in "${targets[@]}"; do
    echo "== fuzz_$target"
    fresh="$build/fresh/$target"
    artifacts="$build/artifacts/$target"
    rm -rf "$fresh"
    mkdir -p "$fresh" "$artifacts"
    limit=(-max_total_time="$seconds")
    [ -n "${MANTIVO_FUZZ_RUNS:-}" ] && limit=(-runs="$MANTIVO_FUZZ_RUNS")
    if ! nice "$build/tests/fuzz/fuzz_$target" "${limit[@]}" -max_len="$(max_len "$target")" \
        -artifact_prefix="$artifacts/" -print_final_stats=1 "$fresh" "$corpus/$target"; then
        failed+=("$target")
    fi
    # Only what reaches new code joins the kept corpus.
    nice "$build/tests/fuzz/fuzz_$target" -merge=1 -max_len="$(max_len "$target")" \
        "$corpus/$target" "$fresh" 2>&1 | grep -E '^MERGE-OUTER: [0-9]+ new files' || true
done

if [ ${#failed[@]} -gt 0 ]; then
    echo "Fuzzing found faults in: ${failed[*]} (inputs in $build/artifacts/)" >&2
    exit 1
fi
echo "Fuzzing found nothing."
