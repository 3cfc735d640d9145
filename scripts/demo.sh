#!/usr/bin/env bash
# Installs what is missing, builds, and starts Tarvo against the PBX simulator
# with a settings file of its own, so the user's settings stay untouched.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --demo
scripts/build.sh

demo_dir="${TARVO_DEMO_DIR:-${XDG_RUNTIME_DIR:-/tmp}/tarvo-demo}"
mkdir -p "$demo_dir"
link="$demo_dir/pbx"
settings="$demo_dir/tarvo-demo.conf"
calllog="$demo_dir/anrufe.log"

export ASAN_OPTIONS=detect_leaks=0
# Without arguments the simulated PBX makes a few calls a minute.
sim_args=("$@")
[[ ${#sim_args[@]} -eq 0 ]] && sim_args=(--random 4)
build/tarvo-pbxsim --link "$link" "${sim_args[@]}" &
sim=$!
trap 'kill "$sim" 2>/dev/null || true' EXIT
for _ in $(seq 50); do [[ -e "$link" ]] && break; sleep 0.1; done

cat > "$settings" <<CONF
[General]
ComPort=1
ComDevice=$link
DiagReaktivierung=True
Protokoll=True
Protokolldatei=$calllog

[Start]
LoadKonf_Anlage=True
LoadKonf_EG=True
LoadKosten=True
ShowInfo=False
Minimize=False
CONF

echo "Simulator: $link   Einstellungen: $settings   Anrufprotokoll: $calllog"
run=(build/tarvo --settings "$settings")
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    echo "Kein Bildschirm gefunden: Tarvo läuft unter Xvfb."
    run=(xvfb-run -a "${run[@]}")
fi
"${run[@]}"
