#!/usr/bin/env bash
# `make dist`: the two Windows programs, stripped, each in a zip with its read-me, and SHA256SUMS.
# The same commit gives the same bytes wherever it is built: the programs carry no link time and
# no build folder, and the zip entries carry the commit's time, fixed permissions and a fixed order.
# Usage: dist.sh [OUT]   (OUT defaults to dist/)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$top/dist}
cd "$top"

version=$(sed -n 's/^#define QUENVO_VERSION_TEXT "\([0-9.]*\)"$/\1/p' ui/product.h)
product=$(sed -n 's/^#define QUENVO_PRODUCT_NAME "\(.*\)"$/\1/p' ui/product.h)
[ -n "$version" ] && [ -n "$product" ] || { echo "dist: no version in ui/product.h" >&2; exit 1; }
# The release's time: SOURCE_DATE_EPOCH, else the commit's time, so a rebuild of the same commit
# matches; 1980 outside a checkout. Exported: strip writes it into the programs' headers, and the
# current time when it is unset.
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$top" log -1 --format=%ct 2>/dev/null || echo 315532800)}
stamp=$SOURCE_DATE_EPOCH

stage=$top/build/dist
rm -rf "$stage"
mkdir -p "$stage" "$out"
for arch in win32 win64; do
  case "$arch" in win32) triple=i686-w64-mingw32 bits="32 位 / 32-bit" ;; *) triple=x86_64-w64-mingw32 bits="64 位 / 64-bit" ;; esac
  cmake --preset "$arch" >/dev/null
  cmake --build --preset "$arch" -j"$(nproc)" --target quenvo >/dev/null
  name=quenvo-$version-$arch
  mkdir -p "$stage/$name"
  "$triple-strip" --strip-all -o "$stage/$name/quenvo.exe" "build/$arch/app/quenvo.exe"
  # Notepad on every Windows reads UTF-8 with a byte-order mark and CR LF line ends.
  { printf '\xef\xbb\xbf'
    sed -e "s/@PRODUCT@/$product/" -e "s/@VERSION@/$version/" -e "s|@BITS@|$bits|" app/release/README.txt |
      sed 's/$/\r/'
  } >"$stage/$name/README.txt"
  python3 - "$stage" "$name" "$stamp" "$out/$name.zip" <<'PY'
import os, sys, time, zipfile
stage, name, stamp, target = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
when = max(time.gmtime(stamp)[:6], (1980, 1, 1, 0, 0, 0))
with zipfile.ZipFile(target + ".new", "w") as archive:
    for file in ("quenvo.exe", "README.txt"):
        entry = zipfile.ZipInfo(f"{name}/{file}", date_time=when)
        entry.compress_type = zipfile.ZIP_DEFLATED
        entry.create_system = 0
        entry.external_attr = 0x20  # the archive attribute, as Windows' own zips have
        with open(os.path.join(stage, name, file), "rb") as source:
            archive.writestr(entry, source.read(), compresslevel=9)
os.replace(target + ".new", target)
PY
done
(cd "$out" && sha256sum "quenvo-$version-win32.zip" "quenvo-$version-win64.zip" >SHA256SUMS)
echo "dist: $(cd "$out" && ls quenvo-"$version"-*.zip SHA256SUMS | tr '\n' ' ')in ${out#"$top"/}"
