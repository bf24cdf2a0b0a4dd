#!/usr/bin/env bash
# The .deb that `make deb` writes (dist/quenvo_<version>_amd64.deb, from the release build in
# build/native), made here by `make deb` itself, so what is checked is what is shipped. Installs it
# with dpkg into a temporary root (a dpkg database of its own; the dependencies are the host's, so
# they are not checked there) and checks what it installed: the program, a stripped release build,
# the menu entry and its icon at every size, the AppStream metadata, the manual page, copyright and
# change log, and Debian package dependencies, the X11 platform plugin among them. Debian's own
# validators judge the package (lintian), the menu entry (desktop-file-validate) and the metadata
# (appstreamcli), and must find nothing worse than an info. Then removes it again: nothing may be
# left.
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
# Every size a desktop asks the hicolor theme for, each image at the size its folder names.
for size in 16 22 24 32 48 64 96 128 256; do
  icon=$root/usr/share/icons/hicolor/${size}x${size}/apps/quenvo.png
  check "icon ${size}x${size}" '[ "$(identify -format %wx%h "png:$icon" 2>/dev/null)" = ${size}x${size} ]'
done
check "nothing else installed" '[ "$(cd "$root" && find usr -type f | grep -v "^usr/share/icons/" | sort | tr "\n" " ")" = \
  "usr/bin/quenvo usr/share/applications/org.example.quenvo.desktop usr/share/doc/quenvo/changelog.gz usr/share/doc/quenvo/copyright usr/share/man/man1/quenvo.1.gz usr/share/metainfo/org.example.quenvo.metainfo.xml " ]'

# Debian's validators, on what was installed and on the package itself.
validator() {  # name, command...: passes when the command succeeds; its output is shown when not
  if "${@:2}" >"$work/validator.log" 2>&1; then return 0; fi
  cat "$work/validator.log" >&2
  echo "FAIL: $1" >&2
  failed=$((failed + 1))
}
validator "desktop-file-validate" desktop-file-validate "$desktop"
# desktop-file-validate exits with 0 on hints and warnings alike: it must print nothing.
check "desktop-file-validate says nothing" '[ ! -s "$work/validator.log" ]'
metainfo=$root/usr/share/metainfo/org.example.quenvo.metainfo.xml
# appstreamcli fails on warnings as on errors. The tree check also matches the metadata's
# launchable with the installed menu entry and its icon.
validator "appstreamcli validate" appstreamcli validate --no-net "$metainfo"
validator "appstreamcli validate-tree" appstreamcli validate-tree --no-net "$root"
validator "lintian: no error or warning" lintian --fail-on error,warning "$deb"

# What the validators cannot know: the metadata and the change log name this version, the content
# is rated, the screenshots are the committed ones at their true size, the home page is the about
# window's.
check "the metadata's newest release is this version" \
  '[ "$(sed -n "s/.*<release version=\"\([^\"]*\)\".*/\1/p" "$metainfo" | head -n 1)" = "$version" ]'
# Software centres filter on the rating where a parent restricts a child's account; the validator
# accepts metadata without one.
check "the metadata rates the content for children: OARS 1.1, nothing objectionable" \
  'grep -q "<content_rating type=\"oars-1.1\"" "$metainfo" && ! grep -qE ">(mild|moderate|intense)</content_attribute>" "$metainfo"'
check "the change log's newest entry is this version" \
  '[ "$(gzip -dc "$root/usr/share/doc/quenvo/changelog.gz" | dpkg-parsechangelog -l - -S Version 2>/dev/null)" = "$version" ]'
shots=$(sed -n 's|.*<image type="source" width="\([0-9]*\)" height="\([0-9]*\)">https://[^<]*/\([^/<]*\)</image>.*|\3 \1x\2|p' "$metainfo")
check "the metadata shows screenshots" '[ -n "$shots" ]'
while read -r shot size; do
  [ -n "$shot" ] || continue
  check "screenshot $shot committed, $size" '[ "$(identify -format %wx%h "png:$top/docs/screenshots/$shot" 2>/dev/null)" = "$size" ]'
done <<<"$shots"
check "the home page is the about window's" \
  '[ "$(dpkg-deb -f "$deb" Homepage)" = "$(sed -n "s/^#define QUENVO_WEB_ADDRESS \"\(.*\)\"$/\1/p" "$top/ui/product.h")" ]'
# Machine-readable (DEP-5): the format first, then a paragraph that covers every file with its
# holders and its licence. lintian reads the copyright of source packages only.
copyright=$root/usr/share/doc/quenvo/copyright
check "copyright: the DEP-5 format" \
  '[ "$(head -n 1 "$copyright")" = "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ]'
check "copyright: every file's holders and licence" \
  'awk -v RS= "/(^|\n)Files: \\*(\n|$)/ && /\nCopyright: [^\n]+/ && /\nLicense: [^\n]+/" "$copyright" | grep -q .'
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
