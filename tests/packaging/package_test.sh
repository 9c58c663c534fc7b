#!/usr/bin/env bash
# The package as Debian would take it and a new user gets it:
# scripts/package.sh packs this build folder with debhelper; lintian
# --pedantic finds no error, warning or pedantic remark, nor a missing
# hardening feature; unpacked into a temporary root, the package holds the
# program (hardened), the manual page, the copyright, the menu entry, the
# AppStream file, the icons, the help texts and the pictures, and the
# installed program shows its version and the status of a fixture folder,
# with no display to be had; its window shows, and the package depends on
# exactly the packages of what it then loads.
set -euo pipefail
source_dir=$1
build_dir=$2

for tool in dpkg-buildpackage dh lintian readelf; do
    if ! command -v "$tool" >/dev/null; then
        echo "Skipped: $tool is missing (Debian: apt-get install dpkg-dev debhelper lintian binutils)"
        exit 77
    fi
done

deb=$("$source_dir/scripts/package.sh" "$build_dir" | tail -n 1)
[ -f "$deb" ] || { echo "package.sh did not name a .deb: $deb"; exit 1; }

# lintian's informational tags are many; those of a missing hardening
# feature count as faults here.
report=$(lintian --pedantic --display-info --fail-on none "$deb")
faults=$(grep -E '^[EWP]: |^I: [^ ]+ hardening-' <<<"$report" || true)
[ -z "$faults" ] || { echo "lintian --pedantic on $deb:"; echo "$faults"; exit 1; }

depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6; do
    [[ $depends == *"$lib"* ]] || { echo "Depends lacks $lib: $depends"; exit 1; }
done

root=$(mktemp -d)
xvfb=
window=
end() {
    [ -z "$window" ] || kill "$window" 2>/dev/null || true
    [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
    rm -rf "$root"
}
trap end EXIT
dpkg -x "$deb" "$root"

export QT_QPA_PLATFORM=no-display-here
unset DISPLAY WAYLAND_DISPLAY MANTIVO_HOME
[ "$("$root/usr/bin/mantivo" --version)" = "Mantivo 2.0" ] || { echo "wrong version"; exit 1; }

for f in bin/mantivo share/man/man1/mantivo.1.gz share/doc/mantivo/copyright \
         share/doc/mantivo/changelog.gz \
         share/applications/org.mantivo.Mantivo.desktop \
         share/metainfo/org.mantivo.Mantivo.metainfo.xml \
         share/icons/hicolor/scalable/apps/org.mantivo.Mantivo.svg \
         share/icons/hicolor/48x48/apps/org.mantivo.Mantivo.png \
         share/icons/hicolor/256x256/apps/org.mantivo.Mantivo.png \
         share/mantivo/select.txt share/mantivo/go!.bmp share/mantivo/mantivo_car.ico; do
    [ -s "$root/usr/$f" ] || { echo "missing in the package: /usr/$f"; exit 1; }
done
desktop-file-validate "$root/usr/share/applications/org.mantivo.Mantivo.desktop"
# (Outputs are read whole before grep -q, which would cut a writer short.)
page=$(zcat "$root/usr/share/man/man1/mantivo.1.gz")
grep -q '^\.TH MANTIVO 1 ' <<<"$page" || { echo "the manual page is not mantivo(1)"; exit 1; }
grep -q '^License: GPL-3+$' "$root/usr/share/doc/mantivo/copyright" ||
    { echo "the copyright file names no GPL-3+ licence"; exit 1; }

# Hardened as dpkg-buildflags asks: a position-independent executable with
# read-only relocations bound at start, calling the fortified functions.
binary="$root/usr/bin/mantivo"
headers=$(readelf -hldW "$binary")
for feature in 'Type: +DYN' 'GNU_RELRO' 'BIND_NOW'; do
    grep -qE "$feature" <<<"$headers" || { echo "the program lacks $feature"; exit 1; }
done
symbols=$(readelf -sW --dyn-syms "$binary")
grep -qE ' __[a-z_]+_chk(@|$)' <<<"$symbols" || { echo "the program calls no fortified function"; exit 1; }

# A fixture folder with one vehicle, 2005 Blue Sedan at 27999 miles, whose
# mileage was last updated on 1 June 2024 and whose item file is still empty:
# nothing is due.
data="$root/home/Mantivo"
mkdir -p "$data/MNVDATA"
printf '\004\0002005\012\000Blue Sedan\005\00027999\002\000NO\002\000NO\010\000Blueedan\000\000\000\000\200\060\346\100' \
    >"$data/MNVDATA/carinfo.dat"
: >"$data/MNVDATA/Blueedan"
status=0
out=$(HOME="$root/home" "$root/usr/bin/mantivo" status "Blue Sedan") || status=$?
expected="2005 Blue Sedan
  Mileage: 27999 (updated 2024-06-01)
  Service notice: No service items are due
  Due by mileage: nothing
  Due by date: nothing"
[ "$status" = 0 ] || { echo "status exited with $status"; exit 1; }
[ "$out" = "$expected" ] || { echo "unexpected status report:"; echo "$out"; exit 1; }

# The window, as a desktop shows it: on an X server of its own where Xvfb is
# installed, else offscreen. Once the selection screen is up (the platform
# plugin and the pictures' plugin mapped, then the splash's second gone), the
# files the program has mapped are traced to their packages with dpkg -S.
platform=offscreen
display=
if command -v Xvfb >/dev/null; then
    # Xvfb picks a free display and writes its number once it takes clients.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$root/display" 2>/dev/null &
    xvfb=$!
    for _ in $(seq 100); do
        [ -s "$root/display" ] && break
        sleep 0.1
    done
    [ -s "$root/display" ] || { echo "Xvfb did not start"; exit 1; }
    display=":$(tr -d '[:space:]' <"$root/display")"
    platform=xcb
else
    echo "Xvfb is missing: the window is shown offscreen (Debian: apt-get install xvfb)"
fi
HOME="$root/home" DISPLAY=$display QT_QPA_PLATFORM=$platform "$root/usr/bin/mantivo" \
    --data-dir "$data" >"$root/window.log" 2>&1 &
window=$!
maps=
for _ in $(seq 300); do
    maps=$(cat "/proc/$window/maps" 2>/dev/null) || { echo "the window ended:"; cat "$root/window.log"; exit 1; }
    grep -q "/platforms/libq$platform\.so" <<<"$maps" && grep -q '/imageformats/libqico\.so' <<<"$maps" && break
    sleep 0.1
done
sleep 2
maps=$(cat "/proc/$window/maps")
grep -q "/platforms/libq$platform\.so" <<<"$maps" || { echo "no $platform platform plugin loaded"; exit 1; }
mapped=$(grep -oE '/[^ ]+\.so(\.[0-9]+)*$' <<<"$maps" | grep -v "^$root/" | sort -u)
# dpkg knows a library of /usr/lib by the path it was installed as, which on
# a merged /usr may be the /lib one.
candidates=()
for file in $mapped; do
    candidates+=("$file")
    [[ $file == /usr/lib/* ]] && candidates+=("${file#/usr}")
done
owners=$(dpkg -S "${candidates[@]}" 2>/dev/null || true)
# "libqt6gui6:amd64: /usr/lib/..." or "a:amd64, b:amd64: /..." -> a line per
# package and file.
owned=$(sed -E 's/^(.*): (\/.*)$/\1|\2/' <<<"$owners" | while IFS='|' read -r packages file; do
    for package in ${packages//,/ }; do echo "${package%%:*} $file"; done
done)
packages=$(cut -d' ' -f1 <<<"$owned" | sort -u)

faults=()
# Depends without versions: "libc6, libqt6gui6, a | b".
names=$(sed -E 's/ *\([^)]*\)//g; s/:any//g' <<<"$depends")
# Every Qt plugin it loaded comes with a package it depends on ...
wanted=$(tr ',|' '\n\n' <<<"$names" | tr -d ' ' | sort -u)
while read -r package file; do
    [[ $file == */qt6/plugins/* ]] || continue
    grep -qxF "$package" <<<"$wanted" || faults+=("$file (from $package) is not depended on")
done <<<"$owned"
# ... and every package it depends on gave it something it loaded (one of
# the alternatives, where Depends offers some).
IFS=',' read -ra groups <<<"$names"
for group in "${groups[@]}"; do
    met=
    IFS='|' read -ra alternatives <<<"$group"
    for alternative in "${alternatives[@]}"; do
        grep -qxF "${alternative// /}" <<<"$packages" && met=yes
    done
    [ -n "$met" ] || faults+=("Depends names ${group//[[:space:]]/}, of which nothing is loaded")
done
if [ ${#faults[@]} -gt 0 ]; then
    echo "The package's Depends ($depends) and what its window loads disagree:"
    printf '  %s\n' "${faults[@]}"
    exit 1
fi
plugins=$(grep -oE '/qt6/plugins/[^ ]+' <<<"$owned" | sed 's|/qt6/plugins/||' | sort -u)
echo "The window ($platform) loads the plugins ${plugins//$'\n'/ }, all from packages depended on."
echo "Package $deb: installed and run."
