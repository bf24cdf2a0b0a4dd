#!/usr/bin/env bash
# The Linux program end to end, on a display of its own (Xvfb) with real clicks and key presses
# (xdotool), read back from outside: windows and their properties through xwininfo and xprop, box
# texts through the clipboard (Ctrl+A, Ctrl+C, as a person would copy them), pictures through
# screenshots. Closes with "N passed, N failed" and fails when a check did.
# Usage: run_qt_e2e.sh --program quenvo --fault-program quenvo_fault --send-close send_close
#        --layout-dump layout_dump --startup-listener startup_listener [--wm openbox|none]
#        [--shots DIR]
set -uo pipefail
program= fault_program= send_close= layout_dump= startup_listener= wm=openbox shots=
while [ $# -gt 0 ]; do
  case "$1" in
    --program) program=$2 ;;
    --fault-program) fault_program=$2 ;;
    --send-close) send_close=$2 ;;
    --layout-dump) layout_dump=$2 ;;
    --startup-listener) startup_listener=$2 ;;
    --wm) wm=$2 ;;
    --shots) shots=$2 ;;
    *) echo "run_qt_e2e.sh: unknown argument $1" >&2; exit 2 ;;
  esac
  shift 2
done
[ -x "$program" ] && [ -x "$send_close" ] && [ -x "$layout_dump" ] && [ -x "$startup_listener" ] ||
  { echo "run_qt_e2e.sh: no program, send_close, layout_dump or startup_listener" >&2; exit 2; }

work=$(mktemp -d)
xvfb_pid= wm_pid= program_pid= listener_pid=
# Everything started here is stopped here, by its own process id, also when a check fails.
cleanup() {
  local pid
  for pid in $program_pid $listener_pid $wm_pid $xvfb_pid; do kill "$pid" 2>/dev/null; done
  for pid in $program_pid $listener_pid $wm_pid $xvfb_pid; do wait "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# --- The display and the window manager.
source "$(dirname "$0")/../../shell/display.sh"
source "$(dirname "$0")/../x11_reading.sh"
e2e_tag="qt e2e $wm"
test_display "$work" "$wm" || exit 1
# The program's home, temporary and runtime folders start empty, and must end so: it keeps no files.
mkdir -m 700 "$work/home" "$work/tmp" "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime

# The program's mapped top-level windows, one id a line.
windows() { xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null; }
# left right top bottom: the frame the window manager put around it (0 with none).
extents_of() {
  [ -n "$1" ] || { echo 0 0 0 0; return; }
  local e
  e=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ,)
  echo "${e:-0 0 0 0}"
}
# The outer rectangle "x,y,WxH".
outer_of() {
  local x y w h l r t b
  read -r x y w h <<<"$(client_of "$1")"
  read -r l r t b <<<"$(extents_of "$1")"
  echo "$((x - l)),$((y - t)),$((w + l + r))x$((h + t + b))"
}
window_sized() {  # outer size -> the id of the program's window of that outer size
  local id
  for id in $(windows); do [[ "$(outer_of "$id")" == *",$1" ]] && { echo "$id"; return; }; done
}
# The sizes of the icon a window shows in its title bar and task bar, largest first.
icon_sizes() { xprop -id "$1" _NET_WM_ICON 2>/dev/null | sed -n 's/.*Icon (\([0-9]*\) x [0-9]*).*/\1/p' | tr '\n' ' '; }
active_window() { xprop -root _NET_ACTIVE_WINDOW 2>/dev/null | sed -n 's/.*# //p'; }
# Active: the window manager's active window, or with none the X input focus.
is_active() {
  if [ "$wm" = none ]; then [ "$1" = "$(xdotool getwindowfocus 2>/dev/null)" ]; else [ "$1" = "$(( $(active_window) ))" ]; fi
}

expect_until() {  # name, condition
  e2e_until "$2"
  e2e_expect "$1" "$?" 0
}

# A control of MainWindow by its place in the client area below the menu bar.
main_click() { e2e_click_at $((main_x + $1 + $3 / 2)) $((main_y + menu_h + $2 + $4 / 2)); }
main_text() { main_click "$@"; focused_text; }

shot() {  # name [window]
  import -window "${2:-root}" "$work/$1.png" 2>/dev/null
  [ -z "$shots" ] || { mkdir -p "$shots"; cp "$work/$1.png" "$shots/$wm-$1.png"; }
}

# A screen rectangle ("WxH+X+Y") taken four times over a second: how many of the shots differ.
distinct_shots() { e2e_distinct_shots "$work" import -window root -crop "$1"; }

# Rows of a screen rectangle (x y width height) holding red text pixels, grouped into bands: the
# number of bands, or with "first" the row where the first band begins.
text_bands() {
  import -window root -crop "$3x$4+$1+$2" -depth 8 txt:- 2>/dev/null | awk -v want="${5:-count}" '
    NR > 1 { split($1, p, "[,:]"); gsub(/[()]/, "", $2); split($2, c, ",")
             if (c[1] > 200 && c[2] < 90 && c[3] < 90) red[p[2] + 0] = 1 }
    END { bands = 0; first = -1
          for (y = 0; y < 200; y++) if (red[y] && !red[y - 1]) { bands++; if (first < 0) first = y }
          print (want == "first" ? first : bands) }'
}

# Where the window definitions put things (the layout dump): MainWindow's controls as "left top
# width height" in the client area below the menu bar, the verdict windows' and the about window's
# in theirs, and the windows' outer sizes, which Qt keeps as the definitions give them.
e2e_read_layout "$layout_dump" || exit 1
read -ra problem <<<"$(layout_box MainWindow 编辑框1)"; read -ra right <<<"$(layout_box MainWindow 编辑框2)"
read -ra wrong <<<"$(layout_box MainWindow 编辑框3)"; read -ra low <<<"$(layout_box MainWindow 编辑框4)"
read -ra high <<<"$(layout_box MainWindow 编辑框5)"; read -ra judge <<<"$(layout_box MainWindow 按钮1)"
read -ra plus <<<"$(layout_box MainWindow 按钮2)"; read -ra minus <<<"$(layout_box MainWindow 按钮3)"
read -ra divide <<<"$(layout_box MainWindow 按钮5)"
read -ra verdict_ok <<<"$(layout_box CorrectWindow 按钮1)"; read -ra rose <<<"$(layout_box CorrectWindow 图片框1)"
read -ra about_label <<<"$(layout_box AboutWindow 标签1)"; read -ra about_ok <<<"$(layout_box AboutWindow 按钮1)"
main_size=$(layout_size MainWindow) verdict_size=$(layout_size CorrectWindow) about_size=$(layout_size AboutWindow)
# A window of outer size WxH centred on the 1024x768 screen: "x,y,WxH", as outer_of says it.
centred() { echo "$(((1024 - ${1%x*}) / 2)),$(((768 - ${1#*x}) / 2)),$1"; }
# Where the verdict windows stand, centred.
IFS=, read -r verdict_x verdict_y _ <<<"$(centred "$verdict_size")"
verdict_ok_x=$((verdict_x + verdict_ok[0] + verdict_ok[2] / 2)) verdict_ok_y=$((verdict_y + verdict_ok[1] + verdict_ok[3] / 2))

# Waits up to 10 s for the program to end: $e2e_exit_status is its exit status, or "timeout" (and
# then it is stopped).
program_exit() {
  e2e_wait_exit "$program_pid" 10
  [ "$e2e_exit_status" != timeout ] || { kill "$program_pid"; wait "$program_pid" 2>/dev/null; }
  program_pid=
}

# The program runs with no session bus, as under ssh -X or in a bare X session (set-up installs
# dbus-x11, with which libdbus would start one): it must start none.
daemons_before=$(buses_on_display)
start_program() {
  env -u DBUS_SESSION_BUS_ADDRESS HOME=$work/home TMPDIR=$work/tmp XDG_CONFIG_HOME= XDG_CACHE_HOME= XDG_DATA_HOME= \
    "$1" >"$work/program.log" 2>&1 &
  program_pid=$!
  if ! e2e_until '[ -n "$(windows)" ] || ! kill -0 "$program_pid" 2>/dev/null' || [ -z "$(windows)" ]; then
    e2e_log "$e2e_tag: $1 shows no window"
    cat "$work/program.log" >&2
    exit 1
  fi
}

# --- Start: outer size, centred, active, the focus in the problem box, the range boxes. Started as
# a menu entry with StartupNotify=true starts it: the launcher's busy cursor ends once a window
# shows, when the program sends the startup message "remove" with the id it was given.
"$startup_listener" >"$work/startup.log" 2>&1 &
listener_pid=$!
e2e_until 'grep -qx listening "$work/startup.log"'
DESKTOP_STARTUP_ID=quenvo-e2e-$$_TIME0 start_program "$program"
main=$(windows | head -n 1)
expect_until "startup notification ended" 'grep -qx "remove: ID=quenvo-e2e-$$_TIME0" "$work/startup.log"'
kill "$listener_pid"; wait "$listener_pid" 2>/dev/null; listener_pid=
e2e_until '[ "$(outer_of "$main")" = "$(centred "$main_size")" ]'
e2e_expect "main outer size and centred" "$(outer_of "$main")" "$(centred "$main_size")"
expect_until "main active at start" 'is_active "$main"'
read -r main_x main_y _ _ <<<"$(client_of "$main")"
# The menu bar ends where the board picture begins.
shot main-start
menu_h=0
for y in $(seq 0 40); do
  p=$(pixel $((main_x + 2)) $((main_y + y)))
  IFS=, read -r r g b <<<"$p"
  [ "$((r + g + b))" -lt 300 ] && { menu_h=$y; break; }
done
e2e_expect "a menu bar" "$((menu_h >= 15 && menu_h <= 30))" 1
# A strip of the board below every control, as the first paint drew it: the window keeps the board
# in another form afterwards, and each later paint must draw the same pixels.
read -r _ _ main_w main_h <<<"$(client_of "$main")"
board_strip="$((main_w - 12))x12+$((main_x + 6))+$((main_y + main_h - 16))"
board_first=$(import -window root -crop "$board_strip" -depth 8 rgb:- 2>/dev/null | md5sum)
e2e_expect "main window on the taskbar" "$(xprop -id "$main" _NET_WM_STATE | grep -c SKIP_TASKBAR)" 0
e2e_expect "main window shows the program icon" "$(icon_sizes "$main")" "128 96 64 48 32 "
# Fixed, with no minimise or maximise box: the hints offer moving and closing only.
e2e_expect "main window's functions: move and close" "$(xprop -id "$main" _MOTIF_WM_HINTS | sed -n 's/.*= //p' | cut -d, -f1-2)" "0x3, 0x24"
[ "$wm" = openbox ] && e2e_expect "the window manager offers no maximising or resizing" \
  "$(xprop -id "$main" _NET_WM_ALLOWED_ACTIONS | grep -cE 'MAXIMIZE|RESIZE')" 0
e2e_type 7
e2e_expect "focus in the problem box" "$(focused_text)" 7
e2e_keys BackSpace
# Tab walks the edit boxes in creation order; Shift+Tab walks back.
e2e_keys Tab Tab Tab
e2e_expect "Tab order: the low end third" "$(focused_text)" 0
e2e_keys Tab
e2e_expect "Tab order: the high end next" "$(focused_text)" 30
e2e_keys shift+Tab
e2e_expect "Shift+Tab back to the low end" "$(focused_text)" 0
e2e_expect "low end" "$(main_text "${low[@]}")" 0
e2e_expect "high end" "$(main_text "${high[@]}")" 30

# --- A right answer: the verdict window, rounded, animated, owned and off the taskbar; the
# main window ignores clicks and keys meanwhile.
main_click "${plus[@]}"
text=$(main_text "${problem[@]}")
[[ "$text" =~ ^([0-9]+)\+([0-9]+)=$ ]]
e2e_expect "addition posed" "$?" 0
a=${BASH_REMATCH[1]:-0} b=${BASH_REMATCH[2]:-0}
e2e_keys Return
sleep 0.3
e2e_expect "Enter is inert" "$(windows | wc -l)/$(focused_text)" "1/$text"
e2e_type "$((a + b))"
main_click "${judge[@]}"
e2e_until '[ -n "$(window_sized "$verdict_size")" ]'
verdict=$(window_sized "$verdict_size")
e2e_expect "CorrectWindow centred, no frame" "$(outer_of "$verdict")" "$(centred "$verdict_size")"
e2e_expect "CorrectWindow owned" "$(xprop -id "$verdict" WM_TRANSIENT_FOR | grep -c 'window id')" 1
e2e_expect "CorrectWindow off the taskbar" "$(xprop -id "$verdict" _NET_WM_STATE | grep -c SKIP_TASKBAR)" 1
expect_until "CorrectWindow active" 'is_active "$verdict"'
shot correct
# Rounded: the corner shows what lies below, the middle of the top edge the window's colour. The
# corners are ellipses a fifth of the shorter side across (176x174: 34 pixels); the cut reaches
# as far along the top row as down the left column, within a pixel of the circle's.
verdict_colour=$(pixel $((verdict_x + ${verdict_size%x*} / 2)) $((verdict_y + 1)))
e2e_expect "CorrectWindow rounded" "$([ "$(pixel "$verdict_x" "$verdict_y")" != "$verdict_colour" ] && echo 1)" 1
verdict_w=${verdict_size%x*} verdict_h=${verdict_size#*x}
corner_want=$(corner_cut_expected $(( (verdict_w < verdict_h ? verdict_w : verdict_h) / 5 )))
for along in row column; do
  cut=$(corner_cut "$verdict_x" "$verdict_y" "$along" 60 "$verdict_colour")
  e2e_expect "CorrectWindow's corner cut along the first $along, within a pixel of $corner_want" \
    "$([ "$cut" != none ] && [ $((cut - corner_want)) -le 1 ] && [ $((corner_want - cut)) -le 1 ] && echo 1 || echo "$cut")" 1
done
e2e_expect "the rose plays" "$(( $(distinct_shots $((rose[2] + 12))x$((rose[3] + 12))+$((verdict_x + rose[0] - 6))+$((verdict_y + rose[1] - 5))) > 1 ))" 1
main_click "${minus[@]}"
e2e_keys 9
sleep 0.3
e2e_expect "the main window ignores clicks and keys" "$(windows | wc -l)" 2
# Another program asks every window of the program to close, the hidden owner among them: only
# the verdict window may go, and it stays too (nothing handles its close request).
others=$(xdotool search --pid "$program_pid" 2>/dev/null | grep -vx "$verdict")
"$send_close" $others
sleep 0.5
e2e_expect "MainWindow and the verdict stay under close requests" "$(windows | wc -l)/$(window_sized "$verdict_size")" "2/$verdict"
e2e_expect "the verdict still active after the close requests" "$(is_active "$verdict" && echo 1)" 1
e2e_click_at "$verdict_ok_x" "$verdict_ok_y"  # the verdict's OK button
e2e_until '[ -z "$(window_sized "$verdict_size")" ]'
expect_until "main active after OK" 'is_active "$main"'
e2e_expect "counters after a right answer" "$(main_text "${right[@]}")/$(main_text "${wrong[@]}")" 1/0
# The next problem is an addition again, without the 9: the click on - and the key went nowhere.
[[ "$(main_text "${problem[@]}")" =~ ^[0-9]+\+[0-9]+=$ ]]
e2e_expect "the main window ignored the click and the key" "$?" 0

# --- A wrong answer; Esc closes the verdict window.
main_click "${plus[@]}"
text=$(main_text "${problem[@]}")
[[ "$text" =~ ^([0-9]+)\+([0-9]+)=$ ]]
a=${BASH_REMATCH[1]:-0} b=${BASH_REMATCH[2]:-0}
e2e_type "$((a + b + 1))"
main_click "${judge[@]}"
e2e_until '[ -n "$(window_sized "$verdict_size")" ]'
expect_until "WrongWindow active" 'is_active "$(window_sized "$verdict_size")"'
shot wrong
e2e_keys Escape
e2e_until '[ -z "$(window_sized "$verdict_size")" ]'
expect_until "main active after Esc on the verdict" 'is_active "$main"'
e2e_expect "counters after a wrong answer" "$(main_text "${right[@]}")/$(main_text "${wrong[@]}")" 1/1

# --- Division over the range 5 and 0: the truncated quotient (0 for a zero divisor, which this
# draw may or may not give). Then over 0 and 0, where the divisor is certainly 0: 0÷0 is 0.
main_click "${low[@]}"; e2e_keys ctrl+a; e2e_type 5
main_click "${high[@]}"; e2e_keys ctrl+a; e2e_type 0
main_click "${divide[@]}"
text=$(main_text "${problem[@]}")
[[ "$text" =~ ^([0-9]+)÷([0-9]+)=$ ]]
e2e_expect "division posed" "$?" 0
a=${BASH_REMATCH[1]:-0} b=${BASH_REMATCH[2]:-1}
e2e_type "$([ "$b" = 0 ] && echo 0 || echo $((a / b)))"
main_click "${judge[@]}"
e2e_until '[ -n "$(window_sized "$verdict_size")" ]'
e2e_click_at "$verdict_ok_x" "$verdict_ok_y"
e2e_until '[ -z "$(window_sized "$verdict_size")" ]'
e2e_expect "division judged right" "$(main_text "${right[@]}")" 2
main_click "${low[@]}"; e2e_keys ctrl+a; e2e_type 0
main_click "${divide[@]}"
e2e_expect "division by zero posed" "$(main_text "${problem[@]}")" "0÷0="
e2e_type 0
main_click "${judge[@]}"
e2e_until '[ -n "$(window_sized "$verdict_size")" ]'
e2e_click_at "$verdict_ok_x" "$verdict_ok_y"
e2e_until '[ -z "$(window_sized "$verdict_size")" ]'
e2e_expect "0 for a zero divisor judged right" "$(main_text "${right[@]}")/$(main_text "${wrong[@]}")" 3/1

# --- The about window from the menu, centred at its outer size; closed by its button, by its
# close box (by Esc with no window manager to draw one), and by Esc.
for way in button closebox escape alt+F4; do
  e2e_click_at $((main_x + 30)) $((main_y + menu_h / 2))
  sleep 0.3
  e2e_keys Down Return
  e2e_until '[ -n "$(window_sized "$about_size")" ]'
  about=$(window_sized "$about_size")
  e2e_expect "AboutWindow centred ($way)" "$(outer_of "$about")" "$(centred "$about_size")"
  expect_until "AboutWindow active ($way)" 'is_active "$about"'
  [ "$way" = button ] && e2e_expect "AboutWindow shows the program icon" "$(icon_sizes "$about")" "128 96 64 48 32 "
  read -r ax ay _ _ <<<"$(client_of "$about")"
  if [ "$way" = button ]; then
    shot about
    # 标签1 shows six lines, every other one empty: red text in three bands of rows, the first
    # below an empty line. Read 2 pixels inside its edges.
    label=($((ax + about_label[0] + 2)) $((ay + about_label[1] + 2)) $((about_label[2] - 4)) $((about_label[3] - 4)))
    e2e_expect "about text: three lines of text, the first after an empty one" \
      "$(text_bands "${label[@]}") $(( $(text_bands "${label[@]}" first) >= 8 ))" "3 1"
  fi
  read -r _ _ top _ <<<"$(extents_of "$about")"
  case "$way" in
    button) e2e_click_at $((ax + about_ok[0] + about_ok[2] / 2)) $((ay + about_ok[1] + about_ok[3] / 2)) ;;
    closebox) if [ "$wm" = none ]; then e2e_keys Escape; else e2e_click_at $((ax + ${about_size%x*} - 12)) $((ay - top / 2)); fi ;;
    escape) e2e_keys Escape ;;
    alt+F4) e2e_keys alt+F4 ;;
  esac
  e2e_until '[ -z "$(window_sized "$about_size")" ]'
  e2e_expect "AboutWindow closed ($way)" "$(window_sized "$about_size")" ""
  expect_until "main active after the about window ($way)" 'is_active "$main"'
done
# Every activation repaints the whole window: the board comes from its kept form now.
e2e_expect "the board repainted as first painted" \
  "$(import -window root -crop "$board_strip" -depth 8 rgb:- 2>/dev/null | md5sum)" "$board_first"
e2e_keys Escape
program_exit
e2e_expect "exit code after Esc" "$e2e_exit_status" 0

# --- The fault build: the error box, then exit code -1.
if [ -n "$fault_program" ]; then
  start_program "$fault_program"
  main=$(windows | head -n 1)
  expect_until "fault program's main active" 'is_active "$main"'
  read -r main_x main_y _ _ <<<"$(client_of "$main")"
  main_click "${plus[@]}"
  e2e_until '[ -n "$(xdotool search --onlyvisible --name "^错误$" 2>/dev/null)" ]'
  shot error
  e2e_expect "the error box" "$(xdotool search --onlyvisible --name '^错误$' | wc -l)" 1
  e2e_keys Return
    program_exit
    e2e_expect "exit code after the error" "$e2e_exit_status" 255
fi

# --- Alt+F4 closes MainWindow as its close box does: exit code 0.
start_program "$program"
main=$(windows | head -n 1)
expect_until "main active before Alt+F4" 'is_active "$main"'
if [ "$wm" = openbox ]; then
  # The caret rests, shown, after five seconds without input (the program then does no work at
  # all), and blinks again after a key.
  read -r main_x main_y _ _ <<<"$(client_of "$main")"
  # The problem box's middle.
  caret=120x40+$((main_x + problem[0] + problem[2] / 2 - 60))+$((main_y + menu_h + problem[1] + problem[3] / 2 - 20))
  sleep 6
  e2e_expect "the caret rests" "$(distinct_shots "$caret")" 1
  e2e_expect "the resting caret shows" "$(( $(import -window root -crop "$caret" -depth 8 txt:- | grep -c '#FFFFFF') > 10 ))" 1
  e2e_keys 1
  e2e_expect "the caret blinks again after a key" "$(( $(distinct_shots "$caret") > 1 ))" 1
fi
e2e_keys alt+F4
program_exit
e2e_expect "exit code after Alt+F4" "$e2e_exit_status" 0

e2e_expect "no files written" "$(cd "$work" && find home tmp runtime -mindepth 1 | head -n 3 | tr '\n' ' ')" ""
e2e_expect "no session bus started" "$(buses_on_display)" "$daemons_before"

e2e_summary "qt e2e [$wm]"
