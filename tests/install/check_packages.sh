#!/usr/bin/env bash
# Builds the two Debian packages with scripts/package.sh and checks what a
# user would get from them: each package's files, the dependencies worked
# out from the programs, that the desktop files inside still validate, and
# that lintian finds no error or warning (its informational tags printed).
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
    usr/share/doc/tarvo/copyright \
    usr/share/doc/tarvo/changelog.gz \
    usr/share/man/man1/tarvo.1.gz \
    usr/share/man/de/man1/tarvo.1.gz
expect_files "$sim" usr/bin/tarvo-pbxsim usr/share/man/man1/tarvo-pbxsim.1.gz \
    usr/share/doc/tarvo-pbxsim/copyright usr/share/doc/tarvo-pbxsim/changelog.gz

for field in Package Version Depends Description; do
    [[ -n $(dpkg-deb -f "$app" "$field") ]] || fail "$app: no $field"
done
[[ $(dpkg-deb -f "$app" Version) == "$version" ]] || fail "$app: version is not the project's $version"
depends=$(dpkg-deb -f "$app" Depends)
for library in libqt6widgets6 libqt6serialport6 libqt6charts6 qt6-qpa-plugins libphonenumber8 libgeocoding8 libsodium23 libqt6httpserver6; do
    [[ $depends == *"$library"* ]] || fail "tarvo does not depend on $library: $depends"
done
[[ $(dpkg-deb -f "$sim" Depends) == *libqt6core6* ]] || fail "tarvo-pbxsim does not depend on libqt6core6"
# The ISDN card is optional: libcapi20 is loaded at run time, so only recommended.
[[ $depends != *libcapi20* ]] || fail "tarvo depends on libcapi20: $depends"
[[ $(dpkg-deb -f "$app" Recommends) == *libcapi20-3* ]] || fail "tarvo does not recommend libcapi20-3"
dpkg-deb -f "$app" Description | grep -q "überwacht" || fail "the description has no German part"

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$app" "$unpacked"
desktop-file-validate "$unpacked/usr/share/applications/de.holmbrek.Tarvo.desktop"
appstreamcli validate-tree --no-net "$unpacked" >/dev/null
# Stripped: no symbol table left (the build itself keeps debug information).
! readelf --section-headers "$unpacked/usr/bin/tarvo" | grep -q '\.symtab' || fail "tarvo is not stripped"

# Debian's own checks: no error and no warning on either package; the
# informational tags are listed for the record. Its notice that it runs as
# root (as in CI) is no finding.
if ! tags=$(lintian --fail-on error,warning --display-info "$app" "$sim" \
            2> >(grep -v 'running with root privileges' >&2)); then
    echo "$tags" >&2
    fail "lintian found errors or warnings"
fi
echo "lintian: no errors or warnings${tags:+; informational:}"
[[ -z $tags ]] || echo "$tags" | sed 's/^/  /'

echo "packages checked: $app $sim"
tests/install/check_hardening.sh "$app" "$sim" && tests/install/check_maintainer_scripts.sh "$app"
