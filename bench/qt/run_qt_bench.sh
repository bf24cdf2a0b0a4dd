#!/usr/bin/env bash
# The Linux program against a minimal Qt program (one window, one edit box, one button) on a
# display of its own, under openbox, started alternately A B A B:
#   - time from the start to the main window mapped on the screen (median of each, and the median
#     of the per-pair ratios);
#   - resident memory (VmRSS) with the window open;
#   - CPU over 5 s with only MainWindow open, and while WrongWindow's rose plays;
#   - with --wine-program, the Windows program's start under wine64 to its window mapped.
# Usage: run_qt_bench.sh --program quenvo --minimal minimal_qt [--wine-program quenvo.exe] [--runs N]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
runs=11 program= minimal= wine_program=
while [ $# -gt 0 ]; do
  case "$1" in
    --program) program=$2 ;;
    --minimal) minimal=$2 ;;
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

exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
read -r -t 10 -u "$fd" display || { echo "run_qt_bench.sh: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$display XDG_RUNTIME_DIR=$work
openbox --sm-disable >/dev/null 2>&1 &
wm_pid=$!
sleep 1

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
stop() { kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; pid=; }
median() { sort -n | awk '{v[NR]=$1} END{print v[int((NR+1)/2)]}'; }
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
cpu_percent() {  # pid, seconds: the share of one core over that time
  local a b
  a=$(cpu_ticks "$1"); sleep "$2"; b=$(cpu_ticks "$1")
  awk -v d=$((b - a)) -v s="$2" -v hz="$(getconf CLK_TCK)" 'BEGIN{printf "%.2f", 100 * d / hz / s}'
}
rss_kib() { awk '/VmRSS/{print $2}' "/proc/$1/status"; }

: >"$work/program" ; : >"$work/minimal"; : >"$work/ratio"
for _ in $(seq "$runs"); do
  start_timed "$program"; p=$elapsed; sleep 0.5; rss_kib "$pid" >>"$work/program.rss"; stop
  start_timed "$minimal"; m=$elapsed; sleep 0.5; rss_kib "$pid" >>"$work/minimal.rss"; stop
  echo "$p" >>"$work/program"; echo "$m" >>"$work/minimal"
  awk -v p="$p" -v m="$m" 'BEGIN{printf "%.3f\n", p / m}' >>"$work/ratio"
done
p_ms=$(median <"$work/program") m_ms=$(median <"$work/minimal") ratio=$(median <"$work/ratio")
p_rss=$(median <"$work/program.rss") m_rss=$(median <"$work/minimal.rss")
echo "start to window mapped, median of $runs: quenvo $p_ms ms, minimal Qt $m_ms ms, ratio $ratio"
echo "resident memory, median: quenvo $((p_rss / 1024)) MiB, minimal Qt $((m_rss / 1024)) MiB, difference $(((p_rss - m_rss) / 1024)) MiB ($((p_rss - m_rss)) KiB)"

# CPU: idle with MainWindow, then with WrongWindow's rose playing (a wrong answer to 0+0 style
# problems: any answer of 9999 is wrong over the default range).
start_timed "$program"
sleep 2
echo "CPU idle over 5 s: $(cpu_percent "$pid" 5) % of a core"
main=$(xdotool search --onlyvisible --pid "$pid" | head -n 1)
read -r x y < <(xwininfo -id "$main" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} END{print x, y}')
xdotool mousemove $((x + 296)) $((y + 20 + 132)) click 1  # +
sleep 0.3
xdotool type 9999
xdotool mousemove $((x + 116)) $((y + 20 + 172)) click 1  # the judge button
sleep 1
echo "windows while the rose plays: $(xdotool search --onlyvisible --pid "$pid" | wc -l)"
echo "CPU while the rose plays over 5 s: $(cpu_percent "$pid" 5) % of a core"
stop

if [ -n "$wine_program" ]; then
  source "$here/../../tests/wine_env.sh"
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
