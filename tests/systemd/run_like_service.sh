#!/bin/sh
# Runs `tarvo --headless` as the monitor's unit would, as far as this can be
# done without systemd: an unprivileged user, the unit's UMask= and
# Environment= with the state folder in a scratch place, settings it may
# not write, no network, a /proc of its own processes only and no memory
# both writable and executable. The simulated PBX makes two calls, the
# incoming one's caller told by the simulated ISDN card over its Unix
# socket, which the private network leaves reachable. The call log, the
# call history and the debug log must land in the state folder,
# readable by nobody but the user and its group, with nothing said on
# standard error. The system call filter and the device list are systemd's
# alone and are not tried here.
# usage: run_like_service.sh UNIT TARVO PBXSIM DENY_WRITE_EXECUTE
#        (as root; else skipped)
set -eu
unit=$1
tarvo=$2
pbxsim=$3
deny_write_execute=$4
user=65534 # nobody
if [ "$(id -u)" != 0 ]; then
    echo "skipped: changing to another user needs root"
    exit 77
fi

scratch=$(mktemp -d)
sim=
monitor=
trap 'for p in $monitor $sim; do kill "$p" 2>/dev/null && wait "$p" 2>/dev/null || true; done; rm -rf "$scratch"' EXIT
chmod 755 "$scratch"

# %S and the state folder as systemd makes them for a DynamicUser.
state_root="$scratch/lib"
state="$state_root/$(sed -n 's/^StateDirectory=\([^ ]*\).*/\1/p' "$unit")"
mkdir -p "$state" "$scratch/run"
chown "$user:$user" "$state" "$scratch/run"

# The settings as the admin leaves them: root's, readable by all.
settings="$scratch/tarvo.conf"
cat > "$settings" <<EOF
[General]
ComPort=1
ComDevice=$scratch/run/pbx
Protokoll=True
Protokolldatei=$state/anrufe.log
ISDN-Karte=True

[Start]
LoadKonf_Anlage=True
LoadKonf_EG=True
LoadKosten=True
ShowInfo=False
Minimize=False
EOF
cp "$settings" "$scratch/tarvo.conf.before"
cat > "$scratch/calls.txt" <<EOF
0 out 25 via 2 dial 77 tone talk 0.2
2 in 1 ring 22 after 1 answer 22 talk 0.2 from 0301234567
EOF

# The simulator under the same user, so that its pseudo-terminal is the
# monitor's to open.
setpriv --reuid="$user" --regid="$user" --clear-groups "$pbxsim" --link "$scratch/run/pbx" --capi "$scratch/run/capi" \
    --script "$scratch/calls.txt" > /dev/null &
sim=$!
i=0
until [ -e "$scratch/run/pbx" ] && [ -e "$scratch/run/capi" ]; do
    i=$((i + 1))
    [ "$i" -le 100 ] || { echo "the simulator did not start"; exit 1; }
    sleep 0.1
done

# The unit's environment, %S filled in; everything else as systemd leaves it.
environment=$(sed -n "s#^Environment=##p" "$unit" | sed "s#%S#$state_root#g" | tr "\n" " ")
umask_value=$(sed -n 's/^UMask=//p' "$unit")
[ -n "$umask_value" ] || umask_value=0022

# In a mount and a network namespace of its own: a /proc that shows only
# its own processes and nothing else, no network but loopback.
cat > "$scratch/inside.sh" <<EOF
set -eu
mount -t proc -o subset=pid,hidepid=invisible proc /proc
umask $umask_value
cd "$state"
exec setpriv --reuid=$user --regid=$user --clear-groups \
    env -i PATH=/usr/bin:/bin HOME=/ STATE_DIRECTORY="$state" TARVO_CAPI_SOCKET="$scratch/run/capi" ASAN_OPTIONS=detect_leaks=0 $environment \
    "$deny_write_execute" "$tarvo" --headless --debuglog --settings "$settings"
EOF
unshare --mount --net sh "$scratch/inside.sh" > "$scratch/out" 2> "$scratch/err" &
monitor=$!

i=0
logged_calls() { if [ -f "$state/anrufe.log" ]; then wc -l < "$state/anrufe.log"; else echo 0; fi; }
until [ "$(logged_calls)" -ge 2 ]; do
    i=$((i + 1))
    if [ "$i" -gt 300 ] || ! kill -0 "$monitor" 2>/dev/null; then
        echo "not both calls in the call log; the monitor said:"
        cat "$scratch/err"
        exit 1
    fi
    sleep 0.1
done
# The shell, setpriv, env and python each ran the next in their place.
kill -TERM "$monitor"
status=0
wait "$monitor" || status=$?

failed=0
fail() { echo "$*"; failed=1; }
[ "$status" = 0 ] || fail "the monitor ended with status $status"
for file in anrufe.log anrufe.sqlite Tarvo/tarvo.deb; do
    [ -f "$state/$file" ] || { fail "$file is not in the state folder"; continue; }
    mode=$(stat -c %a "$state/$file")
    owner=$(stat -c %u "$state/$file")
    [ "$mode" = 640 ] || fail "$file has mode $mode, not 640"
    [ "$owner" = "$user" ] || fail "$file belongs to $owner, not to the service's user"
done
cmp -s "$settings" "$scratch/tarvo.conf.before" || fail "the settings file was changed"
grep -q 'Anruf: 0301234567$' "$scratch/out" || fail "no caller from the ISDN card on standard output (the journal)"
if grep -E '^(Fehler|Warnung):' "$scratch/err" > /dev/null; then
    fail "the monitor complained:"
    cat "$scratch/err"
fi
[ "$failed" = 0 ] || exit 1
echo "ok: call log, history and debug log in the state folder, mode 640"
