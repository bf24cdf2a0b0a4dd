#!/usr/bin/env bash
# Builds the .deb from a build folder, installs it with dpkg into a temporary root (a dpkg
# database of its own; the dependencies are the host's, so they are not checked there) and checks
# what it installed: the program, the menu entry and its icon at every size, and Debian package
# dependencies, the X11 platform plugin among them. Then removes it again: nothing may be left.
# Usage: deb_test.sh BUILD_DIR
set -uo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
check() {  # name, condition
  if eval "$2"; then :; else echo "FAIL: $1" >&2; failed=$((failed + 1)); fi
}

(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log" >&2; exit 1; }
deb=$(ls "$work"/out/quenvo_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || { echo "FAIL: no .deb made" >&2; cat "$work/cpack.log" >&2; exit 1; }
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
dpkg_root() { dpkg --root="$root" --log=/dev/null "$@"; }
dpkg_root --force-depends -i "$deb" >"$work/install.log" 2>&1 || { cat "$work/install.log" >&2; exit 1; }
check "installed" '[ "$(dpkg_root -s quenvo 2>/dev/null | sed -n "s/^Status: //p")" = "install ok installed" ]'
check "dpkg lists the program" 'dpkg_root -L quenvo | grep -qx /usr/bin/quenvo'

check "the program, executable" '[ -x "$root/usr/bin/quenvo" ]'
desktop=$root/usr/share/applications/quenvo.desktop
check "the menu entry" '[ -f "$desktop" ]'
check "the entry starts the program" 'grep -qx "Exec=quenvo" "$desktop"'
check "the entry names the icon" 'grep -qx "Icon=quenvo" "$desktop"'
for size in 32 48 64 96 128; do
  icon=$root/usr/share/icons/hicolor/${size}x${size}/apps/quenvo.png
  check "icon ${size}x${size}" '[ "$(identify -format %wx%h "png:$icon" 2>/dev/null)" = ${size}x${size} ]'
done
check "nothing else installed" '[ "$(cd "$root" && find usr -type f | grep -v "^usr/share/icons/" | sort | tr "\n" " ")" = "usr/bin/quenvo usr/share/applications/quenvo.desktop " ]'
depends=$(dpkg-deb -f "$deb" Depends)
check "depends on Qt's widgets library" '[[ "$depends" == *libqt6widgets6* ]]'
check "depends on Qt's X11 platform plugin" '[[ "$depends" == *qt6-qpa-plugins* ]]'
check "depends on the CJK font" '[[ "$depends" == *fonts-wqy-microhei* ]]'
check "depends on giflib and libjpeg" '[[ "$depends" == *libgif7* && "$depends" == *libjpeg62-turbo* ]]'

dpkg_root -r quenvo >"$work/remove.log" 2>&1 || cat "$work/remove.log" >&2
check "removed, no file left" '[ -z "$(cd "$root" && find usr -type f 2>/dev/null)" ]'

echo "deb_test: $failed failed ($(basename "$deb"))"
exit "$failed"
