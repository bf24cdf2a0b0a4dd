#!/usr/bin/env bash
# Runs a Windows test program that makes windows: under wine64 on a private Xvfb display, in a wine
# prefix of its own beside the build's, so the display-less test runs are not disturbed.
set -eu
program=$1
shift
build_dir=$(cd "$(dirname "$program")" && while [ ! -f CMakeCache.txt ] && [ "$PWD" != / ]; do cd ..; done && pwd)
export WINEPREFIX="$build_dir/wineprefix-display"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
exec xvfb-run -a -s "-screen 0 1024x768x24" /usr/lib/wine/wine64 "$program" "$@"
