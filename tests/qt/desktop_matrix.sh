#!/usr/bin/env bash
# The Linux program in each desktop configuration of desktops.rows, on an Xvfb display of the
# row's own, used as a person would: it shows MainWindow, opens the about window from the menu and
# closes it with Esc, poses and judges one problem, and ends with Esc. Read from outside, in every
# row:
# - MainWindow, as the screen shows it with its frame, is centred on the primary monitor; under a
#   frame as thin as Windows' (3 pixels, a 23-pixel caption) its outer size is the defined one times
#   the scale;
# - no framed window's client area is smaller than the one Windows gives it (MainWindow 358x262:
#   352x233; the about window 280x166: 274x137; times the scale), so no control is cut off;
# - buttons keep Fusion's light face and the boxes their colours, whatever the theme's palette;
# - a right answer opens CorrectWindow, its corners cut by ellipses of a fifth of its shorter side
#   times the scale, and counts 1 right and 0 wrong;
# - the menu opens the about window, and Esc ends the program with 0.
# Usage: desktop_matrix.sh PROGRAM SILENT_WM LAYOUT_DUMP [ROWS]
# With SHOTS=DIR set, each row's screen while the about window shows is saved there, cut to
# MainWindow's frame: DIR/ROW.png.
set -uo pipefail
program=$1 silent_wm=$2 layout_dump=$3 rows=${4:-$(dirname "$0")/desktops.rows}
source "$(dirname "$0")/../shell/display.sh"
source "$(dirname "$0")/x11_reading.sh"
# Where the window definitions put things (the layout dump), at 96 dpi: the outer sizes, and
# MainWindow's controls as "left top width height" in the client area below the menu bar.
e2e_read_layout "$layout_dump" || exit 1
main_size=$(layout_size MainWindow) about_size=$(layout_size AboutWindow) verdict_size=$(layout_size CorrectWindow)
read -ra problem <<<"$(layout_box MainWindow 编辑框1)"; read -ra right <<<"$(layout_box MainWindow 编辑框2)"
read -ra judge <<<"$(layout_box MainWindow 按钮1)"; read -ra plus <<<"$(layout_box MainWindow 按钮2)"
read -ra wrong <<<"$(layout_box MainWindow 编辑框3)"; read -ra verdict_box <<<"$(layout_box CorrectWindow 编辑框1)"
# Windows' frame around a fixed window at 96 dpi: 3 pixels, and a 23-pixel caption.
frame_w=6 frame_h=29
# The program's mapped windows, one id a line.
windows() { xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null; }
# The frame the screen shows around a window: openbox reparents the client into its frame; with
# no window manager (or one that frames nothing) the window is all there is.
frame_of() {
  if [ "$wm" = openbox ]; then xwininfo -id "$1" -children | awk '/Parent window id/ {print $4}'; else echo "$1"; fi
}
scaled() { awk -v s="$factor" -v n="$1" 'BEGIN {printf "%d", n * s + 0.5}'; }
bright() { local r g b; IFS=, read -r r g b <<<"$1"; echo $((r + g + b)); }
text_at() { e2e_click_at "$1" "$2"; focused_text; }  # the text of the box at x y, clicked

# qt6ct's settings: a colour scheme of its own (darker, waves: both dark) and the size of the
# general font. Written as
# qt6ct itself saves them, to a new file put in the old one's place.
qt6ct_config() {
  mkdir -p "$work/config/qt6ct"
  cat >"$work/config/qt6ct/qt6ct.conf.new" <<CONF
[Appearance]
color_scheme_path=/usr/share/qt6ct/colors/$2.conf
custom_palette=true
style=Fusion

[Fonts]
general="DejaVu Sans,$1,-1,5,400,0,0,0,0,0,0,0,0,0,0,1"
fixed="DejaVu Sans Mono,$1,-1,5,400,0,0,0,0,0,0,0,0,0,0,1"

[Interface]
stylesheets=/usr/share/qt6ct/qss/fusion-fixes.qss
CONF
  mv "$work/config/qt6ct/qt6ct.conf.new" "$work/config/qt6ct/qt6ct.conf"
}

run_row() {
  local name=$1 screen=$2 primary=$3 scale=$4 title=$5 xft=$7 theme=$8 bus=$9 config=
  wm=$6 work=$(mktemp -d) program_pid= e2e_tag=$1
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
  local display_wm=$wm
  [ "$wm" = silent ] && display_wm=none
  test_display "$work" "$display_wm" "$screen" "$config" || { e2e_fail "a display" "none started"; return; }
  if [ "$wm" = silent ]; then
    "$silent_wm" >"$work/silent.log" 2>&1 &
    wm_pid=$!
    e2e_until 'grep -q running "$work/silent.log"'
  fi
  [ "$xft" = - ] || echo "Xft.dpi: $xft" | xrdb -merge
  local mx=0 my=0 mw=${screen%x*} mh=${screen#*x}
  if [ "$primary" != - ]; then
    mw=${primary%%x*} mh=${primary#*x}; mh=${mh%%+*}
    mx=$(cut -d+ -f2 <<<"$primary") my=$(cut -d+ -f3 <<<"$primary")
    xrandr --setmonitor left "${mx}/508x${mh}/286+0+0" none >/dev/null &&
      xrandr --setmonitor "*primary" "${mw}/508x${mh}/286+${mx}+${my}" none >/dev/null ||
      e2e_log "$e2e_tag: xrandr --setmonitor failed"
  fi
  mkdir -m 700 "$work/home" "$work/runtime" "$work/config"
  local theme_env=()
  if [ "$theme" = qt6ct ]; then
    qt6ct_config 9 darker
    theme_env=(QT_QPA_PLATFORMTHEME=qt6ct XDG_CONFIG_HOME="$work/config")
  fi
  # With a session bus of the row's own, as on a desktop; or with none, as under ssh -X or in a
  # bare X session.
  local daemons_before bus_address=disabled: bus_pid=
  daemons_before=$(buses_on_display)
  if [ "$bus" != none ]; then
    { read -r bus_address; read -r bus_pid; } < <(dbus-daemon --session --fork --print-address=1 --print-pid=1)
  fi
  env -u DBUS_SESSION_BUS_ADDRESS ${bus_pid:+DBUS_SESSION_BUS_ADDRESS=$bus_address} HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" QT_SCALE_FACTOR="$scale" "${theme_env[@]}" \
    "$program" >"$work/program.log" 2>&1 &
  program_pid=$!
  local main
  e2e_until '[ -n "$(windows)" ]' && main=$(windows | head -n 1)
  if [ -z "${main:-}" ]; then
    e2e_fail "a window shown" "none"; cat "$work/program.log" >&2
  else
    check_row "$name" "$scale" "$title" "$xft" "$theme" "$bus" "$mx" "$my" "$mw" "$mh" "$main" "$daemons_before"
  fi
  kill $program_pid $wm_pid "$xvfb_pid" $bus_pid 2>/dev/null
  wait $program_pid $wm_pid "$xvfb_pid" 2>/dev/null
  [ -z "$bus_pid" ] || e2e_until '! kill -0 "$bus_pid" 2>/dev/null'  # not the next row's child
  rm -rf "$work"
}

# MainWindow's menu bar: it ends where the board picture (dark) begins, in the client area at
# $cx,$cy.
menu_height() {
  local y p
  for y in $(seq 0 "$(scaled 40)"); do
    p=$(pixel $((cx + 2)) $((cy + y)))
    [ "$(bright "$p")" -lt 300 ] && { echo "$y"; return; }
  done
  echo 0
}

check_row() {
  local name=$1 scale=$2 title=$3 xft=$4 theme=$5 bus=$6 mx=$7 my=$8 mw=$9 mh=${10} main=${11} daemons_before=${12}
  sleep 0.5
  local cx cy cw ch x y w h
  read -r cx cy cw ch < <(client_of "$main")
  read -r x y w h < <(client_of "$(frame_of "$main")")
  # Xft.dpi scales as QT_SCALE_FACTOR does: by dpi/96.
  factor=$scale
  [ "$xft" = - ] || factor=$(awk -v s="$scale" -v d="$xft" 'BEGIN {print s * d / 96}')
  local want_w want_h least_w least_h
  want_w=$(scaled ${main_size%x*}) want_h=$(scaled ${main_size#*x})
  least_w=$(scaled $((${main_size%x*} - frame_w))) least_h=$(scaled $((${main_size#*x} - frame_h)))
  least_w=$((least_w - 1)) least_h=$((least_h - 1))  # rounding of fractional scales
  e2e_check "client area" '[ "$cw" -ge "$least_w" ] && [ "$ch" -ge "$least_h" ]' \
    "${cw}x$ch, less than Windows' ${least_w}x$least_h: controls are cut off"
  [ "$title" != - ] ||
    e2e_check "outer size" '[ $((w - want_w)) -le 3 ] && [ $((want_w - w)) -le 3 ] && [ $((h - want_h)) -le 3 ] && [ $((want_h - h)) -le 3 ]' \
      "${w}x$h, the defined $main_size at $factor is ${want_w}x$want_h"
  local dx=$((2 * (x - mx) + w - mw)) dy=$((2 * (y - my) + h - mh))
  e2e_check "centred on the primary monitor" '[ ${dx#-} -le 3 ] && [ ${dy#-} -le 3 ]' \
    "${w}x$h at $x,$y on the primary ${mw}x$mh+$mx+$my"

  # The theme changes while the program runs, as when a person picks another dark scheme and a
  # larger font in qt6ct: the menus show the font once qt6ct has read its file again; nothing else
  # of the program changes.
  [ "$theme" = qt6ct ] && qt6ct_config 22 waves
  local menu_h
  menu_h=$(menu_height)
  e2e_check "a menu bar" '[ "$menu_h" -ge "$(scaled 15)" ] && [ "$menu_h" -le "$(scaled 30)" ]' "${menu_h} pixels high"
  # Client coordinates below the menu bar, at the scale.
  at() { echo $((cx + $(scaled "$1"))) $((cy + menu_h + $(scaled "$2"))); }
  # The menu opens the about window.
  local before popup about ph
  before=$(windows | sort)
  open_menu() {
    e2e_click_at $((cx + $(scaled 30))) $((cy + menu_h / 2))
    e2e_until '[ -n "$(comm -13 <(echo "$before") <(windows | sort))" ]'
    popup=$(comm -13 <(echo "$before") <(windows | sort) | head -n 1)
    read -r _ _ _ ph < <(client_of "$popup")
  }
  open_menu
  if [ "$theme" = qt6ct ]; then
    # Reopened until the menu shows the theme's new font, for up to 10 s.
    for _ in $(seq 10); do
      [ "${ph:-0}" -ge 32 ] && break
      e2e_keys Escape; sleep 1
      open_menu
    done
    e2e_check "the theme's font reached the menus (the change applied)" '[ "${ph:-0}" -ge 32 ]' "a menu ${ph:-0} pixels high"
  fi
  e2e_keys Down Return
  e2e_until '[ -n "$(comm -13 <(echo "$before") <(windows | sort))" ] && ! windows | grep -qx "${popup:-none}"'
  about=$(comm -13 <(echo "$before") <(windows | sort) | head -n 1)
  e2e_check "the menu opens the about window" '[ -n "$about" ]' "no new window"
  if [ -n "$about" ]; then
    local aw ah least_aw least_ah
    read -r _ _ aw ah < <(client_of "$about")
    least_aw=$(($(scaled $((${about_size%x*} - frame_w))) - 1)) least_ah=$(($(scaled $((${about_size#*x} - frame_h))) - 1))
    [ -z "${SHOTS:-}" ] || { mkdir -p "$SHOTS"; sleep 0.3; import -window root -crop "${w}x$h+$x+$y" "$SHOTS/$name.png"; }
    e2e_check "about window's client area" '[ "$aw" -ge "$least_aw" ] && [ "$ah" -ge "$least_ah" ]' \
      "${aw}x$ah, less than Windows' ${least_aw}x$least_ah: its button is cut off"
    e2e_keys Escape
    e2e_until '! windows | grep -qx "$about"'
    e2e_check "Esc closes the about window" '! windows | grep -qx "$about"' "still shown"
  fi

  # The theme's palette and font, now applied in a qt6ct row, leave the program's colours and its
  # menu bar alone.
  e2e_check "the menu bar keeps its height" '[ "$(menu_height)" = "$menu_h" ]' "$(menu_height) pixels, not $menu_h"
  local button_face right_box
  button_face=$(pixel $(at $((plus[0] + 3)) $((plus[1] + 3))))  # the + button, away from its caption
  right_box=$(pixel $(at $((right[0] + 4)) $((right[1] + 4))))    # the right answers' box, green
  e2e_check "buttons keep their light face" '[ "$(bright "$button_face")" -ge 600 ]' "$button_face"
  e2e_check "the boxes keep their colours" '[[ "$right_box" =~ ^0,1[0-9][0-9],0$ ]]' "right answers' box $right_box"

  # One problem posed and judged: the verdict window shows and Esc closes it.
  e2e_click_at $(at $((plus[0] + plus[2] / 2)) $((plus[1] + plus[3] / 2)))
  e2e_click_at $(at $((problem[0] + problem[2] / 2)) $((problem[1] + problem[3] / 2)))
  local text a b
  text=$(focused_text)
  if [[ "$text" =~ ^([0-9]+)\+([0-9]+)=$ ]]; then
    a=${BASH_REMATCH[1]} b=${BASH_REMATCH[2]}
    e2e_type "$((a + b))"
    before=$(windows | sort)
    e2e_click_at $(at $((judge[0] + judge[2] / 2)) $((judge[1] + judge[3] / 2)))
    e2e_until '[ -n "$(comm -13 <(echo "$before") <(windows | sort))" ]'
    local verdict
    verdict=$(comm -13 <(echo "$before") <(windows | sort) | head -n 1)
    e2e_check "the verdict window shows" '[ -n "$verdict" ]' "no verdict after a right answer"
    local vx vy vw verdict_text= cut along corner_want
    if [ -n "$verdict" ]; then
      read -r vx vy vw _ < <(client_of "$verdict")
      # Its corners, at the scale: ellipses a fifth of the shorter side across, times the scale,
      # cut within a pixel of the circle's reach along the first row and column. CorrectWindow's
      # yellow-green shows once it is painted.
      e2e_until '[ "$(pixel $((vx + vw / 2)) $((vy + 1)))" = 128,224,0 ]'
      corner_want=$(corner_cut_expected "$(awk -v w="${verdict_size%x*}" -v h="${verdict_size#*x}" -v s="$factor" \
        'BEGIN { print int((w < h ? w : h) / 5) * s }')")
      for along in row column; do
        cut=$(corner_cut "$vx" "$vy" "$along" "$(scaled 60)" 128,224,0)
        e2e_check "the verdict window's corner along its first $along" \
          '[ "$cut" != none ] && [ $((cut - corner_want)) -le 1 ] && [ $((corner_want - cut)) -le 1 ]' \
          "cut $cut pixels, the ellipse's reach at $factor is $corner_want"
      done
      # WrongWindow has the same size and place: CorrectWindow is told by its box, which holds a
      # smiling face where WrongWindow's holds the problem with its result.
      verdict_text=$(text_at $((vx + $(scaled $((verdict_box[0] + verdict_box[2] / 2))))) $((vy + $(scaled $((verdict_box[1] + verdict_box[3] / 2))))))
    fi
    e2e_check "the right answer is judged right" '[ "$verdict_text" = "(*^__^*)" ]' "the verdict's box holds '$verdict_text'"
    e2e_keys Escape
    e2e_until '! windows | grep -qx "${verdict:-none}"'
    e2e_check "Esc closes the verdict window" '! windows | grep -qx "${verdict:-none}"' "still shown"
    local counters
    counters=$(text_at $(at $((right[0] + right[2] / 2)) $((right[1] + right[3] / 2))))/$(
      text_at $(at $((wrong[0] + wrong[2] / 2)) $((wrong[1] + wrong[3] / 2))))
    e2e_check "counters after a right answer" '[ "$counters" = 1/0 ]' "right/wrong $counters"
  else
    e2e_check "an addition posed" false "the problem box holds '$text'"
  fi

  # Esc ends the program with 0.
  e2e_keys Escape
  e2e_wait_exit "$program_pid" 10
  [ "$e2e_exit_status" = timeout ] || program_pid=
  e2e_check "Esc ends the program with 0" '[ "$e2e_exit_status" = 0 ]' "exit status $e2e_exit_status"

  if [ "$wm" = silent ]; then
    local asked
    asked=$(grep -c requested "$work/silent.log")
    e2e_check "a silent window manager is asked once" '[ "$asked" = 1 ]' "asked $asked times"
  fi
  if [ "$bus" = none ]; then
    e2e_check "no session bus started" '[ "$(buses_on_display)" -le "$daemons_before" ]' "a dbus-daemon runs"
    e2e_check "no files written" '[ -z "$(find "$work/home" "$work/runtime" -mindepth 1)" ]' \
      "$(find "$work/home" "$work/runtime" -mindepth 1 | head -n 3 | tr '\n' ' ')"
  fi
}

while read -r name screen primary scale title wm xft theme bus; do
  case "$name" in '' | '#'*) continue ;; esac
  run_row "$name" "$screen" "$primary" "$scale" "$title" "$wm" "$xft" "$theme" "$bus"
done <"$rows"
e2e_summary desktop_matrix
