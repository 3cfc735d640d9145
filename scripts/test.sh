#!/usr/bin/env bash
# Installs what is missing, builds the test build and runs the whole test
# suite. Fuzzing is scripts/fuzz.sh (CI runs it after this).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
scripts/build.sh
# Most tests wait on the protocol's pauses rather than compute, so three
# at a time per core keep the cores busy.
(cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(($(nproc) * 3))")
