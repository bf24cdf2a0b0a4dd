# The program end to end: quenvo.exe under wine64, used as a child would use it, with real clicks
# and key presses through X; what it shows is read back through win32_driver. Sourced by
# run_e2e.sh. Controls are found by their places, which the layout dump reads from the window
# definitions.

# The run's display scale (E2E_DPI, 96 by default). The definitions give every place and size at 96
# dpi; the program shows them scaled: lengths value * dpi / 96 rounded half up, rectangles by their
# edges, so the checks below hold at any scale.
q_dpi=${E2E_DPI:-96}
q_px() { echo $((($1 * q_dpi + 48) / 96)); }
q_at() {  # "left,top,WxH" at 96 dpi -> the same at the run's scale
  local left=${1%%,*} rest=${1#*,}
  local top=${rest%%,*} size=${rest#*,}
  local width=${size%x*} height=${size#*x} l t
  l=$(q_px "$left") t=$(q_px "$top")
  echo "$l,$t,$(($(q_px $((left + width))) - l))x$(($(q_px $((top + height))) - t))"
}
q_size() { echo "$(q_px "${1%x*}")x$(q_px "${1#*x}")"; }
q_centred() {  # a window of size WxH centred on the 1024x768 screen: left,top,right,bottom
  local width=${1%x*} height=${1#*x}
  local left=$(((1024 - width) / 2)) top=$(((768 - height) / 2))
  echo "$left,$top,$((left + width)),$((top + height))"
}

# Where the window definitions put the windows and controls (the layout dump), at the run's
# scale: the controls by their names in the definitions.
q_layout() {
  e2e_read_layout "$wine_bin" "$E2E_LAYOUT_DUMP"
  q_problem=$(q_at "$(layout_rect MainWindow 编辑框1)") q_right=$(q_at "$(layout_rect MainWindow 编辑框2)")
  q_wrong=$(q_at "$(layout_rect MainWindow 编辑框3)") q_low=$(q_at "$(layout_rect MainWindow 编辑框4)")
  q_high=$(q_at "$(layout_rect MainWindow 编辑框5)") q_judge=$(q_at "$(layout_rect MainWindow 按钮1)")
  q_plus=$(q_at "$(layout_rect MainWindow 按钮2)") q_minus=$(q_at "$(layout_rect MainWindow 按钮3)")
  q_times=$(q_at "$(layout_rect MainWindow 按钮4)") q_divide=$(q_at "$(layout_rect MainWindow 按钮5)")
  # The verdict windows share one layout; the names are CorrectWindow's.
  q_verdict_ok=$(q_at "$(layout_rect CorrectWindow 按钮1)") q_verdict_box=$(q_at "$(layout_rect CorrectWindow 编辑框1)")
  q_about_ok=$(q_at "$(layout_rect AboutWindow 按钮1)") q_about_label=$(q_at "$(layout_rect AboutWindow 标签1)")
  # The windows' outer sizes.
  q_main_size=$(q_size "$(layout_size MainWindow)") q_verdict_size=$(q_size "$(layout_size CorrectWindow)")
  q_about_size=$(q_size "$(layout_size AboutWindow)")
}
readonly q_main_title='title="Pimbo“Quenvo”V2.5"'
readonly q_about_text='\r\nPimbo“Quenvo”V2.5\r\n\r\nKetrolan·出品\r\n\r\n软件作者：Tamsel   QQ：'

# What a person sees of the fonts and pictures, measured at 96 dpi under wine on Xvfb: the carets of
# the problem box (黑体, 32 pixels high) and of a range box (the default GUI font), and the drawn
# extents (the driver's ink) of the judge button's caption, of the range box's "30", of the
# glittering rose and of the about window's text, all its lines. At any other scale each is that
# many times dpi/96, once: a font scaled twice, a picture left unscaled or a line of text gone
# falls outside the bounds.
readonly q_caret96_problem=38 q_caret96_range=14
readonly q_ink96_judge=125x12 q_ink96_high=13x9 q_ink96_rose=30x42 q_ink96_about=191x67

# Checks a length measured at the run's scale against its 96-dpi measure: within 2 pixels or a
# tenth, whichever is more. q_expect_scaled NAME ACTUAL AT96
q_expect_scaled() {
  local name=$1 actual=$2 at96=$3 expected tolerance
  expected=$(((at96 * q_dpi + 48) / 96))
  tolerance=$(((expected + 5) / 10)); [ "$tolerance" -ge 2 ] || tolerance=2
  if [ -n "$actual" ] && [ $((actual - expected)) -le "$tolerance" ] && [ $((expected - actual)) -le "$tolerance" ]; then
    e2e_expect "$name" ok ok
  else
    e2e_expect "$name" "${actual:-nothing}" "$expected ± $tolerance (from $at96 at 96 dpi)"
  fi
}

# The same for a size, WxH: q_expect_scaled_size NAME ACTUAL AT96
q_expect_scaled_size() {
  q_expect_scaled "$1: width" "${2%x*}" "${3%x*}"
  q_expect_scaled "$1: height" "${2#*x}" "${3#*x}"
}

# Checks a control's drawn extent against its 96-dpi one, both ways. q_expect_ink NAME LINE AT96
q_expect_ink() {
  local ink
  ink=$(e2e_field "$2" ink)
  [ "$ink" != none ] || ink=  # nothing drawn: no size to compare
  q_expect_scaled_size "$1" "${ink##*,}" "$3"
}

# Checks the rounded corner of a window of SIZE (WxH at 96 dpi, the definition's) as shown at the
# run's scale: its corners are rounded by ellipses a fifth of its shorter side across, scaled like
# any length. The driver's cut counts the pixels of the top row such a corner leaves out: that row's
# pixel centres lie half a pixel down, where a circle of radius r, centred r from both edges,
# reaches within r - sqrt(r - 1/4) of the left edge. One pixel either way for the rasterising.
# q_expect_corner NAME WINDOW_LINE SIZE
q_expect_corner() {
  local name=$1 line=$2 width=${3%x*} height=${3#*x} across expected cut
  across=$(q_px $(((width < height ? width : height) / 5)))
  expected=$(awk -v r="$across" 'BEGIN { r /= 2; printf "%d", r - sqrt(r - 0.25) + 0.5 }')
  cut=$(e2e_field "$line" cut)
  if [ -n "$cut" ] && [ $((cut - expected)) -le 1 ] && [ $((expected - cut)) -le 1 ]; then
    e2e_expect "$name: corner" ok ok
  else
    e2e_expect "$name: corner" "${cut:-nothing} pixels cut" "$expected ± 1 (an ellipse $across across)"
  fi
}

# Reads the state into $q_state, MainWindow's line into $q_main; options go to the dump. MainWindow
# stands whenever this is called, so a state without it is a failed reading (a driver that did not
# start, a dump taken while the program was not answering): read again rather than take its
# missing controls for empty ones, and say so if it never comes.
q_read() {
  local attempt status
  for attempt in 1 2 3 4 5; do
    status=0
    q_state=$(driver dump "$@" 2>"$E2E_OUT/driver.err") || status=$?
    q_main=$(e2e_window_line "$q_main_title" <<<"$q_state" || true)
    [ -z "$q_main" ] || return 0
    sleep 0.2
  done
  e2e_log "e2e: no MainWindow in the state (driver status $status): $(head -c 2000 <<<"$q_state") $(head -c 500 "$E2E_OUT/driver.err")"
  return 1
}
q_control() { e2e_control_line "rect=$1 " <<<"$q_state"; }
q_text() { e2e_field "$(q_control "$1")" text; }
q_window() { e2e_window_line "size=$1" <<<"$q_state"; }

# What a screen reader reads of a window or control line of `dump --a11y`: "ROLE NAME", the role a
# ROLE_SYSTEM_ number (10 a window's client area, 18 a dialog, 40 a graphic, 41 static text, 42 text).
q_spoken() { echo "$(e2e_field "$1" role) $(e2e_field "$1" name)"; }
q_a11y_line() {
  case $1 in
    MainWindow) e2e_window_line "$q_main_title" <<<"$q_state" ;;
    verdict) q_window $q_verdict_size ;;
    label) e2e_control_line class=QuenvoLabel <<<"$q_state" ;;
    rose) e2e_control_line class=QuenvoPicture <<<"$q_state" ;;
    about) q_window $q_about_size ;;
    about\ label) q_control $q_about_label ;;
    *) q_control "${1#* }" ;;  # "box RECT"
  esac
}
# Each "what|ROLE NAME" of a table against the line q_a11y_line finds for "what".
q_expect_spoken() {
  local row
  q_read --a11y
  for row in "$@"; do
    e2e_expect "screen reader: ${row%%|*}" "$(q_spoken "$(q_a11y_line "${row%%|*}")")" "${row#*|}"
  done
}

# A screen reader reviewing a window walks it from its client object: what it reaches, one child a
# line as "ROLE NAME VALUE" (quoted texts; none or an error code where there is none), walked both
# ways it may walk (through the object's enumeration, and by accChild by number). Each way
# must reach the rows given, in order. q_expect_walk WHAT HWND ROW...
q_walk() {  # hwnd, enum|index
  grep "^child window=$1 via=$2 " <<<"$q_state" |
    sed -n 's/.* role=\([^ ]*\) name=\("[^"]*"\|[^ ]*\) value=\("[^"]*"\|[^ ]*\) state=.*/\1 \2 \3/p'
}
q_expect_walk() {
  local what=$1 hwnd=$2 via expected
  shift 2
  expected=$(printf '%s\n' "$@")
  q_read --walk
  for via in enum index; do
    e2e_expect "screen reader walks $what ($via)" "$(q_walk "$hwnd" $via)" "$expected"
  done
}

# What a screen reader hears while a dialog opens and goes: a listener hooked before the action
# (q_listen), read once the dialog has gone. A line per event, "dialogstart|dialogend|focus HWND".
q_listen() {
  q_events=$E2E_OUT/events-$((++q_listens)).txt
  driver events "$(e2e_scaled 30000)" >"$q_events" 2>&1 &
  q_listener=$!
  e2e_until 'grep -q "^ready" "$q_events"' || e2e_log "e2e: the event listener did not start: $(cat "$q_events")"
}
q_listens=0
# The dialog announced, then the focus on its button, then the dialog gone: what else is heard
# between (the focus passing through the dialog itself, back to MainWindow) is left out.
# q_expect_heard WHAT DIALOG-HWND BUTTON-HWND
q_expect_heard() {
  local what=$1 dialog=$2 button=$3
  wait "$q_listener" || true
  e2e_expect "screen reader hears $what open, its button, then its end" \
    "$(sed -n 's/^event \([a-z]*\) hwnd=\([^ ]*\) .*/\1 \2/p' "$q_events" | grep -E "^dialog[a-z]+ $dialog\$|^focus $button\$" | uniq)" \
    "$(printf 'dialogstart %s\nfocus %s\ndialogend %s' "$dialog" "$button" "$dialog")"
}

# Polls until the shell condition holds on a fresh state (about 10 s at most, times the factor).
# On giving up it shows the state it last read.
q_until() { e2e_until "q_read && { $1; }" || { e2e_log "e2e: the last state:"$'\n'"$q_state"; return 1; }; }

q_click() {  # window line, control rectangle
  local control
  control=$(q_control "$2" || true)
  [ -n "$control" ] || { e2e_log "e2e: no control at rect=$2 to click in:"$'\n'"$q_state"; return 1; }
  e2e_click_control "$1" "$control"
}

# Replaces a box's text as a person does: click into it, select its text, type.
q_retype() {
  q_click "$q_main" "$1"
  e2e_keys End shift+Home
  e2e_type "$2"
  q_until "[ \"\$(q_text $1)\" = '$2' ]"
}

# Poses a problem with the operation button and waits until one of that operation stands; sets
# $q_a, $q_op, $q_b. A problem of the same operation already in the box is first deleted, as a
# person can, so that a stale one is never read as the new one.
q_pose() {
  local button=$1 symbol=$2 pattern
  pattern="^(-?[0-9]+)[$symbol](-?[0-9]+)=\$"
  q_read
  if [[ "$(q_text $q_problem)" =~ $pattern ]]; then
    q_click "$q_main" "$q_problem"
    e2e_keys End shift+Home Delete
    q_until '[ -z "$(q_text $q_problem)" ]'
  fi
  q_click "$q_main" "$button"
  q_until "[[ \"\$(q_text \$q_problem)\" =~ $pattern ]]"
  q_a=${BASH_REMATCH[1]} q_op=$symbol q_b=${BASH_REMATCH[2]}
}

q_expected() {
  case "$q_op" in
    +) echo $((q_a + q_b)) ;;
    -) echo $((q_a - q_b)) ;;
    ×) echo $((q_a * q_b)) ;;
    ÷) if [ "$q_b" = 0 ]; then echo 0; else echo $((q_a / q_b)); fi ;;
  esac
}

# Types the answer and clicks the judge button; waits for the verdict window.
q_answer() {
  e2e_type "$1"
  q_until "[ \"\$(q_text $q_problem)\" = '$q_a$q_op$q_b=$1' ]"
  q_click "$q_main" "$q_judge"
  q_until '[ -n "$(q_window $q_verdict_size)" ] && grep -q "focused=1" <<<"$q_state"'
}

q_counters() { echo "$(q_text $q_right)/$(q_text $q_wrong)"; }

# The number of different pictures among four shots of a window, a third of a second apart.
q_shot_window() { driver shot "Z:$2" "$1"; }  # hwnd, file
q_distinct_shots() { e2e_distinct_shots "$E2E_OUT" q_shot_window "$1"; }

# With E2E_SUBSET=1 (the emulated 32-bit run and the runs at other scales) three subtractions
# are posed instead of twenty and the about window opens once.
suite_program() {
  local program=$1 fault_program=${2:-} alloc_fault_program=${3:-} subset=${E2E_SUBSET:-0}
  local verdict about box client expected about_hwnd
  q_layout

  # --- Start: title, size, centred, the focus in 编辑框1, the range boxes.
  e2e_start_program "$program"
  driver wait "$q_main_title" "$(e2e_scaled 20000)" >/dev/null
  q_until 'grep -q "focused=1" <<<"$q_state"'
  e2e_expect "main outer size" "$(e2e_field "$q_main" size)" "$q_main_size"
  e2e_expect "main centred" "$(e2e_field "$q_main" rect)" "$(q_centred "$q_main_size")"
  # The caret is as tall as the box's font: the problem box's own font, and a range box's default
  # GUI font once it has the focus. Captions and digits are drawn at the scale once.
  q_expect_scaled "problem font at scale" "$(e2e_field "$(q_control $q_problem)" caretheight)" $q_caret96_problem
  q_read --ink
  q_expect_ink "judge caption at scale" "$(q_control $q_judge)" $q_ink96_judge
  q_expect_ink "range digits at scale" "$(q_control $q_high)" $q_ink96_high
  q_click "$q_main" "$q_low"
  q_until 'grep -q "rect=$q_low visible=1 enabled=1 focused=1" <<<"$q_state"'
  q_expect_scaled "default font at scale" "$(e2e_field "$(q_control $q_low)" caretheight)" $q_caret96_range
  q_click "$q_main" "$q_problem"
  q_until 'grep -q "rect=$q_problem visible=1 enabled=1 focused=1" <<<"$q_state"'
  e2e_expect "main active" "$(e2e_field "$q_main" active)" 1
  e2e_expect "focus in 编辑框1" "$(e2e_field "$(q_control $q_problem)" focused)" 1
  e2e_expect "problem box empty" "$(q_text $q_problem)" ""
  e2e_expect "low end" "$(q_text $q_low)" 0
  e2e_expect "high end" "$(q_text $q_high)" 30
  e2e_shot main-start "$(e2e_field "$q_main" hwnd)"
  # Read as a person sees it, through oleacc as Narrator and NVDA ask: MainWindow is the system's
  # own window called by its title, its boxes by the names nobody sees.
  q_expect_spoken "MainWindow|10 Pimbo“Quenvo”V2.5" "box $q_problem|42 题目和答案" "box $q_right|42 答对次数" \
    "box $q_wrong|42 答错次数" "box $q_low|42 范围下限" "box $q_high|42 范围上限"
  # Walked, it reaches every box with its value and every button by its caption (wine's standard
  # object of a button reads as a client area, role 10, not as a push button).
  q_expect_walk MainWindow "$(e2e_field "$q_main" hwnd)" '42 "题目和答案" ""' '42 "答对次数" ""' '42 "答错次数" ""' \
    '42 "范围下限" "0"' '42 "范围上限" "30"' '10 "“电脑Pimbo”判断对错" none' '10 "+" none' '10 "-" none' '10 "×" none' \
    '10 "÷" none'

  # --- A right answer: CorrectWindow, modal; OK closes it; the counters; the next problem.
  q_pose "$q_plus" +
  e2e_expect "addition operands in range" "$((q_a >= 0 && q_a <= 30 && q_b >= 0 && q_b <= 30))" 1
  e2e_expect "caret behind the problem" "$(e2e_field "$(q_control $q_problem)" sel)" \
    "$(( ${#q_a} + ${#q_b} + 2 )),$(( ${#q_a} + ${#q_b} + 2 ))"
  e2e_expect "focus in 编辑框1 for the answer" "$(e2e_field "$(q_control $q_problem)" focused)" 1
  e2e_shot main-problem "$(e2e_field "$q_main" hwnd)"
  q_listen
  q_answer "$(q_expected)"
  verdict=$(q_window $q_verdict_size)
  local verdict_hwnd ok_hwnd
  verdict_hwnd=$(e2e_field "$verdict" hwnd) ok_hwnd=$(e2e_field "$(q_control $q_verdict_ok)" hwnd)
  e2e_expect "CorrectWindow label" "$(e2e_field "$(e2e_control_line class=QuenvoLabel <<<"$q_state")" text)" 解答正确
  local centred
  centred=$(q_centred "$q_verdict_size")
  e2e_expect "CorrectWindow centred" "$(e2e_field "$verdict" rect)" "$centred"
  e2e_expect "CorrectWindow has no caption" "$(e2e_field "$verdict" client)" "${centred%,*,*},$q_verdict_size"
  e2e_expect "CorrectWindow region" "$(e2e_field "$verdict" region)" "0,0,${q_verdict_size/x/,}"
  e2e_expect "CorrectWindow rounded" "$(e2e_field "$verdict" rounded)" 1
  q_expect_corner CorrectWindow "$verdict" "$(layout_size CorrectWindow)"
  e2e_expect "CorrectWindow active" "$(e2e_field "$verdict" active)" 1
  e2e_expect "CorrectWindow focus on 按钮1" "$(e2e_field "$(q_control $q_verdict_ok)" focused)" 1
  e2e_expect "CorrectWindow box" "$(q_text $q_verdict_box)" "(*^__^*)"
  e2e_expect "MainWindow disabled" "$(e2e_field "$q_main" enabled)" 0
  # A dialog called by its verdict, with the verdict, the rose and the box in it.
  q_expect_spoken "verdict|18 解答正确" "label|41 解答正确" "rose|40 闪光的玫瑰" "box $q_verdict_box|42 笑脸"
  q_expect_walk CorrectWindow "$verdict_hwnd" '10 "确定" none' '40 "闪光的玫瑰" none' '41 "解答正确" none' \
    '42 "笑脸" "(*^__^*)"'
  e2e_shot correct "$(e2e_field "$verdict" hwnd)"
  e2e_shot screen-correct
  e2e_expect "the rose plays" "$(( $(q_distinct_shots "$(e2e_field "$verdict" hwnd)") > 1 ))" 1
  q_read --ink
  q_expect_ink "the rose at scale" "$(e2e_control_line class=QuenvoPicture <<<"$q_state")" $q_ink96_rose
  # A click on MainWindow does nothing.
  local before
  before=$(q_text $q_problem)
  q_click "$q_main" "$q_minus"
  e2e_sleep 0.3
  q_read
  e2e_expect "click on the disabled MainWindow" "$(q_text $q_problem)" "$before"
  e2e_expect "CorrectWindow stays active" "$(e2e_field "$(q_window $q_verdict_size)" active)" 1
  q_click "$(q_window $q_verdict_size)" "$q_verdict_ok"
  q_until '[ -z "$(q_window $q_verdict_size)" ] && [[ "$(q_text $q_problem)" =~ ^[0-9]+\+[0-9]+=$ ]]'
  q_expect_heard CorrectWindow "$verdict_hwnd" "$ok_hwnd"
  e2e_expect "counters after a right answer" "$(q_counters)" 1/0
  e2e_expect "MainWindow enabled again" "$(e2e_field "$q_main" enabled)" 1
  e2e_expect "MainWindow active again" "$(e2e_field "$q_main" active)" 1
  q_until 'grep -q "rect=$q_problem visible=1 enabled=1 focused=1" <<<"$q_state"'
  [[ "$(q_text $q_problem)" =~ ^([0-9]+)\+([0-9]+)=$ ]]
  q_a=${BASH_REMATCH[1]} q_op=+ q_b=${BASH_REMATCH[2]}
  e2e_expect "next problem in range" "$((q_a <= 30 && q_b <= 30))" 1
  e2e_expect "caret behind the next problem" "$(e2e_field "$(q_control $q_problem)" sel)" \
    "$(( ${#q_a} + ${#q_b} + 2 )),$(( ${#q_a} + ${#q_b} + 2 ))"

  # --- A wrong answer: WrongWindow shows the problem with its result; Esc closes it.
  expected=$(q_expected)
  q_listen
  q_answer "$((expected + 1))"
  verdict_hwnd=$(e2e_field "$(q_window $q_verdict_size)" hwnd) ok_hwnd=$(e2e_field "$(q_control $q_verdict_ok)" hwnd)
  e2e_expect "WrongWindow label" "$(e2e_field "$(e2e_control_line class=QuenvoLabel <<<"$q_state")" text)" 解答错误
  e2e_expect "WrongWindow box" "$(q_text $q_verdict_box)" "$q_a+$q_b=$expected"
  e2e_expect "WrongWindow rounded" "$(e2e_field "$(q_window $q_verdict_size)" rounded)" 1
  q_expect_corner WrongWindow "$(q_window $q_verdict_size)" "$(layout_size WrongWindow)"
  q_expect_spoken "verdict|18 解答错误" "label|41 解答错误" "rose|40 枯萎的玫瑰" "box $q_verdict_box|42 正确答案"
  q_expect_walk WrongWindow "$verdict_hwnd" '10 "确定" none' "42 \"正确答案\" \"$q_a+$q_b=$expected\"" \
    '41 "解答错误" none' '40 "枯萎的玫瑰" none'
  e2e_shot wrong "$(e2e_field "$(q_window $q_verdict_size)" hwnd)"
  e2e_keys Escape
  q_until '[ -z "$(q_window $q_verdict_size)" ] && [ "$(q_counters)" = 1/1 ]'
  q_expect_heard WrongWindow "$verdict_hwnd" "$ok_hwnd"
  e2e_expect "counters after a wrong answer" "$(q_counters)" 1/1

  # --- Division over the range 5 and 0: the judge takes the truncated quotient.
  q_retype "$q_low" 5
  q_retype "$q_high" 0
  q_pose "$q_divide" ÷
  e2e_expect "division operands in range" "$((q_a <= 5 && q_b <= 5))" 1
  q_answer "$(q_expected)"
  e2e_expect "division judged right" "$(e2e_field "$(e2e_control_line class=QuenvoLabel <<<"$q_state")" text)" 解答正确
  q_click "$(q_window $q_verdict_size)" "$q_verdict_ok"
  q_until '[ -z "$(q_window $q_verdict_size)" ] && [ "$(q_counters)" = 2/1 ]'
  e2e_expect "counters after the division" "$(q_counters)" 2/1

  # --- A zero divisor, for certain: over the range 0 to 0 the problem is 0÷0, and its result 0.
  q_retype "$q_low" 0
  q_pose "$q_divide" ÷
  e2e_expect "division by zero posed" "$q_a÷$q_b" 0÷0
  q_answer 0
  e2e_expect "0 for a zero divisor judged right" "$(e2e_field "$(e2e_control_line class=QuenvoLabel <<<"$q_state")" text)" 解答正确
  q_click "$(q_window $q_verdict_size)" "$q_verdict_ok"
  q_until '[ -z "$(q_window $q_verdict_size)" ] && [ "$(q_counters)" = 3/1 ]'

  # --- Another program asks MainWindow and the hidden owner to close while a verdict shows: both
  # stay, and after OK the judge routine goes on in an enabled, active MainWindow.
  q_pose "$q_divide" ÷
  q_answer "$(q_expected)"
  driver close "$(e2e_field "$q_main" hwnd)" >/dev/null
  driver close owner >/dev/null
  sleep 0.5
  q_read || true
  e2e_expect "MainWindow stays under a close request" "$(grep -cF "$q_main_title" <<<"$q_state")" 1
  e2e_expect "the verdict stays under the close requests" "$(grep -cF size=$q_verdict_size <<<"$q_state")" 1
  q_read
  e2e_expect "MainWindow still disabled" "$(e2e_field "$q_main" enabled)" 0
  e2e_expect "the verdict still active" "$(e2e_field "$(q_window $q_verdict_size)" active)" 1
  q_click "$(q_window $q_verdict_size)" "$q_verdict_ok"
  q_until '[ -z "$(q_window $q_verdict_size)" ] && [ "$(q_counters)" = 4/1 ]'
  e2e_expect "MainWindow enabled after the refused close" "$(e2e_field "$q_main" enabled)" 1
  e2e_expect "MainWindow active after the refused close" "$(e2e_field "$q_main" active)" 1

  # --- Subtraction never goes negative over the default range.
  q_retype "$q_low" 0
  q_retype "$q_high" 30
  local i negative=0 posed=0 problems=20
  [ "$subset" = 1 ] && problems=3
  for i in $(seq "$problems"); do
    q_pose "$q_minus" -
    posed=$((posed + 1))
    [ "$q_a" -ge "$q_b" ] || negative=$((negative + 1))
  done
  e2e_expect "subtractions posed" "$posed" "$problems"
  e2e_expect "negative differences in $problems problems" "$negative" 0

  # --- The menu opens AboutWindow; its close box closes it; it opens again; Alt+F4 closes it too.
  local round rounds=(1 2 3)
  [ "$subset" = 1 ] && rounds=(1)
  for round in "${rounds[@]}"; do
    q_read
    client=$(e2e_field "$q_main" client)
    local cx=${client%%,*} rest=${client#*,}
    local cy=${rest%%,*}
    [ "$round" = 1 ] && q_listen
    e2e_click_at $((cx + $(q_px 25))) $((cy - $(q_px 10)))
    driver wait "class=#32768" "$(e2e_scaled 5000)" >/dev/null  # the drop-down menu is open
    e2e_click_at $((cx + $(q_px 35))) $((cy + $(q_px 10)))
    q_until '[ -n "$(q_window $q_about_size)" ] && grep -q "focused=1" <<<"$q_state"'
    about=$(q_window $q_about_size)
    e2e_expect "AboutWindow centred ($round)" "$(e2e_field "$about" rect)" "$(q_centred "$q_about_size")"
    e2e_expect "AboutWindow is a tool window ($round)" "$(( $(e2e_field "$about" exstyle) & 0x80 ))" 128
    e2e_expect "AboutWindow has no title ($round)" "$(e2e_field "$about" title)" ""
    e2e_expect "AboutWindow focus on 按钮1 ($round)" "$(e2e_field "$(q_control $q_about_ok)" focused)" 1
    local label
    label=$(q_text $q_about_label)
    e2e_expect "about text ($round)" "${label:0:${#q_about_text}}" "$q_about_text"
    e2e_expect "MainWindow disabled under AboutWindow ($round)" "$(e2e_field "$q_main" enabled)" 0
    if [ "$round" = 1 ]; then
      e2e_shot about "$(e2e_field "$about" hwnd)"
      # Called by its text on one line: every run of blanks and line breaks one space.
      local spoken
      spoken=$(sed 's/\\r\\n/ /g; s/  */ /g; s/^ //; s/ $//' <<<"$label")
      q_expect_spoken "about|18 $spoken" "about label|41 $spoken"
      q_expect_walk AboutWindow "$(e2e_field "$about" hwnd)" "41 \"$spoken\" none" '10 "确定" none'
      about_hwnd=$(e2e_field "$about" hwnd) ok_hwnd=$(e2e_field "$(q_control $q_about_ok)" hwnd)
    fi
    local left top right bottom caption_bottom
    IFS=, read -r left top right bottom <<<"$(e2e_field "$about" rect)"
    caption_bottom=$(e2e_field "$about" client); caption_bottom=${caption_bottom#*,}; caption_bottom=${caption_bottom%%,*}
    if [ "$round" = 3 ]; then
      e2e_keys alt+F4
    else
      e2e_click_at $((right - $(q_px 10))) $(((top + caption_bottom) / 2))
    fi
    q_until '[ -z "$(q_window $q_about_size)" ]'
    [ "$round" = 1 ] && q_expect_heard AboutWindow "$about_hwnd" "$ok_hwnd"
    e2e_expect "AboutWindow closed, MainWindow enabled ($round)" "$(e2e_field "$q_main" enabled)" 1
  done

  # --- Esc in MainWindow ends the program with 0.
  q_until '[ "$(e2e_field "$q_main" active)" = 1 ]'
  e2e_keys Escape
  e2e_wait_program 20
  e2e_expect "exit code after Esc" "$e2e_exit_status" 0

  # --- Memory running out: the error box captioned 错误, then exit code -1. Each fault program
  # meets its fault on the first operation, inside the button's window procedure: the text heap
  # refuses the drill's first text, or the C++ allocator is asked for more than any heap has.
  if [ -n "$fault_program" ]; then q_out_of_memory_report "text heap" "$fault_program" error; fi
  if [ -n "$alloc_fault_program" ]; then q_out_of_memory_report "C++ allocator" "$alloc_fault_program"; fi
}

q_out_of_memory_report() {
  local what=$1 program=$2 shot=${3:-} box
  e2e_start_program "$program"
  driver wait "$q_main_title" "$(e2e_scaled 20000)" >/dev/null
  q_until 'grep -q "focused=1" <<<"$q_state"'
  q_click "$q_main" "$q_plus"
  q_state=$(driver wait 'class=#32770' "$(e2e_scaled 20000)") || true
  box=$(e2e_window_line 'class=#32770' <<<"$q_state" || true)
  e2e_expect "error box caption ($what)" "$(e2e_field "$box" title)" 错误
  grep -q 'text="运行时出错!\\r\\n\\r\\n错误信息：分配 [0-9]* 字节内存失败!' <<<"$q_state" &&
    e2e_expect "error box text ($what)" ok ok || e2e_expect "error box text ($what)" "$(grep Static <<<"$q_state")" "运行时出错!…"
  [ -n "$shot" ] && e2e_shot "$shot" "$(e2e_field "$box" hwnd)"
  e2e_keys Return
  e2e_wait_program 20
  # ExitProcess(-1): all 32 bits set, of which a Unix parent sees the low 8.
  e2e_expect "exit code after running out of memory ($what)" "$e2e_exit_status" 255
  [ "$e2e_exit_status" = timeout ] && { kill "$e2e_program_pid" 2>/dev/null; e2e_program_pid=; }
  return 0
}
