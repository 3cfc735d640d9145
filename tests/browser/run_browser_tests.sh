#!/usr/bin/env bash
# Runs the web interface's tests in headless Chromium. The browser driver
# (playwright-core, pinned in package-lock.json) is installed by `npm ci`
# into the test's build folder, again only when the lock file changed.
#   run_browser_tests.sh TARVO PBXSIM BUILD_FOLDER
# Exits 77 (skipped) when Chromium is missing; everything else missing fails.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tarvo=$1 pbxsim=$2 work=$3
chromium=${TARVO_CHROMIUM:-/usr/bin/chromium}

if [[ ! -x $chromium ]]; then
    echo "ÜBERSPRUNGEN: kein Chromium unter $chromium (scripts/install-deps.sh test installiert das Paket chromium)."
    exit 77
fi
for tool in node npm; do
    command -v "$tool" >/dev/null || { echo "$tool fehlt (scripts/install-deps.sh test installiert es)." >&2; exit 1; }
done

mkdir -p "$work"
if ! cmp -s "$here/package-lock.json" "$work/node_modules/.lock-installed"; then
    cp "$here/package.json" "$here/package-lock.json" "$work/"
    (cd "$work" && npm ci --no-audit --no-fund --loglevel=error)
    cp "$here/package-lock.json" "$work/node_modules/.lock-installed"
fi

export TARVO_PATH=$tarvo TARVO_PBXSIM_PATH=$pbxsim TARVO_CHROMIUM=$chromium TARVO_TEST_DIR=$work
export NODE_PATH=$work/node_modules
exec node --test "$here/web_interface.test.js"
