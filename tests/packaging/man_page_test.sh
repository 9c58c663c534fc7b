#!/usr/bin/env bash
# The manual page keeps up with the program: every command that
# "mantivo --help" lists, and every option that it or "mantivo COMMAND --help"
# lists, is named in docs/mantivo.1, and so is every file that the README's
# parts for users name; the page has a SEE ALSO; and man reads the page
# without a warning (as lintian checks it).
set -euo pipefail -o noglob
mantivo=$1
page=$2
readme=$3

export QT_QPA_PLATFORM=offscreen
# The page as text: roff's hyphens and font changes taken out.
text=$(sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' "$page")

help=$("$mantivo" --help)
# The commands: the indented words that begin the lines of the "Commands"
# paragraph ("  status [VEHICLE] ...").
commands=$(awk '/^Commands/ { on = 1; next } on && /^$/ { exit } on && /^  [a-z]/ { print $1 }' \
    <<<"$help")
[ -n "$commands" ] || { echo "mantivo --help lists no commands:"; echo "$help"; exit 1; }

missing=()
# True when the page names the option as a word of its own ("-o", not the
# "-o" inside "--output").
names() {
    local pattern=${1//\?/\\?}
    grep -qE -- "(^|[^A-Za-z-])$pattern([^A-Za-z-]|\$)" <<<"$text"
}
# The options of an option list: its lines begin with the option's names
# ("  -o, --output <FILE>  Write the CSV ...").
options_of() {
    awk '/^Options:/ { on = 1; next } on && /^$/ { exit } on && /^  -/ { print }' <<<"$1" |
        sed -E 's/^ +//; s/  .*//' | grep -oE -- '--?[A-Za-z?][A-Za-z-]*' || true
}
for option in $(options_of "$help"); do
    names "$option" || missing+=("option $option")
done
for command in $commands; do
    grep -qE -- "mantivo $command( |\$)" <<<"$text" || missing+=("command $command")
    for option in $(options_of "$("$mantivo" "$command" --help)"); do
        names "$option" || missing+=("option $option of $command")
    done
done
# The files: the words in backquotes of the README's "Command line" and
# "Where the data lives" that are paths or file names ("~/MNVBACKUP",
# "MNVDATA/", ".units", "carinfo.dat"), not the developer's scripts ("./run.sh").
files=$(awk '/^## Command line/ { on = 1 } /^## / && !/^## (Command line|Where the data lives)/ { on = 0 }
             on' "$readme" | grep -oE '`[^` ]+`' | tr -d '`' |
    grep -E '^([~/.]|[A-Za-z0-9_.<>*-]+(/|\.[a-z]+)$)' | grep -vE '^\./|^[0-9.]+$' | sort -u)
[ -n "$files" ] || { echo "$readme names no files"; exit 1; }
for file in $files; do
    grep -qF -- "$file" <<<"$text" || missing+=("file $file")
done
grep -q '^\.SH SEE ALSO$' "$page" || missing+=("the section SEE ALSO")

if [ ${#missing[@]} -gt 0 ]; then
    echo "$page does not name:"
    printf '  %s\n' "${missing[@]}"
    exit 1
fi
echo "Commands named: ${commands//$'\n'/ }"
echo "Files named: ${files//$'\n'/ }"

if command -v man >/dev/null; then
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || { echo "man warns about $page:"; echo "$warnings"; exit 1; }
fi
