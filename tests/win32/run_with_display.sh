#!/usr/bin/env bash
# Runs a Windows test program that makes windows: under wine on an Xvfb display of its own, in a
# copy of the run's template prefix that goes when the program ends.
set -eu
source "$(dirname "$0")/../wine_env.sh"
program=$1
shift
work=$(mktemp -d /tmp/quenvo-display-run.XXXXXX)
export WINEPREFIX=$work/prefix

# Xvfb picks a free display itself and writes its number.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
cleanup() {
  "$wineserver_bin" -k 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
wine_copy_template "$WINEPREFIX"
# QUENVO_TEST_DPI: the display scale of the run.
wine_set_dpi "${QUENVO_TEST_DPI:-96}"
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb" 2>/dev/null || { cat "$work/xvfb.log" >&2; exit 1; }
  sleep 0.1
done
[ -s "$work/display" ] || { echo "run_with_display: Xvfb did not start" >&2; exit 1; }
status=0
DISPLAY=":$(head -n1 "$work/display")" "$wine_bin" "$program" "$@" || status=$?
exit "$status"
