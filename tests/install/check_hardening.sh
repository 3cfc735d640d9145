#!/usr/bin/env bash
# Checks the programs in the given Debian packages as Debian checks its own:
# hardening-check (devscripts) finds PIE, the stack protector, fortified
# libc calls, read-only relocations and immediate binding in each, and the
# compiler's notes (.comment) are stripped. Control-flow protection
# (-fcf-protection) is left out: Debian 12 builds nothing with it
# (dpkg-buildflags' hardening=+all does not name it).
#   check_hardening.sh DEB...
set -euo pipefail

fail() { echo "FAIL: $*" >&2; exit 1; }

[[ $# -ge 1 ]] || { echo "usage: $0 DEB..." >&2; exit 2; }
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT

checked=0
for deb in "$@"; do
    root=$unpacked/$(basename "$deb" .deb)
    dpkg-deb -x "$deb" "$root"
    programs=$(find "$root/usr/bin" -type f)
    [[ -n $programs ]] || fail "$deb holds no program"
    for program in $programs; do
        # Names every check; a failed one makes the exit status non-zero.
        hardening-check --nocfprotection "$program" || fail "$deb: ${program#"$root"} is not hardened"
        ! readelf --section-headers "$program" | grep -q '\.comment' \
            || fail "$deb: ${program#"$root"} keeps its .comment section"
        checked=$((checked + 1))
    done
done
echo "hardened: $checked programs in $# packages"
