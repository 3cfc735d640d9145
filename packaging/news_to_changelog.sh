#!/usr/bin/env bash
# Writes NEWS.md as a Debian changelog of one package on standard output:
# each "## VERSION (YYYY-MM-DD)" heading an entry, each "- " item a "  * "
# line with its indented lines below it. Fails when the newest entry is not
# the version being packaged, so a package never ships an old changelog.
#   news_to_changelog.sh NEWS.md PACKAGE VERSION "NAME <ADDRESS>"
set -euo pipefail
news=$1 package=$2 version=$3 maintainer=$4

newest=$(sed -n 's/^## \([^ ]*\) (.*/\1/p' "$news" | head -1)
if [[ $newest != "$version" ]]; then
    echo "news_to_changelog.sh: the newest entry of $news is \"$newest\", not $version" >&2
    exit 1
fi

# Debian wants an RFC 5322 date; NEWS.md names only the day.
closing() { printf '\n -- %s  %s\n' "$maintainer" "$(LC_ALL=C date -u -R -d "$1 12:00")"; }

day=""
while IFS= read -r line; do
    if [[ $line =~ ^##\ ([^ ]+)\ \(([0-9]{4}-[0-9]{2}-[0-9]{2})\)$ ]]; then
        [[ -n $day ]] && { closing "$day"; echo; }
        day=${BASH_REMATCH[2]}
        printf '%s (%s) unstable; urgency=medium\n\n' "$package" "${BASH_REMATCH[1]}"
    elif [[ -n $day && $line == "- "* ]]; then
        printf '  * %s\n' "${line#- }"
    elif [[ -n $day && $line == "  "* ]]; then
        printf '  %s\n' "$line"
    elif [[ -n $day && -n $line ]]; then
        echo "news_to_changelog.sh: $news: a line that is no item: $line" >&2
        exit 1
    fi
done < "$news"
[[ -n $day ]] && closing "$day"
