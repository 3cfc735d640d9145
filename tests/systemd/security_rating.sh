#!/bin/sh
# Rates a systemd unit's lock-down with `systemd-analyze security` (0 is
# shut tight, 10 wide open) and fails above MAX, printing the settings that
# still count against it.
# usage: security_rating.sh UNIT TARVO MAX
set -eu
. "$(dirname "$0")/unit_copy.sh"
max=$3
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
unit=$(copy_unit "$1" "$2" "$dir")
out=$(systemd-analyze security --offline=yes --no-pager "$unit" 2>&1) || { echo "$out"; exit 1; }
rating=$(echo "$out" | sed -n 's/.*Overall exposure level for [^:]*: \([0-9][0-9.]*\).*/\1/p')
[ -n "$rating" ] || { echo "no rating in the output of systemd-analyze:"; echo "$out"; exit 1; }
if awk -v r="$rating" -v m="$max" 'BEGIN { exit !(r + 0 > m + 0) }'; then
    echo "$(basename "$unit") is rated $rating, more than $max. Still open:"
    echo "$out" | grep '✗' || true
    exit 1
fi
echo "$(basename "$unit") is rated $rating (at most $max)"
