#!/usr/bin/env bash
# Starts the win64 program under wine64 on the user's display, in a wine prefix kept under build/.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
program=$top/build/win64/app/quenvo.exe
if [ -z "${DISPLAY:-}" ]; then
  echo "make run: there is no display (DISPLAY is not set), so quenvo cannot open its windows." >&2
  echo "Run it from a desktop session, or start one first, e.g.: Xvfb :5 & DISPLAY=:5 make run" >&2
  exit 1
fi
export WINEPREFIX=$top/build/wine-run
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Chinese glyphs need a Chinese locale in wine.
export LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8
if [ ! -d "$WINEPREFIX" ]; then
  echo "make run: preparing a wine prefix in build/wine-run (once)" >&2
  /usr/lib/wine/wine64 wineboot -i >/dev/null 2>&1
  /usr/lib/wine/wineserver -w
  # Wine draws the caption buttons with Marlett, which fonts-wine keeps outside the prefix.
  [ -f /usr/share/wine/fonts/marlett.ttf ] && cp /usr/share/wine/fonts/marlett.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
fi
exec /usr/lib/wine/wine64 "$program"
