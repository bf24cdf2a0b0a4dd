# A display of its own for every suite and benchmark that shows windows, sourced: Xvfb, with
# openbox on it or no window manager. -noreset: with no window manager the server would reset
# when a program's last connection closes, refusing the next program meanwhile.

# start_display WORK_DIR [WxH]: Xvfb on a free display it picks itself (1024x768 unless given),
# its log in WORK_DIR/xvfb.log; exports DISPLAY and sets xvfb_pid for the caller to stop.
start_display() {
  local fd display
  exec {fd}<> <(:)
  Xvfb -displayfd "$fd" -screen 0 "${2:-1024x768}x24" -nolisten tcp -noreset >"$1/xvfb.log" 2>&1 &
  xvfb_pid=$!
  read -r -t 10 -u "$fd" display || { echo "Xvfb did not start" >&2; cat "$1/xvfb.log" >&2; return 1; }
  exec {fd}<&-
  export DISPLAY=:$display
  unset WAYLAND_DISPLAY
}

# start_openbox WORK_DIR [CONFIG]: openbox on DISPLAY, its log in WORK_DIR/wm.log; sets wm_pid and
# returns once it runs.
start_openbox() {
  openbox --sm-disable ${2:+--config-file "$2"} >"$1/wm.log" 2>&1 &
  wm_pid=$!
  for _ in $(seq 50); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0; sleep 0.1; done
  echo "openbox did not start" >&2
  return 1
}

# test_display WORK_DIR openbox|none [WxH [OPENBOX_CONFIG]]: both; sets xvfb_pid and wm_pid (empty
# with no window manager).
test_display() {
  wm_pid=
  start_display "$1" "${3:-}" || return 1
  [ "$2" = openbox ] || return 0
  start_openbox "$1" "${4:-}"
}

# buses_on_display: how many session buses run for this DISPLAY. A program that starts one (a bus
# autolaunched for lack of a session) passes its DISPLAY on; buses of suites running beside this
# one on other displays do not count.
buses_on_display() {
  local pid count=0
  for pid in $(pgrep -x dbus-daemon); do
    tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx "DISPLAY=$DISPLAY" && count=$((count + 1))
  done
  echo "$count"
}
