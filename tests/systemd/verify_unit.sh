#!/bin/sh
# Checks a systemd unit with systemd-analyze, which reports a misspelt key or
# a bad value only as a warning: any output at all fails the check.
# usage: verify_unit.sh UNIT TARVO
set -eu
. "$(dirname "$0")/unit_copy.sh"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
unit=$(copy_unit "$1" "$2" "$dir")
out=$(systemd-analyze verify --man=no "$unit" 2>&1) || { echo "$out"; exit 1; }
[ -z "$out" ] || { echo "$out"; exit 1; }
