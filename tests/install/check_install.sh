#!/usr/bin/env bash
# Installs each package's part of the build into a scratch folder laid out
# like the package (usr/...), then checks that every file is where the
# desktop looks for it, that neither part holds the other's files, and that
# the desktop entry and the software-centre description pass the desktop's
# own validators; each package has Debian's copyright and changelog, and its
# man pages render without warnings.
#   check_install.sh BUILD_DIR SCRATCH_DIR [with-man]
set -euo pipefail
build=$1
scratch=$2
with_man=${3:-}
rm -rf "$scratch"

fail() { echo "FAIL: $*" >&2; exit 1; }

for component in tarvo tarvo-pbxsim; do
    cmake --install "$build" --prefix "$scratch/$component/usr" --component "$component" >/dev/null
done

app=$scratch/tarvo/usr
sim=$scratch/tarvo-pbxsim/usr
desktop=share/applications/de.holmbrek.Tarvo.desktop
metainfo=share/metainfo/de.holmbrek.Tarvo.metainfo.xml
icon_dirs=(scalable/apps/tarvo.svg 48x48/apps/tarvo.png 256x256/apps/tarvo.png)

unit=lib/systemd/system/tarvo-monitor.service
expected=(bin/tarvo "$desktop" "$metainfo" "${icon_dirs[@]/#/share/icons/hicolor/}"
          "$unit" share/tarvo/tarvo.conf.example share/doc/tarvo/examples/tarvo.conf
          share/doc/tarvo/examples/tarvo-bericht.service share/doc/tarvo/examples/tarvo-bericht.timer
          share/doc/tarvo/copyright share/doc/tarvo/changelog.gz)
expected_sim=(bin/tarvo-pbxsim share/doc/tarvo-pbxsim/copyright share/doc/tarvo-pbxsim/changelog.gz)
man_pages=(share/man/man1/tarvo.1.gz share/man/de/man1/tarvo.1.gz)
man_pages_sim=(share/man/man1/tarvo-pbxsim.1.gz)
if [[ $with_man == with-man ]]; then
    expected+=("${man_pages[@]}")
    expected_sim+=("${man_pages_sim[@]}")
fi
for file in "${expected[@]}"; do
    [[ -f $app/$file ]] || fail "tarvo: $file missing"
done
for file in "${expected_sim[@]}"; do
    [[ -f $sim/$file ]] || fail "tarvo-pbxsim: $file missing"
done
[[ -x $app/bin/tarvo ]] || fail "tarvo: bin/tarvo not executable"
[[ -x $sim/bin/tarvo-pbxsim ]] || fail "tarvo-pbxsim: bin/tarvo-pbxsim not executable"

# Neither package holds the other's files (both would claim them).
[[ ! -e $app/bin/tarvo-pbxsim ]] || fail "tarvo holds bin/tarvo-pbxsim"
for file in bin/tarvo share/applications share/metainfo share/icons lib share/man/man1/tarvo.1.gz share/man/de; do
    [[ ! -e $sim/$file ]] || fail "tarvo-pbxsim holds $file"
done
[[ ! -e $app/share/man/man1/tarvo-pbxsim.1.gz ]] || fail "tarvo holds the simulator's man page"

# The entry starts the installed program and shows the installed icon.
exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$app/$desktop")
icon_name=$(sed -n 's/^Icon=//p' "$app/$desktop")
[[ -x $app/bin/$exec_name ]] || fail "Exec=$exec_name is not an installed program"
[[ -f $app/share/icons/hicolor/scalable/apps/$icon_name.svg ]] || fail "Icon=$icon_name is not installed"

# The service runs the program the package installs (the package's prefix is /usr).
exec_start=$(sed -n 's/^ExecStart=\([^ ]*\).*/\1/p' "$app/$unit")
[[ $exec_start == /usr/bin/tarvo ]] || fail "the service runs $exec_start, not /usr/bin/tarvo"

# The description names the version being installed.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
grep -q "<release version=\"$version\"" "$app/$metainfo" || fail "the description's release is not $version"

# Each package's changelog begins with the version being installed, and its
# copyright names the licence the description names and who holds it.
licence=$(sed -n 's|.*<project_license>\(.*\)</project_license>.*|\1|p' "$app/$metainfo")
for package in tarvo tarvo-pbxsim; do
    doc=$scratch/$package/usr/share/doc/$package
    newest=$(gzip -dc "$doc/changelog.gz" | sed -n 1p)
    [[ $newest == "$package ($version) "* ]] || fail "$package's changelog begins with \"$newest\", not $version"
    grep -qx "License: $licence" "$doc/copyright" || fail "$package's copyright does not name $licence"
    grep -qx "Copyright: [0-9-]* Die Tarvo-Entwickler" "$doc/copyright" || fail "$package's copyright names no holder"
done

# The man pages render without a warning from man or groff, as lintian
# checks them (the German one in UTF-8 too).
if [[ $with_man == with-man ]]; then
    for page in "${man_pages[@]/#/$app/}" "${man_pages_sim[@]/#/$sim/}"; do
        warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
        [[ -z $warnings ]] || fail "$page: $warnings"
    done
fi

desktop-file-validate "$app/$desktop"
# validate-tree also checks that the description's launchable entry is installed.
appstreamcli validate-tree --no-net "$scratch/tarvo"
echo "installed and validated: tarvo, tarvo-pbxsim"
