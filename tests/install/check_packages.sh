#!/usr/bin/env bash
# Builds the two Debian packages with scripts/package.sh and checks what a
# user would get from them: each package's files, the dependencies worked
# out from the programs, and that the desktop files inside still validate.
# Not part of the ctest suite: it builds build-release/ (a few minutes).
#   tests/install/check_packages.sh
set -euo pipefail
cd "$(dirname "$0")/../.."

fail() { echo "FAIL: $*" >&2; exit 1; }

rm -f dist/tarvo_*.deb dist/tarvo-pbxsim_*.deb
scripts/package.sh >/dev/null
version=$(sed -n 's/^project(Tarvo VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
arch=$(dpkg --print-architecture)
app=dist/tarvo_${version}_${arch}.deb
sim=dist/tarvo-pbxsim_${version}_${arch}.deb
[[ -f $app ]] || fail "$app not built"
[[ -f $sim ]] || fail "$sim not built"

files_of() { dpkg-deb -c "$1" | awk '$1 !~ /^d/ {sub(/^\.\//, "", $6); print $6}' | sort; }
expect_files() {
    local deb=$1; shift
    local want
    want=$(printf '%s\n' "$@" | sort)
    [[ $(files_of "$deb") == "$want" ]] || {
        diff <(echo "$want") <(files_of "$deb") >&2
        fail "$deb: files differ (< wanted, > in the package)"
    }
}
expect_files "$app" usr/bin/tarvo \
    usr/lib/systemd/system/tarvo-monitor.service \
    usr/share/applications/de.holmbrek.Tarvo.desktop \
    usr/share/metainfo/de.holmbrek.Tarvo.metainfo.xml \
    usr/share/icons/hicolor/scalable/apps/tarvo.svg \
    usr/share/icons/hicolor/48x48/apps/tarvo.png \
    usr/share/icons/hicolor/256x256/apps/tarvo.png \
    usr/share/tarvo/tarvo.conf.example \
    usr/share/doc/tarvo/examples/tarvo.conf \
    usr/share/doc/tarvo/examples/tarvo-bericht.service \
    usr/share/doc/tarvo/examples/tarvo-bericht.timer \
    usr/share/man/man1/tarvo.1
expect_files "$sim" usr/bin/tarvo-pbxsim usr/share/man/man1/tarvo-pbxsim.1

for field in Package Version Depends Description; do
    [[ -n $(dpkg-deb -f "$app" "$field") ]] || fail "$app: no $field"
done
[[ $(dpkg-deb -f "$app" Version) == "$version" ]] || fail "$app: version is not the project's $version"
depends=$(dpkg-deb -f "$app" Depends)
for library in libqt6widgets6 libqt6serialport6 libqt6charts6 qt6-qpa-plugins libphonenumber8 libgeocoding8; do
    [[ $depends == *"$library"* ]] || fail "tarvo does not depend on $library: $depends"
done
[[ $(dpkg-deb -f "$sim" Depends) == *libqt6core6* ]] || fail "tarvo-pbxsim does not depend on libqt6core6"
dpkg-deb -f "$app" Description | grep -q "überwacht" || fail "the description has no German part"

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$app" "$unpacked"
desktop-file-validate "$unpacked/usr/share/applications/de.holmbrek.Tarvo.desktop"
appstreamcli validate-tree --no-net "$unpacked" >/dev/null
# Stripped: no symbol table left (the build itself keeps debug information).
! readelf --section-headers "$unpacked/usr/bin/tarvo" | grep -q '\.symtab' || fail "tarvo is not stripped"
echo "packages checked: $app $sim"
tests/install/check_hardening.sh "$app" "$sim" && tests/install/check_maintainer_scripts.sh "$app"
