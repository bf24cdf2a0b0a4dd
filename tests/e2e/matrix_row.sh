#!/usr/bin/env bash
# One configuration of the display-scale matrix (run_matrix.sh): quenvo.exe on a display of its
# own at one scale, perhaps moved to a monitor of another, used once as a child would use it (a
# problem answered rightly, one wrongly, the about window opened), and every window it shows checked against
# the invariants that hold in every setup:
# - every control lies inside its window's client area;
# - every caption and text, as drawn, fits its control;
# - the fonts and the rose are their 96-dpi size times the scale, once: the problem box's and a
#   range box's caret, the judge caption, the range digits, the rose, against the yardstick the
#   96-dpi row measured, and the about text, all its lines, against its size at 96 dpi;
# - every window is its definition's size times the scale, centred on the screen by it, and the
#   verdict windows' corners are rounded by an ellipse scaled as much.
# Usage: matrix_row.sh --driver win32_driver.exe --layout-dump layout_dump.exe --program quenvo.exe --name NAME --dpi N
#                      [--move-to N] [--wait-factor N] --yardstick FILE [--measure 1]
# --measure 1 writes the yardstick (the 96-dpi row) instead of checking against it.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
move_to=- yardstick= name= measure=0
while [ $# -gt 0 ]; do
  case "$1" in
    --driver) export E2E_DRIVER=$2 ;;
    --layout-dump) export E2E_LAYOUT_DUMP=$2 ;;
    --program) program=$2 ;;
    --name) name=$2 ;;
    --dpi) export E2E_DPI=$2 ;;
    --move-to) move_to=$2 ;;
    --wait-factor) export E2E_WAIT_FACTOR=$2 ;;
    --yardstick) yardstick=$2 ;;
    --measure) measure=$2 ;;
    *) echo "matrix_row.sh: unknown argument $1" >&2; exit 2 ;;
  esac
  shift 2
done
source "$here/lib.sh"
source "$here/suite_program.sh"

# The scale the windows are drawn at: the display's, or the monitor's the main window moved to.
m_dpi=$q_dpi
m_px() { echo $((($1 * m_dpi + 48) / 96)); }

# A control's line by its window's handle and its id.
m_control() { grep "^control .*parent=$1 .* id=$2 " <<<"$m_state" | head -n 1; }

# The things measured for the yardstick, or checked against it: name and value.
m_measure() {
  local what=$1 value=$2
  if [ "$measure" = 1 ]; then
    echo "$what $value" >>"$yardstick"
    e2e_expect "$what measured" "$([ -n "$value" ] && echo ok)" ok
    return
  fi
  local at96
  at96=$(awk -v w="$what" '$1 == w {print $2}' "$yardstick")
  [ -n "$at96" ] || { e2e_expect "$what: yardstick" none "a 96-dpi measure"; return; }
  case "$value" in
    *x*) q_dpi=$m_dpi q_expect_scaled_size "$what" "$value" "$at96" ;;
    *) q_dpi=$m_dpi q_expect_scaled "$what" "$value" "$at96" ;;
  esac
}

# The invariants of one window, read with --ink: controls inside the client area, captions and
# texts inside their controls' client areas (what is drawn keeps clear of the margin where edges
# are drawn, or it has been cut), and drawn wherever a visible control has a text. Pictures and the
# focused button are left out of the second; the focused box's caret counts as drawn.
m_window_invariants() {
  local window_line=$1 label=$2 hwnd client width height line rect x y w h inner ink ix iy iw ih margin
  hwnd=$(e2e_field "$window_line" hwnd)
  client=$(e2e_field "$window_line" client); client=${client#*,*,}
  width=${client%x*} height=${client#*x}
  margin=$(m_px 3)
  local outside=() cut=() blank=()
  while IFS= read -r line; do
    [ -n "$line" ] || continue
    rect=$(e2e_field "$line" rect)
    IFS=, read -r x y w <<<"$rect"; h=${w#*x}; w=${w%x*}
    ((x >= 0 && y >= 0 && x + w <= width && y + h <= height)) || outside+=("$(e2e_field "$line" id)")
    # A focused button's focus rectangle is drawn where its caption's margin begins.
    case "$line" in *class=QuenvoPicture* | *" visible=0 "* | *class=Button*focused=1*) continue ;; esac
    ink=$(e2e_field "$line" ink)
    if [ "$ink" = none ]; then
      [ -z "$(e2e_field "$line" text)" ] || blank+=("$(e2e_field "$line" id)")
      continue
    fi
    # Ink is measured in the client area, inside a sunken edge where the control has one.
    inner=$(e2e_field "$line" client); inner=${inner#*,*,}
    w=${inner%x*} h=${inner#*x}
    IFS=, read -r ix iy iw <<<"$ink"; ih=${iw#*x}; iw=${iw%x*}
    # The driver looks inside a button's edges; an edit box's or a label's client area is inside
    # its own.
    local m=$margin
    case "$line" in *class=Edit* | *class=QuenvoLabel*) m=0 ;; esac
    ((ix > m && iy > m && ix + iw < w - m && iy + ih < h - m)) || cut+=("$(e2e_field "$line" id):$ink/${w}x$h")
  done < <(grep "^control .*parent=$hwnd " <<<"$m_state")
  e2e_expect "$label: controls inside the client area" "${outside[*]:-}" ""
  e2e_expect "$label: texts inside their controls" "${cut[*]:-}" ""
  e2e_expect "$label: texts drawn" "${blank[*]:-}" ""
}

# A window's outer size and place against the definition's size at the scale, centred on the
# screen by it.
m_expect_placed() {
  local label=$1 window_line=$2 definition=$3 size
  size=$(q_dpi=$m_dpi q_size "$(layout_size "$definition")")
  e2e_expect "$label: outer size" "$(e2e_field "$window_line" size)" "$size"
  e2e_expect "$label: centred by its outer size" "$(e2e_field "$window_line" rect)" "$(q_centred "$size")"
}

m_read() { q_read --ink; m_state=$q_state; }

# Presses the judge button and checks the verdict window that opens, CorrectWindow or WrongWindow:
# the invariants, its outer size and place, its corners. Sets verdict_line and verdict (its handle).
m_judge_and_check() {
  local name=$1
  e2e_click_control "$main_line" "$(m_control "$main" "$m_judge")"
  q_until '[ -n "$(e2e_window_line "class=QuenvoWindow .*rounded=1" <<<"$q_state")" ]'
  e2e_sleep 0.3
  m_read
  verdict_line=$(e2e_window_line "class=QuenvoWindow .*rounded=1" <<<"$m_state")
  verdict=$(e2e_field "$verdict_line" hwnd)
  m_window_invariants "$verdict_line" "$name"
  m_expect_placed "$name" "$verdict_line" "$name"
  q_dpi=$m_dpi q_expect_corner "$name" "$verdict_line" "$(layout_size "$name")"
}
# The right and wrong counts in the last state read: right/wrong.
m_counters() {
  echo "$(e2e_field "$(grep "^control .*parent=$main .* id=$m_right " <<<"$q_state")" text)/$(e2e_field "$(grep "^control .*parent=$main .* id=$m_wrong " <<<"$q_state")" text)"
}

e2e_log "matrix row $name: $E2E_DPI dpi$([ "$move_to" = - ] || echo ", main window moved to $move_to dpi")"
e2e_setup
q_layout
# The controls' ids, from the definitions.
m_problem=$(layout_id MainWindow 编辑框1) m_right=$(layout_id MainWindow 编辑框2) m_low=$(layout_id MainWindow 编辑框4)
m_high=$(layout_id MainWindow 编辑框5) m_judge=$(layout_id MainWindow 按钮1) m_plus=$(layout_id MainWindow 按钮2)
m_wrong=$(layout_id MainWindow 编辑框3) m_verdict_ok=$(layout_id CorrectWindow 按钮1) m_verdict_box=$(layout_id WrongWindow 编辑框1)
m_about_label=$(layout_id AboutWindow 标签1)
e2e_start_program "$program"
driver wait "$q_main_title" "$(e2e_scaled 20000)" >/dev/null
q_until 'grep -q "focused=1" <<<"$q_state"'
m_expect_placed MainWindow "$q_main" MainWindow
main=$(e2e_field "$q_main" hwnd)
if [ "$move_to" != - ]; then
  e2e_expect_success "moved to $move_to dpi" driver dpichange "$main" "$move_to"
  m_dpi=$move_to
  e2e_sleep 0.5
  m_read
  e2e_expect "main's outer size at $move_to dpi" "$(e2e_field "$(grep "^window .*hwnd=$main " <<<"$m_state")" size)" \
    "$(q_dpi=$m_dpi q_size "$(layout_size MainWindow)")"
fi

# --- MainWindow: the invariants, the problem box's and a range box's font, the default font.
m_read
main_line=$(grep "^window .*hwnd=$main " <<<"$m_state")
m_window_invariants "$main_line" MainWindow
m_measure problem-caret "$(e2e_field "$(m_control "$main" "$m_problem")" caretheight)"
m_measure judge-caption "$(e2e_field "$(m_control "$main" "$m_judge")" ink | sed 's/.*,//')"
m_measure range-digits "$(e2e_field "$(m_control "$main" "$m_high")" ink | sed 's/.*,//')"
e2e_click_control "$main_line" "$(m_control "$main" "$m_low")"
q_until "grep -q 'parent=$main .* id=$m_low .*focused=1' <<<\"\$q_state\""
m_read
m_measure range-caret "$(e2e_field "$(m_control "$main" "$m_low")" caretheight)"

# --- One problem, judged: the verdict window and its rose. It opens centred on the screen, the
# primary monitor, at the display's scale whichever monitor MainWindow is on.
m_dpi=$q_dpi
e2e_click_control "$main_line" "$(m_control "$main" "$m_plus")"
q_until '[[ "$(e2e_field "$(grep "parent=$main .* id=$m_problem " <<<"$q_state")" text)" =~ ^([0-9]+)\+([0-9]+)=$ ]]'
q_a=${BASH_REMATCH[1]} q_op=+ q_b=${BASH_REMATCH[2]}
e2e_type "$(q_expected)"
m_judge_and_check CorrectWindow
m_measure rose "$(e2e_field "$(grep "^control .*parent=$verdict .*class=QuenvoPicture" <<<"$m_state")" ink | sed 's/.*,//')"
[ -n "${E2E_SHOTS:-}" ] && e2e_shot "correct-$name" "$verdict"
e2e_click_control "$verdict_line" "$(m_control "$verdict" "$m_verdict_ok")"
# The counters are written once the verdict has gone, before the next problem is posed.
q_until '[ -z "$(e2e_window_line "class=QuenvoWindow .*rounded=1" <<<"$q_state")" ] && [[ "$(e2e_field "$(grep "parent=$main .* id=$m_problem " <<<"$q_state")" text)" =~ ^([0-9]+)\+([0-9]+)=$ ]]'
q_a=${BASH_REMATCH[1]} q_b=${BASH_REMATCH[2]}
e2e_expect "the right answer counted" "$(m_counters)" 1/0
[ -n "${E2E_SHOTS:-}" ] && e2e_shot "main-problem-$name" "$main"

# --- A wrong answer: WrongWindow, its box in a font of its own showing the problem's result.
q_until "grep -q 'parent=$main .* id=$m_problem .*focused=1' <<<\"\$q_state\""
answer=$(($(q_expected) + 1))
e2e_type "$answer"
q_until '[ "$(e2e_field "$(grep "parent=$main .* id=$m_problem " <<<"$q_state")" text)" = "$q_a+$q_b=$answer" ]'
m_judge_and_check WrongWindow
e2e_expect "WrongWindow's box" "$(e2e_field "$(m_control "$verdict" "$m_verdict_box")" text)" "$q_a+$q_b=$(q_expected)"
[ -n "${E2E_SHOTS:-}" ] && e2e_shot "wrong-$name" "$verdict"
e2e_keys Escape
q_until '[ -z "$(e2e_window_line "class=QuenvoWindow .*rounded=1" <<<"$q_state")" ] && [[ "$(e2e_field "$(grep "parent=$main .* id=$m_problem " <<<"$q_state")" text)" =~ ^[0-9]+\+[0-9]+=$ ]]'
e2e_expect "the wrong answer counted" "$(m_counters)" 1/1

# --- The about window, from the menu (its bar is drawn at the display's scale).
q_read
client=$(e2e_field "$q_main" client)
cx=${client%%,*} rest=${client#*,}
cy=${rest%%,*}
e2e_click_at $((cx + $(q_px 25))) $((cy - $(q_px 10)))
driver wait "class=#32768" "$(e2e_scaled 5000)" >/dev/null
e2e_click_at $((cx + $(q_px 35))) $((cy + $(q_px 10)))
q_until '[ -n "$(grep "^window .*class=QuenvoWindow" <<<"$q_state" | grep -v "hwnd=$main ")" ]'
e2e_sleep 0.3
m_read
about_line=$(grep "^window .*class=QuenvoWindow" <<<"$m_state" | grep -v "hwnd=$main " | head -n 1)
m_window_invariants "$about_line" AboutWindow
m_expect_placed AboutWindow "$about_line" AboutWindow
q_dpi=$m_dpi q_expect_ink "about text at scale" "$(m_control "$(e2e_field "$about_line" hwnd)" "$m_about_label")" $q_ink96_about
[ -n "${E2E_SHOTS:-}" ] && e2e_shot "about-$name" "$(e2e_field "$about_line" hwnd)"
e2e_keys Escape
q_until '[ "$(grep -c "^window" <<<"$q_state")" = 1 ] && [ "$(e2e_field "$q_main" active)" = 1 ]'
e2e_keys Escape
e2e_wait_program 20
e2e_expect "exit code after Esc" "$e2e_exit_status" 0
e2e_summary
