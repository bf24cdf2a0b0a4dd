#!/usr/bin/env bash
# The Linux program in each desktop configuration of desktops.rows, on an Xvfb display of the
# row's own. MainWindow, as the screen shows it with its frame, is centred on the
# primary monitor; its client area is never smaller than the one Windows gives it (358x262 with a
# 3-pixel frame and a 23-pixel caption: 352x233, times the scale), so no control is cut off; and
# under a frame as thin as that, its outer size is the defined one times the scale.
# Usage: desktop_matrix.sh PROGRAM [ROWS]
set -uo pipefail
program=$1 rows=${2:-$(dirname "$0")/desktops.rows}
source "$(dirname "$0")/display.sh"
failed=0 passed=0
check() {  # row, name, condition, what was seen
  if eval "$3"; then passed=$((passed + 1)); else echo "FAIL [$1] $2: $4" >&2; failed=$((failed + 1)); fi
}
# A window's place and size on the screen: x y width height.
geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}'
}
run_row() {
  local name=$1 screen=$2 primary=$3 scale=$4 title=$5 wm=$6 xft=$7 work window frame x y w h config=
  work=$(mktemp -d)
  if [ "$title" != - ]; then
    config=$work/rc.xml
    cat >"$config" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <theme>
    <font place="ActiveWindow"><size>$title</size></font>
    <font place="InactiveWindow"><size>$title</size></font>
  </theme>
</openbox_config>
XML
  fi
  qt_display "$work" "$wm" "$screen" "$config" || { failed=$((failed + 1)); return; }
  [ "$xft" = - ] || echo "Xft.dpi: $xft" | xrdb -merge
  local mx=0 my=0 mw=${screen%x*} mh=${screen#*x}
  if [ "$primary" != - ]; then
    mw=${primary%%x*} mh=${primary#*x}; mh=${mh%%+*}
    mx=$(cut -d+ -f2 <<<"$primary") my=$(cut -d+ -f3 <<<"$primary")
    xrandr --setmonitor left "${mx}/508x${mh}/286+0+0" none >/dev/null &&
      xrandr --setmonitor "*primary" "${mw}/508x${mh}/286+${mx}+${my}" none >/dev/null ||
      echo "desktop_matrix [$name]: xrandr --setmonitor failed" >&2
  fi
  mkdir -m 700 "$work/home" "$work/runtime"
  HOME=$work/home XDG_RUNTIME_DIR=$work/runtime QT_SCALE_FACTOR=$scale "$program" >"$work/program.log" 2>&1 &
  local program_pid=$!
  for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null | head -n 1)
    [ -n "$window" ] && break
    sleep 0.1
  done
  if [ -z "$window" ]; then
    echo "FAIL [$name] no window shown" >&2; cat "$work/program.log" >&2; failed=$((failed + 1))
  else
    sleep 0.5
    # openbox reparents the client into its frame: the frame is what the screen shows. With no
    # window manager the window is all there is.
    frame=$window
    [ "$wm" = none ] || frame=$(xwininfo -id "$window" -children | awk '/Parent window id/ {print $4}')
    local cx cy cw ch
    read -r cx cy cw ch < <(geometry "$window")
    read -r x y w h < <(geometry "$frame")
    local want_w want_h least_w least_h
    # Xft.dpi scales as QT_SCALE_FACTOR does: by dpi/96.
    local factor=$scale
    [ "$xft" = - ] || factor=$(awk -v s="$scale" -v d="$xft" 'BEGIN {print s * d / 96}')
    want_w=$(awk -v s="$factor" 'BEGIN {printf "%d", 358 * s + 0.5}') want_h=$(awk -v s="$factor" 'BEGIN {printf "%d", 262 * s + 0.5}')
    least_w=$(awk -v s="$factor" 'BEGIN {printf "%d", 352 * s}') least_h=$(awk -v s="$factor" 'BEGIN {printf "%d", 233 * s}')
    check "$name" "client area" '[ "$cw" -ge "$least_w" ] && [ "$ch" -ge "$least_h" ]' \
      "${cw}x$ch, less than Windows' ${least_w}x$least_h: controls are cut off"
    [ "$title" != - ] ||
      check "$name" "outer size" '[ $((w - want_w)) -le 3 ] && [ $((want_w - w)) -le 3 ] && [ $((h - want_h)) -le 3 ] && [ $((want_h - h)) -le 3 ]' \
        "${w}x$h, the defined 358x262 at $factor is ${want_w}x$want_h"
    local dx=$((2 * (x - mx) + w - mw)) dy=$((2 * (y - my) + h - mh))
    check "$name" "centred on the primary monitor" '[ ${dx#-} -le 3 ] && [ ${dy#-} -le 3 ]' \
      "${w}x$h at $x,$y on the primary ${mw}x$mh+$mx+$my"
  fi
  kill "$program_pid" $wm_pid "$xvfb_pid" 2>/dev/null
  wait "$program_pid" $wm_pid "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
while read -r name screen primary scale title wm xft; do
  case "$name" in '' | '#'*) continue ;; esac
  run_row "$name" "$screen" "$primary" "$scale" "$title" "$wm" "$xft"
done <"$rows"
echo "desktop_matrix: $passed passed, $failed failed"
[ "$failed" = 0 ]
