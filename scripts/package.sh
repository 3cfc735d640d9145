#!/usr/bin/env bash
# Builds the Debian packages tarvo and tarvo-pbxsim into dist/ from the
# optimised build (build-release/). The programs are stripped and each
# package depends on the libraries its program links (dpkg-shlibdeps).
#   apt install ./dist/tarvo_<version>_<arch>.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh package
scripts/build.sh --release
rm -rf build-release/packages
(cd build-release && cpack -G DEB -B "$PWD/packages" >/dev/null)
mkdir -p dist
mv build-release/packages/*.deb dist/
ls -1 dist/*.deb
