#!/usr/bin/env bash
# Builds Tarvo.
#   scripts/build.sh [TARGET...]            the test build in build/: Debug,
#                                           warnings as errors, address and
#                                           undefined-behaviour sanitizers
#   scripts/build.sh --release [TARGET...]  the build for users in build-release/:
#                                           optimised (RelWithDebInfo), no
#                                           sanitizers, no tests; the demo and
#                                           the benchmarks run it
# Without TARGETs everything of that build is built.
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ "${1:-}" == "--release" ]]; then
    shift
    dir=build-release
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVO_SANITIZE=OFF -DTARVO_WERROR=OFF \
        -DBUILD_TESTING=OFF >/dev/null
else
    dir=build
    # Line tables are all the sanitizers' reports need; full debug
    # information makes every object and the precompiled headers several
    # times larger (configure by hand with -g for a debugger session).
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DTARVO_SANITIZE=ON \
        -DTARVO_WERROR=ON -DTARVO_BENCH=OFF >/dev/null
fi
targets=()
for target in "$@"; do targets+=(--target "$target"); done
cmake --build "$dir" -j"$(nproc)" "${targets[@]}"
