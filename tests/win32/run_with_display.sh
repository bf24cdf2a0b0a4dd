#!/usr/bin/env bash
# Runs a Windows test program that makes windows: under wine on an Xvfb display of its own, in a
# copy of the run's template prefix that goes when the program ends.
set -eu
source "$(dirname "$0")/../shell/wine_env.sh"
source "$(dirname "$0")/../shell/display.sh"
program=$1
shift
work=$(mktemp -d /tmp/quenvo-display-run.XXXXXX)
export WINEPREFIX=$work/prefix

xvfb_pid=
cleanup() {
  "$wineserver_bin" -k 2>/dev/null || true
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
start_display "$work"
wine_copy_template "$WINEPREFIX"
# QUENVO_TEST_DPI: the display scale of the run.
wine_set_dpi "${QUENVO_TEST_DPI:-96}"
status=0
"$wine_bin" "$program" "$@" || status=$?
exit "$status"
