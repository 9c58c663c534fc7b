#!/usr/bin/env bash
# One release, told alike everywhere: debian/changelog's last entry is where
# a release is made, and the program's --version, the manual page's title
# line and the AppStream file's newest release give its version and date.
set -euo pipefail
mantivo=$1
source_dir=$2
changelog=$source_dir/debian/changelog
page=$source_dir/docs/mantivo.1
metainfo=$source_dir/packaging/org.mantivo.Mantivo.metainfo.xml

# The entry's first line, "mantivo (2.0) unstable; urgency=medium", and its
# trailer, " -- Name <address>  Sun, 13 Dec 2026 18:00:00 +0000".
version=$(sed -nE '1s/^mantivo \(([^)]+)\).*/\1/p' "$changelog")
stamp=$(sed -nE '/^ -- /{s/^ -- .*>  (.*)$/\1/p;q}' "$changelog")
[ -n "$version" ] && [ -n "$stamp" ] || { echo "$changelog: no version or date in its last entry"; exit 1; }
# The program's version: no epoch, no Debian revision.
upstream=${version#*:}
upstream=${upstream%-*}
date=$(LC_ALL=C date -u -d "$stamp" +%F)

faults=()
told=$(QT_QPA_PLATFORM=offscreen "$mantivo" --version)
[ "$told" = "Mantivo $upstream" ] || faults+=("mantivo --version says \"$told\", not \"Mantivo $upstream\"")

expected=".TH MANTIVO 1 $date \"Mantivo $upstream\" \"User Commands\""
title=$(grep -m1 '^\.TH ' "$page")
[ "$title" = "$expected" ] || faults+=("$page: \"$title\", not \"$expected\"")

# AppStream lists the releases newest first.
release=$(grep -m1 -oE '<release [^>]*>' "$metainfo" || true)
expected="<release version=\"$upstream\" date=\"$date\"/>"
[ "$release" = "$expected" ] || faults+=("$metainfo: \"$release\", not \"$expected\"")

if [ ${#faults[@]} -gt 0 ]; then
    echo "debian/changelog's last entry is $version of $date, but:"
    printf '  %s\n' "${faults[@]}"
    exit 1
fi
echo "Mantivo $upstream of $date, in the changelog, --version, the manual page and AppStream."
