#!/usr/bin/env bash
# The Linux program against a minimal Qt program (one window, one edit box, one button) on a
# display of its own, under openbox, started alternately A B A B:
#   - time from the start to the main window painted on the screen (median of each, and the median
#     of the per-pair ratios), watched at a pixel each program paints: quenvo's low-end box, the
#     minimal program's edit box;
#   - resident memory (VmRSS) with the window open;
#   - both also against the minimal program showing a Chinese caption in the CJK font, which
#     tells the font's share from the program's own;
#   - CPU with only MainWindow open, while its caret blinks (and the minimal program's) and after
#     it rests, and over 10 s while WrongWindow's rose plays;
#   - with --wine-program, the Windows program's start under wine64 to its window mapped.
# Usage: run_qt_bench.sh --program quenvo --minimal minimal_qt --painted-timer painted_timer
#        [--wine-program quenvo.exe] [--runs N]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
runs=11 program= minimal= painted_timer= wine_program=
while [ $# -gt 0 ]; do
  case "$1" in
    --program) program=$2 ;;
    --minimal) minimal=$2 ;;
    --painted-timer) painted_timer=$2 ;;
    --wine-program) wine_program=$2 ;;
    --runs) runs=$2 ;;
    *) echo "run_qt_bench.sh: unknown argument $1" >&2; exit 2 ;;
  esac
  shift 2
done
work=$(mktemp -d)
xvfb_pid= wm_pid= pid=
cleanup() {
  local p
  for p in $pid $wm_pid $xvfb_pid; do kill "$p" 2>/dev/null; done
  for p in $pid $wm_pid $xvfb_pid; do wait "$p" 2>/dev/null; done
  [ -n "${WINEPREFIX:-}" ] && "${wineserver_bin:-true}" -k 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

source "$here/../../tests/shell/display.sh"
source "$here/../lib.sh"
test_display "$work" openbox || exit 1
export XDG_RUNTIME_DIR=$work
# No session bus, for both programs alike: quenvo then starts none, and the minimal program must
# not start one (libdbus would, with dbus-x11 installed) and be timed for it.
export DBUS_SESSION_BUS_ADDRESS=disabled:

now_ms() { echo $(($(date +%s%N) / 1000000)); }
# Starts a program, waits for a mapped window of its process; $elapsed: the milliseconds taken.
start_timed() {
  local t0
  t0=$(now_ms)
  "$@" >/dev/null 2>&1 &
  pid=$!
  until [ -n "$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null)" ]; do sleep 0.005; done
  elapsed=$(($(now_ms) - t0))
}
stop() {  # also a program the painted timer started, which is not this shell's child
  kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
  while [ -e "/proc/$pid" ] && ! grep -q "^State:.*Z" "/proc/$pid/status" 2>/dev/null; do sleep 0.01; done
  pid=
}
# CPU time of all the process's threads in nanoseconds (scheduler statistics: finer than ticks).
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{t += $1} END{print t + 0}'; }
cpu_percent() {  # pid, seconds: the share of one core over that time
  local a b
  a=$(cpu_ns "$1"); sleep "$2"; b=$(cpu_ns "$1")
  awk -v d=$((b - a)) -v s="$2" 'BEGIN{printf "%.3f", 100 * d / 1e9 / s}'
}

# Where each program's window paints what: found once, on a first start of each (which also
# warms the file cache for both).
pixel() { import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null | sed -n '2s/.*#\([0-9A-Fa-f]\{6\}\).*/\1/p'; }
probe_point() {  # program, x y within its client area -> "X Y RRGGBB" on the screen
  local id x y
  start_timed "$1"; sleep 1
  id=$(xdotool search --onlyvisible --pid "$pid" | head -n 1)
  read -r x y < <(xwininfo -id "$id" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} END{print x, y}')
  echo "$((x + $2)) $((y + $3)) $(pixel $((x + $2)) $((y + $3)))"
  stop; sleep 0.5
}
read -r px py pc < <(probe_point "$program" 124 152)  # the low-end box, below the menu bar
read -r mx my mc < <(probe_point "$minimal" 20 20)    # the edit box
painted() {  # x y colour program [arguments] -> $elapsed (ms) and $pid
  local x=$1 y=$2 colour=$3
  shift 3
  read -r pid elapsed < <("$painted_timer" "$x" "$y" "$colour" 10000 "$@")
}

: >"$work/program"; : >"$work/minimal"; : >"$work/ratio"
for _ in $(seq "$runs"); do
  painted "$px" "$py" "$pc" "$program"; p=$elapsed; sleep 0.5; resident_kib "$pid" >>"$work/program.rss"; stop
  painted "$mx" "$my" "$mc" "$minimal"; m=$elapsed; sleep 0.5; resident_kib "$pid" >>"$work/minimal.rss"; stop
  painted "$mx" "$my" "$mc" "$minimal" --cjk; c=$elapsed; sleep 0.5; resident_kib "$pid" >>"$work/cjk.rss"; stop
  echo "$p" >>"$work/program"; echo "$m" >>"$work/minimal"; echo "$c" >>"$work/cjk"
  awk -v p="$p" -v m="$m" 'BEGIN{printf "%.3f\n", p / m}' >>"$work/ratio"
  awk -v p="$p" -v m="$c" 'BEGIN{printf "%.3f\n", p / m}' >>"$work/cjk.ratio"
done
p_ms=$(median <"$work/program") m_ms=$(median <"$work/minimal") ratio=$(median <"$work/ratio")
p_rss=$(median <"$work/program.rss") m_rss=$(median <"$work/minimal.rss")
c_ms=$(median <"$work/cjk") c_ratio=$(median <"$work/cjk.ratio") c_rss=$(median <"$work/cjk.rss")
echo "start to main window painted, median of $runs: quenvo $p_ms ms, minimal Qt $m_ms ms, ratio $ratio"
echo "  against the minimal program with a Chinese caption in the CJK font: $c_ms ms, ratio $c_ratio"
echo "resident memory, median: quenvo $((p_rss / 1024)) MiB, minimal Qt $((m_rss / 1024)) MiB, difference $(((p_rss - m_rss) / 1024)) MiB ($((p_rss - m_rss)) KiB)"
echo "  against the minimal program with a Chinese caption: difference $((p_rss - c_rss)) KiB"

# CPU: idle with MainWindow, while its caret blinks (the first five seconds, as the minimal
# program's does all the time) and after it rests; then with WrongWindow's rose playing (any
# answer of 9999 is wrong over the default range).
start_timed "$minimal"
sleep 1
echo "CPU idle over 4 s: minimal Qt $(cpu_percent "$pid" 4) % of a core (its caret blinks)"
stop
start_timed "$program"
sleep 1
echo "CPU idle over 4 s: quenvo $(cpu_percent "$pid" 4) % of a core (its caret blinks)"
sleep 1
echo "CPU idle over 10 s: quenvo $(cpu_percent "$pid" 10) % of a core (its caret rests)"
main=$(xdotool search --onlyvisible --pid "$pid" | head -n 1)
read -r x y < <(xwininfo -id "$main" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} END{print x, y}')
xdotool mousemove $((x + 296)) $((y + 20 + 132)) click 1  # +
sleep 0.3
xdotool type 9999
xdotool mousemove $((x + 116)) $((y + 20 + 172)) click 1  # the judge button
sleep 1
echo "windows while the rose plays: $(xdotool search --onlyvisible --pid "$pid" | wc -l)"
echo "CPU while the rose plays over 10 s: $(cpu_percent "$pid" 10) % of a core"
stop

if [ -n "$wine_program" ]; then
  source "$here/../../tests/shell/wine_env.sh"
  export WINEPREFIX=$work/wine-prefix LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8
  wine_copy_template "$WINEPREFIX"
  "$wineserver_bin" -p 2>/dev/null
  : >"$work/wine"
  for _ in 1 2 3 4 5; do
    start_timed "$wine_bin" "$wine_program"
    echo "$elapsed" >>"$work/wine"
    stop
    sleep 0.5
  done
  echo "wine64 start of quenvo.exe to window mapped, median of 5 (wine server running): $(median <"$work/wine") ms"
fi
