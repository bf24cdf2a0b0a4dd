#!/usr/bin/env bash
# Starts the program on the user's display. ARCH=native (the default): the Linux program on Qt.
# ARCH=win64 or ARCH=win32 start the Windows program under wine, in a wine prefix kept under
# build/; the shipped 32-bit one, on a 64-bit Linux without 32-bit support, runs through
# qemu-user: its first start takes a few seconds more. ARCH=web serves the page in build/web on
# 127.0.0.1, port WEB_PORT (8000), for a browser to open, compressed as a web host sends it; it
# needs no display here.
set -euo pipefail
source "$(dirname "$0")/../tests/shell/wine_env.sh"
arch=${ARCH:-native}
case "$arch" in
  native | win64 | win32 | web) ;;
  *) echo "make run: ARCH is native, win64, win32 or web, not '$arch'" >&2; exit 2 ;;
esac
if [ "$arch" = web ]; then
  port=${WEB_PORT:-8000}
  exec node "$wine_top/tools/web/serve.mjs" "$wine_top/build/web" "$port"
fi
if [ -z "${DISPLAY:-}" ]; then
  echo "make run: there is no display (DISPLAY is not set), so quenvo cannot open its windows." >&2
  echo "Run it from a desktop session, or start one first, e.g.: Xvfb :5 & DISPLAY=:5 make run" >&2
  exit 1
fi
# The native program talks X11 (under XWayland on a Wayland desktop).
[ "$arch" = native ] && exec "$wine_top/build/native/app/quenvo"
program=$wine_top/build/$arch/app/quenvo.exe
export WINEPREFIX=$wine_top/build/wine-run
# Chinese glyphs need a Chinese locale in wine.
export LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8
if [ ! -f "$WINEPREFIX/.complete" ]; then
  echo "make run: preparing a wine prefix in build/wine-run (once)" >&2
  wine_make_prefix "$WINEPREFIX"
fi
exec "$wine_bin" "$program"
