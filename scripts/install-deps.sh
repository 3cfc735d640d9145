#!/usr/bin/env bash
# Installs, on Debian 12, what the named jobs need, and nothing that is
# already there.
#   scripts/install-deps.sh [run] [test] [fuzz] [package]   (none: all four)
#     run      build and run Tarvo and the simulator (the demo, the benchmarks)
#     test     the test build and everything the test suite calls, the
#              browser tests' Chromium and Node.js among it
#     fuzz     clang and libFuzzer for the fuzz targets
#     package  the Debian packages and their checks (lintian among them)
set -euo pipefail

run=(cmake g++ make pkg-config qt6-base-dev qt6-serialport-dev libgl-dev fonts-dejavu-core
     qt6-translations-l10n libcapi20-dev libqt6sql6-sqlite libqt6sql6-psql libsqlite3-dev
     qt6-charts-dev libqt6opengl6-dev libphonenumber-dev libsodium-dev qt6-httpserver-dev
     qt6-websockets-dev)
test=("${run[@]}" mold openssl scdoc man-db desktop-file-utils appstream systemd dbus postgresql poppler-utils
      chromium)
# The browser tests' driver comes from the npm registry (tests/browser):
# Debian's Node.js and npm, unless node and npm are there already, from
# whatever source.
command -v node >/dev/null || test+=(nodejs)
command -v npm >/dev/null || test+=(npm)
fuzz=("${run[@]}" clang libfuzzer-14-dev)
# lintian: the package check. devscripts: hardening-check. systemd and
# init-system-helpers: the maintainer-script check enables the unit as an
# admin would and lets the package's scripts record and purge its links.
package=("${run[@]}" scdoc desktop-file-utils appstream dpkg-dev lintian devscripts systemd init-system-helpers)

jobs=("$@")
[[ ${#jobs[@]} -eq 0 ]] && jobs=(run test fuzz package)
packages=()
for job in "${jobs[@]}"; do
    case $job in
        run) packages+=("${run[@]}") ;;
        test) packages+=("${test[@]}") ;;
        fuzz) packages+=("${fuzz[@]}") ;;
        package) packages+=("${package[@]}") ;;
        *) echo "install-deps.sh: unbekannte Aufgabe \"$job\" (run, test, fuzz, package)" >&2; exit 1 ;;
    esac
done

missing=()
for p in $(printf '%s\n' "${packages[@]}" | sort -u); do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installiere: ${missing[*]}"
sudo_cmd=()
[[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
