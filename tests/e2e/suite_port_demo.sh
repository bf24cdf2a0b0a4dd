# The Win32 port end to end, on its own test program, whose stand-in runtime logs what the port
# reports: the notifications and their order, the GBK positions, the animation. What the program
# suite checks on quenvo.exe itself (places, sizes, modal state, exit codes) is not repeated here.
# Sourced by run_e2e.sh.

suite_port_demo() {
  local demo=$1
  local state board problem verdict verdict_hwnd about box client cx cy rest rect left top right bottom caption_bottom
  local board_title='title="Pimbo“Quenvo”V2.5"'

  # --- Start: the board window centred, the focus in its first box, the initial texts.
  e2e_start_program "$demo"
  state=$(e2e_state "$board_title" 20000)
  board=$(e2e_window_line "$board_title" <<<"$state")
  e2e_expect "board outer size" "$(e2e_field "$board" size)" 358x262
  e2e_expect "board centred" "$(e2e_field "$board" rect)" 333,253,691,515
  e2e_expect "board has a menu" "$(e2e_field "$board" menu)" 1
  state=$(e2e_state 'focused=1' 5000)
  board=$(e2e_window_line "$board_title" <<<"$state")
  e2e_expect "board active" "$(e2e_field "$board" active)" 1
  e2e_expect "focus in the problem box" "$(e2e_field "$(e2e_control_line 'focused=1' <<<"$state")" id)" 11
  e2e_expect "low end" "$(e2e_field "$(e2e_control_line 'id=14 ' <<<"$state")" text)" 0
  e2e_expect "high end" "$(e2e_field "$(e2e_control_line 'id=15 ' <<<"$state")" text)" 30
  e2e_expect "judge caption" "$(e2e_field "$(e2e_control_line 'id=16 ' <<<"$state")" text)" "“电脑Pimbo”判断对错"
  e2e_expect "no repeated move on show" "$(grep -c '^moved' "$e2e_program_log" || true)" 0

  # --- A click on "+" writes "7×2=" with the caret behind it: 4 units for the edit control, 5 bytes
  # for the runtime.
  e2e_click_control "$board" "$(e2e_control_line 'id=17 ' <<<"$state")"
  state=$(e2e_state 'text="7×2="' 5000)
  problem=$(e2e_control_line 'id=11 ' <<<"$state")
  e2e_expect "caret behind the problem, in UTF-16 units" "$(e2e_field "$problem" sel)" 4,4
  log_has "selection 5 0" && e2e_expect "caret behind the problem, in GBK bytes" ok ok ||
    e2e_expect "caret behind the problem, in GBK bytes" "$(grep selection <<<"$(program_log)")" "selection 5 0"
  e2e_expect "focus back in the problem box" "$(e2e_field "$problem" focused)" 1
  e2e_type 14
  state=$(e2e_state 'text="7×2=14"' 5000)
  e2e_shot port-board-problem "$(e2e_field "$board" hwnd)"

  # --- Tab and Shift+Tab go through the runtime's key hook, and nothing else sees them.
  e2e_keys Tab
  state=$(e2e_state 'id=12 rect=8,120,48x24 visible=1 enabled=1 focused=1' 5000)
  e2e_keys shift+Tab
  state=$(e2e_state 'id=11 rect=8,8,336x96 visible=1 enabled=1 focused=1' 5000)
  e2e_expect "tab typed nothing" "$(e2e_field "$(e2e_control_line 'id=11 ' <<<"$state")" text)" 7×2=14
  e2e_keys Return
  sleep 0.3
  e2e_expect "enter typed nothing" "$(e2e_field "$(e2e_control_line 'id=11 ' <<<"$(e2e_state)")" text)" 7×2=14
  log_has "key tab BoardWindow.编辑框1" && e2e_expect "tab reported" ok ok || e2e_expect "tab reported" missing ok
  log_has "key tab BoardWindow.编辑框2 shift" && e2e_expect "shift+tab reported" ok ok ||
    e2e_expect "shift+tab reported" missing ok

  # --- The verdict window plays its rose; the board underneath takes no clicks.
  state=$(e2e_state)
  board=$(e2e_window_line "$board_title" <<<"$state")
  e2e_click_control "$board" "$(e2e_control_line 'id=16 ' <<<"$state")"
  state=$(e2e_state 'size=176x174' 5000)
  verdict=$(e2e_window_line 'size=176x174' <<<"$state")
  state=$(e2e_state 'id=31 rect=64,136,48x24 visible=1 enabled=1 focused=1' 5000)
  verdict=$(e2e_window_line 'size=176x174' <<<"$state")
  board=$(e2e_window_line "$board_title" <<<"$state")
  e2e_expect "verdict active" "$(e2e_field "$verdict" active)" 1
  e2e_expect "board disabled" "$(e2e_field "$board" enabled)" 0
  verdict_hwnd=$(e2e_field "$verdict" hwnd)
  e2e_shot port-verdict-1 "$verdict_hwnd"
  sleep 0.25
  e2e_shot port-verdict-2 "$verdict_hwnd"
  cmp -s "$E2E_OUT/port-verdict-1.png" "$E2E_OUT/port-verdict-2.png" && e2e_expect "rose plays" still moving ||
    e2e_expect "rose plays" moving moving
  e2e_shot port-screen-verdict

  # A click on the disabled board does nothing; a click in a cut-off corner does not reach the verdict.
  e2e_click_control "$board" "$(e2e_control_line 'id=17 ' <<<"$state")"
  e2e_click_at 425 298
  sleep 0.3
  state=$(e2e_state)
  e2e_expect "verdict still active" "$(e2e_field "$(e2e_window_line 'size=176x174' <<<"$state")" active)" 1
  e2e_expect "no click on the disabled board" "$(grep -c 'clicked BoardWindow.按钮2' <<<"$(program_log)")" 1

  # OK closes it; the board is enabled and active again with the focus where it was.
  e2e_click_control "$(e2e_window_line 'size=176x174' <<<"$state")" "$(e2e_control_line 'id=31 ' <<<"$state")"
  e2e_expect_success "OK closes the verdict" driver wait-not 'size=176x174' 5000
  state=$(e2e_state 'id=16 rect=8,152,216x40 visible=1 enabled=1 focused=1' 5000)
  board=$(e2e_window_line "$board_title" <<<"$state")
  e2e_expect "board enabled again" "$(e2e_field "$board" enabled)" 1
  e2e_expect "board active again" "$(e2e_field "$board" active)" 1

  # --- The menu opens the tool window; its close box closes it.
  client=$(e2e_field "$board" client)
  cx=${client%%,*}; rest=${client#*,}; cy=${rest%%,*}
  e2e_click_at $((cx + 25)) $((cy - 10))
  driver wait "class=#32768" 5000 >/dev/null  # the drop-down menu is open
  e2e_click_at $((cx + 35)) $((cy + 10))
  state=$(e2e_state 'size=280x166' 5000)
  about=$(e2e_window_line 'size=280x166' <<<"$state")
  log_has "menuCommand BoardWindow 1" && e2e_expect "menu command position" ok ok ||
    e2e_expect "menu command position" missing ok
  e2e_shot port-about "$(e2e_field "$about" hwnd)"
  rect=$(e2e_field "$about" rect)
  IFS=, read -r left top right bottom <<<"$rect"
  client=$(e2e_field "$about" client); caption_bottom=${client#*,}; caption_bottom=${caption_bottom%%,*}
  e2e_click_at $((right - 10)) $(((top + caption_bottom) / 2))
  e2e_expect_success "close box closes" driver wait-not 'size=280x166' 5000
  log_has "closeRequested AboutWindow" && e2e_expect "close box is a close request" ok ok ||
    e2e_expect "close box is a close request" missing ok

  # --- Esc in the board ends the program with 0.
  e2e_state 'focused=1' 5000 >/dev/null
  e2e_keys Escape
  e2e_wait_program 20
  e2e_expect "exit code after Esc" "$e2e_exit_status" 0
  log_has "destroyed BoardWindow" && e2e_expect "destroy reported" ok ok || e2e_expect "destroy reported" missing ok
}
