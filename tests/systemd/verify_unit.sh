#!/bin/sh
# Checks a systemd unit with systemd-analyze, which reports a misspelt key or
# a bad value only as a warning: any output at all fails the check.
# usage: verify_unit.sh UNIT TARVO
# The unit runs /usr/bin/tarvo; the copy checked here runs the built TARVO.
set -eu
unit=$1
tarvo=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
sed "s#/usr/bin/tarvo#$tarvo#g" "$unit" > "$dir/$(basename "$unit")"
out=$(systemd-analyze verify --man=no "$dir/$(basename "$unit")" 2>&1) || { echo "$out"; exit 1; }
[ -z "$out" ] || { echo "$out"; exit 1; }
