#!/usr/bin/env bash
# The Linux program on two monitors of one X screen, the primary on the right (x 1920), under
# openbox: MainWindow is centred on the primary monitor, whose top left Windows would count from.
# Usage: monitors_test.sh PROGRAM
set -uo pipefail
program=$1
work=$(mktemp -d)
xvfb_pid= wm_pid= program_pid=
cleanup() {
  for pid in $program_pid $wm_pid $xvfb_pid; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
source "$(dirname "$0")/display.sh"
qt_display "$work" openbox 3840x1080 || exit 1
xrandr --setmonitor left 1920/508x1080/286+0+0 none >/dev/null &&
  xrandr --setmonitor '*right' 1920/508x1080/286+1920+0 none >/dev/null || { echo "FAIL: xrandr --setmonitor" >&2; exit 1; }
mkdir -m 700 "$work/home" "$work/runtime"
HOME=$work/home XDG_RUNTIME_DIR=$work/runtime "$program" >"$work/program.log" 2>&1 &
program_pid=$!
window=
for _ in $(seq 100); do
  window=$(xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null | head -n 1)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "FAIL: no window shown" >&2; cat "$work/program.log" >&2; exit 1; }
sleep 0.5
read -r x y width height < <(xwininfo -id "$window" |
  awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}')
# The frame adds a border and a title bar; the client's middle is within a few pixels of the
# primary monitor's middle across, and the window lies on it.
middle=$((x + width / 2))
failed=0
if [ $((middle - 2880)) -gt 4 ] || [ $((2880 - middle)) -gt 4 ] || [ "$x" -lt 1920 ]; then
  echo "FAIL: MainWindow's client at x $x, $width wide (middle $middle); the primary monitor's middle is 2880" >&2
  failed=1
fi
echo "monitors_test: $failed failed"
[ "$failed" = 0 ]
