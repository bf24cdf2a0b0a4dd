# The end-to-end harness, sourced by the suite's scripts: a display of its own (Xvfb), a fresh
# wine prefix of its own with wine's virtual desktop, the program under wine64, real input through
# xdotool, and the program's state read back with win32_driver; checks, waits and input through
# ../shell/e2e_common.sh. Everything started here is ended on exit, also on failure.
#
# Needs: E2E_DRIVER (win32_driver.exe). Optional: E2E_OUT (screenshots and logs; default a fresh
# folder under /tmp), E2E_KEEP=1 (keep the prefix and output), E2E_WAIT_FACTOR (every wait is
# this many times as long: a 32-bit program runs emulated here; default 1), E2E_DPI (the display
# scale of the run in dots per inch; default 96), E2E_NO_DESKTOP=1 (no virtual desktop: wine's
# windows are X windows of their own under openbox, as `make run` shows them).

set -Eeuo pipefail
# A command that fails outside a check ends the run (set -e): it says which, so that such an end is
# never silent.
trap 'e2e_log "e2e: stopped by a failing command, ${BASH_SOURCE[0]##*/} line $LINENO: $BASH_COMMAND"' ERR

source "$(dirname "${BASH_SOURCE[0]}")/../shell/wine_env.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../shell/display.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../shell/e2e_common.sh"
screen_size=1024x768

e2e_work=$(mktemp -d /tmp/quenvo-e2e.XXXXXX)
export E2E_OUT=${E2E_OUT:-$e2e_work/out}
mkdir -p "$E2E_OUT"
export WINEPREFIX=$e2e_work/prefix
export LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8

e2e_xvfb_pid=
e2e_wm_pid=
e2e_program_pid=

e2e_cleanup() {
  local status=$?
  # Clean-up steps may fail (the work folder is not empty when E2E_OUT lies outside it): that
  # ends nothing, and must not add a "stopped by" line after the summary the matrix reads.
  set +e
  trap - ERR
  [ -n "$e2e_program_pid" ] && kill "$e2e_program_pid" 2>/dev/null
  [ -d "$WINEPREFIX" ] && "$wineserver_bin" -k 2>/dev/null
  [ -n "$e2e_wm_pid" ] && kill "$e2e_wm_pid" 2>/dev/null
  if [ -n "$e2e_xvfb_pid" ]; then
    kill "$e2e_xvfb_pid" 2>/dev/null
    wait "$e2e_xvfb_pid" 2>/dev/null
  fi
  if [ "${E2E_KEEP:-0}" = 1 ]; then
    e2e_log "e2e: kept $e2e_work"
  else
    rm -rf "$WINEPREFIX"
    case "$E2E_OUT" in "$e2e_work"/*) rm -rf "$e2e_work" ;; *) rmdir "$e2e_work" 2>/dev/null ;; esac
  fi
  exit "$status"
}
trap e2e_cleanup EXIT
trap 'exit 130' INT TERM

e2e_start_display() {
  local started=0
  start_display "$e2e_work" "$screen_size" || started=$?
  e2e_xvfb_pid=$xvfb_pid
  [ "$started" = 0 ] || return 1
  [ "${E2E_NO_DESKTOP:-0}" = 1 ] || return 0
  # Without wine's desktop a window manager frames and activates the windows.
  local status=0
  start_openbox "$e2e_work" || status=$?
  e2e_wm_pid=$wm_pid
  return "$status"
}

# A prefix of the run's own, copied from the template, whose virtual desktop makes activation and
# focus behave as on Windows without an X window manager (and hiding a captioned window costs no
# 2 s wait).
e2e_make_prefix() {
  local start=$SECONDS
  wine_copy_template "$WINEPREFIX"
  wine_set_dpi "${E2E_DPI:-96}"
  if [ "${E2E_NO_DESKTOP:-0}" = 1 ]; then
    "$wine_bin" reg delete 'HKCU\Software\Wine\Explorer' /v Desktop /f >/dev/null 2>&1
    "$wineserver_bin" -w
  fi
  # From here one server serves the whole run, so each wine start is quick.
  "$wineserver_bin" -p
  e2e_log "e2e: wine prefix ready in $((SECONDS - start)) s"
}

e2e_setup() {
  [ -n "${E2E_DRIVER:-}" ] || { e2e_log "e2e: E2E_DRIVER not set"; return 1; }
  e2e_start_display
  e2e_make_prefix
}

# Starts a Windows program; its standard output goes to $E2E_OUT/<name>-<run>.log.
e2e_runs=0
e2e_start_program() {
  local exe=$1 name
  e2e_runs=$((e2e_runs + 1))
  name=$(basename "$exe" .exe)-$e2e_runs
  e2e_program_log=$E2E_OUT/$name.log
  "$wine_bin" "$exe" >"$e2e_program_log" 2>"$E2E_OUT/$name.err" &
  e2e_program_pid=$!
}

# Waits for the program to end; its exit status goes to e2e_exit_status ("timeout" if it runs on).
# Not for a command substitution: only this shell can wait for its child.
e2e_wait_program() {
  e2e_wait_exit "$e2e_program_pid" "${1:-20}"
  [ "$e2e_exit_status" = timeout ] || e2e_program_pid=
}

driver() { "$wine_bin" "$E2E_DRIVER" "$@"; }

# The state lines; dump waits for TEXT first when given.
e2e_state() {
  if [ $# -gt 0 ]; then driver wait "$@"; else driver dump; fi
}

# One field of a state line: e2e_field LINE KEY.
e2e_field() {
  local line=$1 key=$2
  case "$key" in
    text | title) sed -n "s/.* $key=\"\\(.*\\)\"\$/\\1/p" <<<"$line" ;;
    name) sed -n 's/.* name="\([^"]*\)".*/\1/p' <<<"$line" ;;
    *) sed -n "s/.* $key=\\([^ ]*\\).*/\\1/p" <<<"$line" ;;
  esac
}

# The line of the visible top-level window whose title is TITLE (UTF-8), or of size WxH with
# "size=WxH"; the line of a control by its class and text, or by its rectangle.
e2e_window_line() { grep "^window .*$1" | head -n 1; }
e2e_control_line() { grep "^control .*$1" | head -n 1; }

# Clicks at a point given in a window's client coordinates: real X mouse events.
e2e_click_client() {
  local window_line=$1 x=$2 y=$3 origin
  origin=$(e2e_field "$window_line" client)
  local ox=${origin%%,*} rest=${origin#*,}
  local oy=${rest%%,*}
  e2e_click_at $((ox + x)) $((oy + y))
}

# Clicks the middle of a control, given its state line and its window's.
e2e_click_control() {
  local window_line=$1 control_line=$2 rect
  rect=$(e2e_field "$control_line" rect)
  local x=${rect%%,*} rest=${rect#*,}
  local y=${rest%%,*} size=${rest#*,}
  local w=${size%x*} h=${size#*x}
  e2e_click_client "$window_line" $((x + w / 2)) $((y + h / 2))
}

e2e_shot() { driver shot "Z:$E2E_OUT/$1.png" ${2:+"$2"}; }
