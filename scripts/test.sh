#!/usr/bin/env bash
# Installs what is missing, builds, runs the whole test suite, then fuzzes
# each fuzz target for 30 seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
(cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2)
scripts/fuzz.sh 30
