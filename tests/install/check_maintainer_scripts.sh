#!/usr/bin/env bash
# Checks the maintainer scripts of the package tarvo in two ways.
# 1. On this machine, as root, with dpkg as an admin would: install the
#    older version, upgrade to the newer, enable the monitor by hand,
#    reinstall, remove, purge. Each step must succeed, leave the files and
#    package state it should, and never enable the monitor by itself; the
#    purge removes the links the admin made. This machine runs no systemd,
#    so the scripts take the way without it.
# 2. The way with systemd: the scripts run by hand in a scratch root where
#    /run/systemd/system exists, with stand-ins for systemctl,
#    deb-systemd-invoke and deb-systemd-helper that write down their calls;
#    each case (first installation, upgrade, removal, purge) must make the
#    calls Debian's helpers make, in that order.
#   check_maintainer_scripts.sh [DEB_OLD] DEB_NEW
# Without DEB_OLD, the older version is DEB_NEW's files under DEB_NEW's
# version with "~vorher" appended, which dpkg sorts before it.
set -euo pipefail

fail() { echo "FAIL: $*" >&2; exit 1; }

case $# in
    1) old=; new=$1 ;;
    2) old=$1; new=$2 ;;
    *) echo "usage: $0 [DEB_OLD] DEB_NEW" >&2; exit 2 ;;
esac
[[ $(id -u) -eq 0 ]] || fail "dpkg -i needs root"
[[ $(dpkg-deb -f "$new" Package) == tarvo ]] || fail "$new is not the package tarvo"
if dpkg-query -W -f='${Status}' tarvo 2>/dev/null | grep -qv "not-installed"; then
    fail "tarvo is installed on this machine; the check installs and purges it, so remove it first"
fi

scratch=$(mktemp -d)
links=/etc/systemd/system/multi-user.target.wants/tarvo-monitor.service
cleanup() {
    dpkg -P tarvo >/dev/null 2>&1 || true
    rm -f "$links"
    rm -rf "$scratch"
}
trap cleanup EXIT

if [[ -z $old ]]; then
    old=$scratch/tarvo-older.deb
    dpkg-deb -R "$new" "$scratch/older"
    sed -i 's/^Version: .*/&~vorher/' "$scratch/older/DEBIAN/control"
    dpkg-deb --root-owner-group -b "$scratch/older" "$old" >/dev/null
fi
old_version=$(dpkg-deb -f "$old" Version)
new_version=$(dpkg-deb -f "$new" Version)
dpkg --compare-versions "$old_version" lt "$new_version" || fail "$old_version is not older than $new_version"

unit=/usr/lib/systemd/system/tarvo-monitor.service
helper_state=/var/lib/systemd/deb-systemd-helper-enabled/tarvo-monitor.service.dsh-also
status_of() { dpkg-query -W -f='${Status} ${Version}' tarvo 2>/dev/null || echo "not-installed"; }
step() {
    local what=$1; shift
    "$@" >"$scratch/dpkg.log" 2>&1 || { cat "$scratch/dpkg.log" >&2; fail "$what: $* failed"; }
    ! grep -q "called with unknown argument" "$scratch/dpkg.log" || fail "$what: $(cat "$scratch/dpkg.log")"
}
expect_installed() {
    local what=$1 version=$2
    [[ $(status_of) == "install ok installed $version" ]] || fail "$what: tarvo is $(status_of)"
    [[ -f $unit && -x /usr/bin/tarvo ]] || fail "$what: the unit or the program is missing"
    if [[ -x /usr/bin/deb-systemd-helper ]]; then
        [[ -f $helper_state ]] || fail "$what: deb-systemd-helper does not know the unit's links"
    fi
}
expect_gone() {
    local what=$1
    [[ ! -e $unit && ! -e /usr/bin/tarvo ]] || fail "$what: the unit or the program is left"
}

step "first installation" dpkg -i "$old"
expect_installed "first installation" "$old_version"
[[ ! -e $links ]] || fail "the first installation enabled the monitor"

step "upgrade" dpkg -i "$new"
expect_installed "upgrade" "$new_version"
[[ ! -e $links ]] || fail "the upgrade enabled the monitor"

# The admin enables the monitor (systemctl links the unit even where no
# systemd runs); a reinstall keeps it so, a removal too, a purge does not.
systemctl enable tarvo-monitor.service >/dev/null 2>&1
[[ -L $links ]] || fail "systemctl enable made no link"
step "reinstallation" dpkg -i "$new"
expect_installed "reinstallation" "$new_version"
[[ -L $links ]] || fail "the reinstallation disabled the monitor"

step "removal" dpkg -r tarvo
expect_gone "removal"
[[ $(status_of) != "install ok installed"* ]] || fail "removal: tarvo is $(status_of)"

step "purge" dpkg -P tarvo
expect_gone "purge"
[[ $(status_of) == *not-installed* ]] || fail "purge: tarvo is $(status_of)"
[[ ! -e $links && ! -L $links ]] || fail "the purge left the monitor enabled"
[[ ! -e $helper_state ]] || fail "the purge left deb-systemd-helper's record of the unit"
echo "dpkg: installed $old_version, upgraded to $new_version, reinstalled, removed, purged"

# --- The calls with systemd running, in a scratch root -------------------
root=$scratch/root
chroot=$(command -v chroot)
mkdir -p "$root/bin" "$root/usr/bin" "$root/scripts" "$root/state" "$root/dev"
# The scripts silence the helpers into /dev/null: a plain file does here.
: >"$root/dev/null"
cp "$(readlink -f /bin/sh)" "$root/bin/sh"
# The shell's libraries, at the paths it looks for them.
for library in $(ldd /bin/sh | grep -o '/[^ ]*'); do
    mkdir -p "$root$(dirname "$library")"
    cp "$(readlink -f "$library")" "$root$library"
done
for stand_in in systemctl deb-systemd-invoke deb-systemd-helper; do
    cat >"$root/usr/bin/$stand_in" <<'STAND_IN'
#!/bin/sh
echo "${0##*/} $*" >>/calls
# deb-systemd-helper answers its two questions from files in /state.
case "${0##*/} $*" in
    "deb-systemd-helper debian-installed "*) [ -e /state/installed ] ;;
    "deb-systemd-helper --quiet was-enabled "*) [ -e /state/enabled ] ;;
esac
STAND_IN
    chmod 755 "$root/usr/bin/$stand_in"
done
dpkg-deb -e "$new" "$root/scripts"

# calls_of SYSTEMD STATE "SCRIPT ARGS"...: the calls the scripts make, run
# in that order, with systemd running or not and deb-systemd-helper's
# record of the unit (none, installed, enabled).
calls_of() {
    local systemd=$1 state=$2; shift 2
    rm -rf "$root/run" "$root/calls" "$root/state"/*
    [[ $systemd == running ]] && mkdir -p "$root/run/systemd/system"
    case $state in
        enabled) touch "$root/state/installed" "$root/state/enabled" ;;
        installed) touch "$root/state/installed" ;;
    esac
    : >"$root/calls"
    local call
    for call in "$@"; do
        # shellcheck disable=SC2086 # the script's arguments are words
        env -i PATH=/usr/bin:/bin "$chroot" "$root" /bin/sh /scripts/$call \
            || fail "$call exited with $? (systemd $systemd, record $state)"
    done
    cat "$root/calls"
}
expect_calls() {
    local what=$1 want; shift
    want=$(cat)
    local got
    got=$(calls_of "$@")
    [[ $got == "$want" ]] || { diff <(echo "$want") <(echo "$got") >&2; fail "$what: other calls (< wanted, > made)"; }
}
u=tarvo-monitor.service

expect_calls "first installation" running none "postinst configure" <<EOF_CALLS
deb-systemd-helper debian-installed $u
deb-systemd-helper update-state $u
systemctl --system daemon-reload
EOF_CALLS
expect_calls "upgrade of an enabled monitor" running enabled "prerm upgrade $new_version" \
    "postrm upgrade $new_version" "postinst configure $old_version" <<EOF_CALLS
deb-systemd-helper debian-installed $u
deb-systemd-helper --quiet was-enabled $u
deb-systemd-helper enable $u
deb-systemd-helper update-state $u
systemctl --system daemon-reload
deb-systemd-invoke try-restart $u
EOF_CALLS
expect_calls "upgrade of a monitor never enabled" running installed "prerm upgrade $new_version" \
    "postrm upgrade $new_version" "postinst configure $old_version" <<EOF_CALLS
deb-systemd-helper debian-installed $u
deb-systemd-helper --quiet was-enabled $u
deb-systemd-helper update-state $u
systemctl --system daemon-reload
deb-systemd-invoke try-restart $u
EOF_CALLS
expect_calls "removal" running enabled "prerm remove" "postrm remove" <<EOF_CALLS
deb-systemd-invoke stop $u
systemctl --system daemon-reload
EOF_CALLS
expect_calls "purge" running enabled "postrm purge" <<EOF_CALLS
deb-systemd-helper purge $u
EOF_CALLS
expect_calls "first installation without systemd" absent none "postinst configure" <<EOF_CALLS
deb-systemd-helper debian-installed $u
deb-systemd-helper update-state $u
EOF_CALLS
expect_calls "removal without systemd" absent enabled "prerm remove" "postrm remove" </dev/null
for script in postinst prerm postrm; do
    ! env -i PATH=/usr/bin:/bin "$chroot" "$root" /bin/sh "/scripts/$script" nonsense 2>/dev/null \
        || fail "$script accepts an unknown argument"
done
echo "maintainer scripts: the calls of install, upgrade, removal and purge as Debian's helpers make them"
