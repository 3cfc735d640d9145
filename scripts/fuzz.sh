#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer in build-fuzz/ and runs
# each for SECONDS (default 60), one after the other, on a copy of its seed
# corpus (fuzz/corpus/<target>/ stays untouched).
#   scripts/fuzz.sh [SECONDS] [TARGET...]     e.g. scripts/fuzz.sh 600 fuzz_decoders
# Prints executions per second and totals; exits non-zero on any finding
# (crash, sanitizer report, leak, time-out). Findings and logs are kept in
# build-fuzz/run/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true
targets=("$@")
[[ ${#targets[@]} -eq 0 ]] && targets=(fuzz_receiver fuzz_decoders fuzz_capi)

scripts/install-deps.sh fuzz
CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
    -DTARVO_FUZZ=ON -DTARVO_SANITIZE=OFF -DTARVO_WERROR=OFF -DBUILD_TESTING=OFF >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target "${targets[@]}"

# A small quarantine still outlives a run's frees and keeps the memory in
# the caches: a third more runs a second.
export ASAN_OPTIONS="detect_leaks=1:quarantine_size_mb=16:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
export LC_ALL=C.UTF-8

status=0
total=0
summary=()
for target in "${targets[@]}"; do
    run="build-fuzz/run/$target"
    rm -rf "$run"
    mkdir -p "$run/corpus" "$run/findings"
    cp -r "fuzz/corpus/${target#fuzz_}/." "$run/corpus/"
    echo "== $target: ${seconds} s"
    result=ok
    "build-fuzz/fuzz/$target" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
        -artifact_prefix="$run/findings/" "$run/corpus" >"$run/log" 2>&1 || result=FINDING
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$run/log")
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$run/log")
    if [[ $result != ok ]]; then
        status=1
        grep -E "ERROR|SUMMARY|runtime error|fuzz_[a-z]+: |Test unit written" "$run/log" | head -20 || true
        echo "   log: $run/log"
    fi
    total=$((total + ${execs:-0}))
    summary+=("$(printf '%-14s %10s executions %7s exec/s  %s' "$target" "${execs:-?}" "${rate:-?}" "$result")")
done

echo "== Summary"
printf '%s\n' "${summary[@]}"
echo "total: $total executions"
exit "$status"
