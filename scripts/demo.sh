#!/usr/bin/env bash
# Installs what is missing, builds the optimised program, and starts Tarvo
# against the PBX simulator with a settings file of its own, so the user's
# settings stay untouched. Without a screen Tarvo runs as the headless
# monitor and the calls scroll by on the terminal.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh run
if [[ ! -x build-release/tarvo || ! -x build-release/tarvo-pbxsim ]]; then
    echo "Tarvo wird zum ersten Mal gebaut: das dauert einige Minuten. Spätere Starts gehen schnell."
fi
scripts/build.sh --release tarvo tarvo-pbxsim
bin=build-release

demo_dir="${TARVO_DEMO_DIR:-${XDG_RUNTIME_DIR:-/tmp}/tarvo-demo}"
mkdir -p "$demo_dir"
link="$demo_dir/pbx"
card="$demo_dir/capi"
settings="$demo_dir/tarvo-demo.conf"
calllog="$demo_dir/anrufe.log"

# Without arguments the simulated PBX makes a few calls a minute.
sim_args=("$@")
[[ ${#sim_args[@]} -eq 0 ]] && sim_args=(--random 4)
# The simulated ISDN card tells Tarvo the caller of each incoming call.
"$bin/tarvo-pbxsim" --link "$link" --capi "$card" "${sim_args[@]}" &
sim=$!
trap 'kill "$sim" 2>/dev/null || true' EXIT
for _ in $(seq 50); do [[ -e "$link" && -e "$card" ]] && break; sleep 0.1; done
export TARVO_CAPI_SOCKET="$card"

cat > "$settings" <<CONF
[General]
ComPort=1
ComDevice=$link
DiagReaktivierung=True
Protokoll=True
Protokolldatei=$calllog
ISDN-Karte=True
Webzugang=127.0.0.1:${TARVO_DEMO_WEB_PORT:-8642}

[Start]
LoadKonf_Anlage=True
LoadKonf_EG=True
LoadKosten=True
ShowInfo=False
Minimize=False
CONF

echo "Simulator: $link   ISDN-Karte: $card   Einstellungen: $settings   Anrufprotokoll: $calllog"
echo "Im Browser: http://127.0.0.1:${TARVO_DEMO_WEB_PORT:-8642} – vorher einen Benutzer anlegen:"
echo "  $bin/tarvo --settings $settings --web-benutzer NAME --rolle schalten"
run=("$bin/tarvo" --settings "$settings")
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    cat <<'TEXT'
Kein Bildschirm gefunden: Tarvo überwacht ohne Fenster (--headless). Jeder
beendete Anruf erscheint unten als eine Zeile; beenden mit Strg+C.
Das Fenster zeigt scripts/demo.sh in einer grafischen Sitzung. Ohne Bildschirm
geht es mit Xvfb und einem Bildschirmfoto (Pakete xvfb, xauth, imagemagick):
  xvfb-run -a -s '-screen 0 1024x768x24' \
    sh -c '(sleep 15; import -window root tarvo.png) & timeout 20 scripts/demo.sh'
TEXT
    run+=(--headless)
fi
"${run[@]}"
