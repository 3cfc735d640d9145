#!/usr/bin/env bash
# Builds Tarvo.
#   scripts/build.sh            the test build in build/: Debug, warnings as
#                               errors, address and undefined-behaviour sanitizers
#   scripts/build.sh --release  the build for users in build-release/: optimised
#                               (RelWithDebInfo), no sanitizers, no tests; the
#                               demo and the benchmarks run it
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ "${1:-}" == "--release" ]]; then
    cmake -S . -B build-release -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVO_SANITIZE=OFF -DTARVO_WERROR=OFF \
        -DBUILD_TESTING=OFF >/dev/null
    cmake --build build-release -j"$(nproc)"
else
    cmake -S . -B build -DCMAKE_BUILD_TYPE=Debug -DTARVO_SANITIZE=ON -DTARVO_WERROR=ON >/dev/null
    cmake --build build -j"$(nproc)"
fi
