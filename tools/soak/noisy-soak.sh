#!/usr/bin/env bash
# A long run of random calls through the simulator over a noisy line, to
# see whether the program logs every call a noisy, busy line carries.
#   tools/soak/noisy-soak.sh [MINUTES] [BUILD_DIR]
# Prints the calls played (terminals released from their last path, as the
# simulator sent them), the call-log lines written and the program's memory.
# Environment: CALLS_PER_MINUTE (12), NOISE_EVERY seconds (60), SEED (7),
# NOISE_BEFORE_MESSAGE=1 to put the noise just before a message (the worst
# case: that message is lost) instead of into a quiet line.
set -euo pipefail
minutes=${1:-30}
bin=$(cd "${2:-build-release}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
# The files stay for a closer look; the simulator and the relay end.
trap 'kill $(jobs -p) 2>/dev/null || true; wait 2>/dev/null || true' EXIT

"$bin/tarvo-pbxsim" --link "$work/sim" --random "${CALLS_PER_MINUTE:-12}" --seed "${SEED:-7}" --log \
    >"$work/sim.log" 2>"$work/sim.err" &
for _ in $(seq 100); do [[ -e "$work/sim" ]] && break; sleep 0.1; done
python3 "$here/noise_relay.py" "$work/sim" "$work/line" --every "${NOISE_EVERY:-60}" --seed "${SEED:-7}" \
    ${NOISE_BEFORE_MESSAGE:+--before-message} \
    2>"$work/relay.err" &
for _ in $(seq 100); do [[ -e "$work/line" ]] && break; sleep 0.1; done
cat >"$work/tarvo.conf" <<CONF
[General]
ComPort=1
ComDevice=$work/line
DiagReaktivierung=True
Protokoll=True
Protokolldatei=$work/calls.log
Mindestgesprächsdauer=0

[Start]
LoadKonf_Anlage=True
LoadKosten=True
ShowInfo=False
CONF
"$bin/tarvo" --headless --settings "$work/tarvo.conf" >"$work/tarvo.out" 2>"$work/tarvo.err" &
tarvo=$!
rss() { awk '/VmRSS/ {print $2}' "/proc/$tarvo/status" 2>/dev/null || echo 0; }
sleep 5
rss_start=$(rss); rss_max=$rss_start
for ((i = 0; i < minutes * 6; i++)); do
    sleep 10
    now=$(rss); ((now > rss_max)) && rss_max=$now
done
rss_end=$(rss)
kill -TERM "$tarvo"; wait "$tarvo" || true
sleep 1

played=$(python3 - "$work/sim.log" <<'PY'
import sys
held = {}
released = 0
for line in open(sys.argv[1]):
    if not line.startswith("sent "):
        continue
    b = [int(x, 16) for x in line[5:].split()]
    if len(b) == 8 and b[1] == 221 and b[2] == 2 and b[3] <= 4:
        paths = held.setdefault(b[5], set())
        if b[6]:
            paths.add(b[3])
        elif b[3] in paths:
            paths.discard(b[3])
            if not paths:
                released += 1
print(released)
PY
)
logged=$(wc -l <"$work/calls.log" 2>/dev/null || echo 0)
echo "Minuten: $minutes  Störungen: $(wc -l <"$work/relay.err")"
echo "gespielt: $played  protokolliert: $logged"
echo "Speicher (kB RSS): Start $rss_start  höchstens $rss_max  Ende $rss_end"
echo "Dateien: $work"
