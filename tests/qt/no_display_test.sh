#!/usr/bin/env bash
# The Linux program with no X display to talk to (a Wayland session without XWayland, or DISPLAY
# naming nothing, or no DISPLAY at all): it says in Chinese and English that it needs an X11
# display or XWayland and ends with 1, without aborting and without a core dump.
# Usage: no_display_test.sh PROGRAM
set -uo pipefail
program=$1
failed=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for n in $(seq 250 299); do [ -e "/tmp/.X11-unix/X$n" ] || break; done
for display in ":$n" ""; do
  status=0
  env -u WAYLAND_DISPLAY DISPLAY="$display" HOME="$work" timeout 20 "$program" >"$work/out" 2>"$work/err" || status=$?
  what="DISPLAY='$display'"
  [ "$status" = 1 ] || { echo "FAIL $what: exit code $status, expected 1" >&2; failed=$((failed + 1)); }
  grep -q '需要 X11 显示' "$work/err" && grep -q 'needs an X11 display (or XWayland' "$work/err" ||
    { echo "FAIL $what: no plain message; it said:" >&2; cat "$work/err" >&2; failed=$((failed + 1)); }
  ! grep -qi 'reinstall' "$work/err" || { echo "FAIL $what: it still says reinstalling may help" >&2; failed=$((failed + 1)); }
  [ -z "$(ls -A "$work" | grep -v -x -e out -e err)" ] || { echo "FAIL $what: files left: $(ls -A "$work")" >&2; failed=$((failed + 1)); }
done
echo "no_display_test: $failed failed"
[ "$failed" = 0 ]
