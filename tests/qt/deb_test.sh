#!/usr/bin/env bash
# The .deb that `make deb` writes (dist/quenvo_<version>_amd64.deb, from the release build in
# build/native), made here by `make deb` itself, so what is checked is what is shipped. Installs it
# with dpkg into a temporary root (a dpkg database of its own; the dependencies are the host's, so
# they are not checked there) and checks what it installed: the program, a stripped release build,
# the menu entry and its icon at every size, and Debian package dependencies, the X11 platform
# plugin among them. Then removes it again: nothing may be left.
# Usage: deb_test.sh SOURCE_DIR VERSION
set -uo pipefail
top=$1 version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
check() {  # name, condition
  if eval "$2"; then :; else echo "FAIL: $1" >&2; failed=$((failed + 1)); fi
}

deb=$top/dist/quenvo_${version}_amd64.deb
touch "$work/before"
# A make above this one (make test) hands its job server down through MAKEFLAGS: this one runs
# on its own, as typed at a prompt.
(unset MAKEFLAGS MFLAGS MAKELEVEL; make --no-print-directory -C "$top" deb) >"$work/make.log" 2>&1 ||
  { cat "$work/make.log" >&2; echo "FAIL: make deb" >&2; exit 1; }
# An older file of the same name would otherwise pass for the package just made.
[ "$deb" -nt "$work/before" ] || { cat "$work/make.log" >&2; echo "FAIL: make deb wrote no $deb" >&2; exit 1; }
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
dpkg_root() { dpkg --root="$root" --log=/dev/null "$@"; }
dpkg_root --force-depends -i "$deb" >"$work/install.log" 2>&1 || { cat "$work/install.log" >&2; exit 1; }
check "installed" '[ "$(dpkg_root -s quenvo 2>/dev/null | sed -n "s/^Status: //p")" = "install ok installed" ]'
check "dpkg lists the program" 'dpkg_root -L quenvo | grep -qx /usr/bin/quenvo'

check "the program, executable" '[ -x "$root/usr/bin/quenvo" ]'
# The release build, stripped: no symbol table or debug sections, no sanitizer runtime.
check "the program is stripped" '! readelf -S "$root/usr/bin/quenvo" | grep -qE "\.symtab|\.debug_"'
check "the program needs no sanitizer runtime" '! readelf -d "$root/usr/bin/quenvo" | grep NEEDED | grep -qE "libasan|libubsan"'
desktop=$root/usr/share/applications/org.example.quenvo.desktop
check "the menu entry" '[ -f "$desktop" ]'
check "the entry starts the program" 'grep -qx "Exec=quenvo" "$desktop"'
check "the entry names the icon" 'grep -qx "Icon=quenvo" "$desktop"'
for size in 32 48 64 96 128; do
  icon=$root/usr/share/icons/hicolor/${size}x${size}/apps/quenvo.png
  check "icon ${size}x${size}" '[ "$(identify -format %wx%h "png:$icon" 2>/dev/null)" = ${size}x${size} ]'
done
check "nothing else installed" '[ "$(cd "$root" && find usr -type f | grep -v "^usr/share/icons/" | sort | tr "\n" " ")" = "usr/bin/quenvo usr/share/applications/org.example.quenvo.desktop " ]'
depends=$(dpkg-deb -f "$deb" Depends)
check "depends on Qt's widgets library" '[[ "$depends" == *libqt6widgets6* ]]'
check "depends on Qt's X11 platform plugin" '[[ "$depends" == *qt6-qpa-plugins* ]]'
check "depends on the CJK font" '[[ "$depends" == *fonts-wqy-microhei* ]]'
check "depends on Qt's translations" '[[ "$depends" == *qt6-translations-l10n* ]]'
check "depends on giflib and libjpeg" '[[ "$depends" == *libgif7* && "$depends" == *libjpeg62-turbo* ]]'

dpkg_root -r quenvo >"$work/remove.log" 2>&1 || cat "$work/remove.log" >&2
check "removed, no file left" '[ -z "$(cd "$root" && find usr -type f 2>/dev/null)" ]'

echo "deb_test: $failed failed ($(basename "$deb"))"
exit "$failed"
