#!/usr/bin/env bash
# Runs a command on an Xvfb display of its own and stops the display: with no window manager, or
# with the one --wm names: openbox, or a program and its arguments in one word list, which must print
# "running" once it runs.
# Usage: on_display.sh [--wm openbox|"PROGRAM [ARGUMENT...]"] COMMAND [ARGUMENT...]
set -uo pipefail
source "$(dirname "$0")/../shell/display.sh"
wm=
[ "${1:-}" = --wm ] && { wm=$2; shift 2; }
work=$(mktemp -d)
if [ "$wm" = openbox ]; then
  test_display "$work" openbox || exit 1
  wm=
elif ! test_display "$work" none; then
  exit 1
elif [ -n "$wm" ]; then
  $wm >"$work/wm.log" 2>&1 &
  wm_pid=$!
  for _ in $(seq 50); do grep -q running "$work/wm.log" && break; sleep 0.1; done
fi
"$@"
status=$?
[ -n "$wm" ] && cat "$work/wm.log"
[ -n "$wm_pid" ] && { kill "$wm_pid"; wait "$wm_pid" 2>/dev/null; }
kill "$xvfb_pid"; wait "$xvfb_pid" 2>/dev/null
rm -rf "$work"
exit "$status"
