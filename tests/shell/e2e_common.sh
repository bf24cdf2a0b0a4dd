# What every end-to-end suite does the same way, whichever program it drives, sourced: checks
# counted into a summary, waits scaled by the run's factor, real input through xdotool, the end of
# a program awaited, and shots compared. The Windows harness (e2e/lib.sh) and the Linux program's
# suites (qt/x11_reading.sh) source it and add their own ways of reading a window.
#
# E2E_WAIT_FACTOR (default 1) makes every wait that many times as long: a 32-bit program runs
# emulated here. e2e_tag, when set, names the run (or the row) in failures and messages.

e2e_wait_factor=${E2E_WAIT_FACTOR:-1}
e2e_passes=0
e2e_failures=0

e2e_log() { printf '%s\n' "$*" >&2; }

e2e_fail() {  # name, what was seen
  e2e_failures=$((e2e_failures + 1))
  e2e_log "FAIL ${e2e_tag:+[$e2e_tag] }$1: $2"
}

# Checks: e2e_expect NAME ACTUAL EXPECTED.
e2e_expect() {
  if [ "$2" = "$3" ]; then
    e2e_passes=$((e2e_passes + 1))
  else
    e2e_fail "$1" "got '$2', expected '$3'"
  fi
}

# Checks a shell condition: e2e_check NAME CONDITION WHAT_WAS_SEEN (said only when it fails).
e2e_check() {
  if eval "$2"; then e2e_passes=$((e2e_passes + 1)); else e2e_fail "$1" "$3"; fi
}

# Checks that a command succeeds (its output is dropped): e2e_expect_success NAME COMMAND [ARG...].
e2e_expect_success() {
  local name=$1
  shift
  if "$@" >/dev/null; then e2e_expect "$name" ok ok; else e2e_expect "$name" failed ok; fi
}

# "[LABEL: ]N passed, N failed"; fails when a check did.
e2e_summary() {
  echo "${1:+$1: }$e2e_passes passed, $e2e_failures failed"
  [ "$e2e_failures" = 0 ]
}

# Seconds or milliseconds of waiting, scaled by the run's factor.
e2e_scaled() { echo $(($1 * e2e_wait_factor)); }
e2e_sleep() { sleep "$(awk -v s="$1" -v f="$e2e_wait_factor" 'BEGIN {print s * f}')"; }

# Polls a shell condition for up to 10 s (times the factor).
e2e_until() {
  local i
  for i in $(seq "$(e2e_scaled 100)"); do
    if eval "$1"; then return 0; fi
    sleep 0.1
  done
  e2e_log "${e2e_tag:-e2e}: gave up waiting for: $1"
  return 1
}

# Waits up to SECONDS (times the factor; 20 by default) for the process PID to end: its exit status
# goes to e2e_exit_status, or "timeout" if it runs on. Not for a command substitution: only the
# shell that started the process can wait for it.
e2e_wait_exit() {
  local pid=$1 timeout i
  timeout=$(e2e_scaled "${2:-20}")
  for i in $(seq $((timeout * 20))); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  if kill -0 "$pid" 2>/dev/null; then
    e2e_exit_status=timeout
    return 0
  fi
  wait "$pid" && e2e_exit_status=0 || e2e_exit_status=$?
}

# A real click at a screen point. mousemove --sync waits for the pointer to move, which it never
# does when it is there already. E2E_CLICK_SETTLE seconds of rest follow, for suites that read
# the screen right after a click.
e2e_click_at() {
  local where
  where=$(xdotool getmouselocation --shell | tr '\n' ' ')
  if [[ "$where" == "X=$1 Y=$2 "* ]]; then
    xdotool click 1
  else
    xdotool mousemove --sync "$1" "$2" click 1
  fi
  [ -z "${E2E_CLICK_SETTLE:-}" ] || sleep "$E2E_CLICK_SETTLE"
}

e2e_keys() { xdotool key --delay 30 "$@"; }
e2e_type() { xdotool type --delay 30 "$1"; }

# The number of different pictures among four shots a third of a second apart, each taken by
# SHOT_COMMAND [ARG...] with the picture's file added: e2e_distinct_shots DIR SHOT_COMMAND [ARG...].
e2e_distinct_shots() {
  local dir=$1 n
  shift
  for n in 1 2 3 4; do
    "$@" "$dir/distinct-$n.png" >/dev/null
    e2e_sleep 0.33
  done
  md5sum "$dir"/distinct-[1-4].png | awk '{print $1}' | sort -u | wc -l
}

# The places and sizes the window definitions give, at 96 dpi, as tests/layout/layout_dump prints
# them: the suites read them instead of retyping numbers that ui/ defines.
# e2e_read_layout COMMAND [ARG...] runs the dump; then, by the definitions' names,
# layout_size WINDOW -> WxH (the outer size), layout_rect WINDOW CONTROL -> left,top,WxH (in the
# client area), layout_box WINDOW CONTROL -> "left top width height", layout_id WINDOW CONTROL.
e2e_read_layout() {
  e2e_layout=$("$@" | tr -d '\r' | iconv -f GBK -t UTF-8)
  [ -n "$e2e_layout" ] || { e2e_log "${e2e_tag:-e2e}: the layout dump $1 printed nothing"; return 1; }
}
layout_field() {  # the field KEY of the line that starts with PREFIX
  local value
  value=$(awk -v prefix="$1" -v key="$2" 'index($0, prefix " ") == 1 {
      for (i = 1; i <= NF; i++) if (index($i, key "=") == 1) { print substr($i, length(key) + 2); exit } }' <<<"$e2e_layout")
  [ -n "$value" ] || { e2e_log "${e2e_tag:-e2e}: no $2 for '$1' in the layout dump"; return 1; }
  echo "$value"
}
layout_size() { layout_field "window $1" size; }
layout_rect() { layout_field "control $1 $2" rect; }
layout_id() { layout_field "control $1 $2" id; }
layout_box() {
  local rect
  rect=$(layout_rect "$1" "$2") || return 1
  local left top width height
  IFS=',x' read -r left top width height <<<"$rect"
  echo "$left $top $width $height"
}
