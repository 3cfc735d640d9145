#!/usr/bin/env bash
# Builds the optimised program and runs the benchmark programs against it;
# each prints its figures. Figures from the sanitizer test build would
# measure the sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh run
scripts/build.sh --release
for bench in build-release/bench/bench_*; do
    echo "== ${bench##*/}"
    "$bench"
done
