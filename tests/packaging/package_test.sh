#!/usr/bin/env bash
# The package as a new user gets it: scripts/package.sh makes the .deb from
# this build folder, which is unpacked into a temporary root; the installed
# program shows its version and the status of a fixture folder, with no
# display to be had, and the menu entry, the AppStream file, the icons, the
# help texts and the pictures lie where the desktop looks for them.
set -euo pipefail
source_dir=$1
build_dir=$2

deb=$("$source_dir/scripts/package.sh" "$build_dir" | tail -n 1)
[ -f "$deb" ] || { echo "package.sh did not name a .deb: $deb"; exit 1; }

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

for f in share/applications/org.mantivo.Mantivo.desktop \
         share/metainfo/org.mantivo.Mantivo.metainfo.xml \
         share/icons/hicolor/scalable/apps/org.mantivo.Mantivo.svg \
         share/icons/hicolor/48x48/apps/org.mantivo.Mantivo.png \
         share/icons/hicolor/256x256/apps/org.mantivo.Mantivo.png \
         share/mantivo/select.txt share/mantivo/go!.bmp share/mantivo/mantivo_car.ico; do
    [ -s "$root/usr/$f" ] || { echo "missing in the package: /usr/$f"; exit 1; }
done
desktop-file-validate "$root/usr/share/applications/org.mantivo.Mantivo.desktop"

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
