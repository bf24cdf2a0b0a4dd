# Reading the Linux program's windows from outside, as a person sees them, sourced by its suites:
# places and sizes through xwininfo, screen pixels through ImageMagick, box texts through the
# clipboard; checks, waits and input through ../shell/e2e_common.sh. Messages name the run by $e2e_tag.
source "$(dirname "${BASH_SOURCE[0]}")/../shell/e2e_common.sh"
# What the suites read right after a click has had time to show.
E2E_CLICK_SETTLE=0.15

# x y width height of a window's client area, on the screen.
client_of() {
  [ -n "$1" ] || return 0  # xwininfo without an id would wait for a click
  xwininfo -id "$1" 2>/dev/null | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4}
    /Width:/{w=$2} /Height:/{h=$2} END{print x, y, w, h}'
}

pixel() {  # x y: the screen pixel as "r,g,b"
  import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null | sed -n '2s/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1,\2,\3/p'
}

# The text of the box that has the focus, copied through the clipboard. A copy that does not
# happen (the focus elsewhere, or on an empty box) leaves the clipboard as it was, which may be
# just the text a check expects: a sentinel goes in first, and reading it back fails the copy.
clipboard() { timeout 5 xclip -o -selection clipboard 2>/dev/null; }
clip_sentinel="e2e: nothing copied"
focused_text() {
  local i text=$clip_sentinel clip_pid
  # xclip in the foreground owns the clipboard until the program takes it over, and then ends;
  # it is stopped here in any case, this being a subshell the suite's clean-up does not see.
  printf %s "$clip_sentinel" | xclip -quiet -selection clipboard -i >/dev/null 2>&1 &
  clip_pid=$!
  if e2e_until '[ "$(clipboard)" = "$clip_sentinel" ]'; then
    e2e_keys ctrl+a ctrl+c
    for i in $(seq 20); do
      text=$(clipboard)
      [ "$text" != "$clip_sentinel" ] && break
      sleep 0.1
    done
    e2e_keys End
  fi
  kill "$clip_pid" 2>/dev/null; wait "$clip_pid" 2>/dev/null
  if [ "$text" = "$clip_sentinel" ]; then
    e2e_log "$e2e_tag: Ctrl+C copied nothing"
    echo "<nothing copied>"
    return 1
  fi
  printf '%s\n' "$text"
}

# How far a window's rounded corner is cut: from the screen pixel x y along its row ("row") or its
# column ("column"), the number of pixels before the first one of the window's colour "r,g,b",
# looking at most LENGTH pixels.
corner_cut() {  # x y row|column length colour
  local crop="${4}x1+$1+$2"
  [ "$3" = column ] && crop="1x${4}+$1+$2"
  import -window root -crop "$crop" -depth 8 txt:- 2>/dev/null | awk -v colour="($5)" '
    NR > 1 { if ($2 == colour) { print NR - 2; found = 1; exit } }
    END { if (!found) print "none" }'
}
# The pixels the corner ellipse's first row (or column) leaves out, whole pixels whose centre lies
# outside it: an ellipse of DIAMETER pixels on the screen is a circle of radius d/2, which the row's
# centre line, half a pixel in, crosses at d/2 - sqrt((d/2)^2 - (d/2 - 1/2)^2) from the corner.
corner_cut_expected() {  # diameter
  awk -v d="$1" 'BEGIN { r = d / 2; x = r - sqrt(r * r - (r - 0.5) * (r - 0.5)); printf "%d", x + 0.5 }'
}
