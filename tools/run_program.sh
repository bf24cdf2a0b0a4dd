#!/usr/bin/env bash
# Starts the program under wine on the user's display, in a wine prefix kept under build/.
# ARCH=win64 (the default) or ARCH=win32: the shipped 32-bit program, which on a 64-bit Linux
# without 32-bit support runs through qemu-user: its first start takes a few seconds more.
set -euo pipefail
source "$(dirname "$0")/../tests/wine_env.sh"
arch=${ARCH:-win64}
case "$arch" in
  win64 | win32) ;;
  *) echo "make run: ARCH is win64 or win32, not '$arch'" >&2; exit 2 ;;
esac
program=$wine_top/build/$arch/app/quenvo.exe
if [ -z "${DISPLAY:-}" ]; then
  echo "make run: there is no display (DISPLAY is not set), so quenvo cannot open its windows." >&2
  echo "Run it from a desktop session, or start one first, e.g.: Xvfb :5 & DISPLAY=:5 make run" >&2
  exit 1
fi
export WINEPREFIX=$wine_top/build/wine-run
# Chinese glyphs need a Chinese locale in wine.
export LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8
if [ ! -f "$WINEPREFIX/.complete" ]; then
  echo "make run: preparing a wine prefix in build/wine-run (once)" >&2
  wine_make_prefix "$WINEPREFIX"
fi
exec "$wine_bin" "$program"
