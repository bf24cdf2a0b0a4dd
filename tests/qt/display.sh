# A display of its own for the Linux program's suite and benchmark, sourced: Xvfb at 1024x768,
# with openbox on it or no window manager. -noreset: with no window manager the server would
# reset when the program's last connection closes, refusing the next program meanwhile.
# qt_display WORK_DIR openbox|none [WxH [OPENBOX_CONFIG]]: exports DISPLAY; sets xvfb_pid and
# wm_pid for the caller to stop; returns once the window manager runs.
qt_display() {
  local fd display
  exec {fd}<> <(:)
  Xvfb -displayfd "$fd" -screen 0 "${3:-1024x768}x24" -nolisten tcp -noreset >"$1/xvfb.log" 2>&1 &
  xvfb_pid=$!
  read -r -t 10 -u "$fd" display || { echo "Xvfb did not start" >&2; return 1; }
  export DISPLAY=:$display
  unset WAYLAND_DISPLAY
  wm_pid=
  [ "$2" = openbox ] || return 0
  start_openbox "$1" "${4:-}"
}

# start_openbox WORK_DIR [CONFIG]: openbox on DISPLAY, its log in WORK_DIR/wm.log; sets wm_pid and
# returns once it runs. The Windows program's suite uses it too, when it runs without wine's desktop.
start_openbox() {
  openbox --sm-disable ${2:+--config-file "$2"} >"$1/wm.log" 2>&1 &
  wm_pid=$!
  for _ in $(seq 50); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0; sleep 0.1; done
  echo "openbox did not start" >&2
  return 1
}
