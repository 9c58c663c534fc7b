#!/usr/bin/env bash
# The package as Debian would take it and a new user gets it:
# scripts/package.sh packs this build folder with debhelper; lintian
# --pedantic finds no error, warning or pedantic remark, nor a missing
# hardening feature; unpacked into a temporary root, the package holds the
# program (hardened), the manual page, the copyright, the menu entry, the
# AppStream file, the icons, the help texts and the pictures, and the
# installed program shows its version and the status of a fixture folder,
# with no display to be had.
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
for lib in libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 qt6-qpa-plugins; do
    [[ $depends == *"$lib"* ]] || { echo "Depends lacks $lib: $depends"; exit 1; }
done

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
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
echo "Package $deb: installed and run."
