#!/usr/bin/env bash
# Configures and builds Tarvo in build/ with warnings and the address and
# undefined-behaviour sanitizers on, as the tests run it.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=Debug -DTARVO_SANITIZE=ON -DTARVO_WERROR=ON >/dev/null
cmake --build build -j"$(nproc)"
