#!/usr/bin/env bash
# Whole-program figures under wine64 and Xvfb, the program side by side with a minimal Win32
# program (one window, one edit box, one button), started alternately A B A B under the same
# wine server:
#   - time from the process's creation to its first window painted (median of each, and the
#     median of the per-pair ratios);
#   - peak memory of each process (VmHWM) with its window open;
#   - CPU while only MainWindow is open, and while WrongWindow plays its animation;
#   - size of the stripped program files.
# Usage: run_startup_bench.sh --probe startup_probe.exe --minimal minimal_window.exe
#          --program quenvo.exe --driver win32_driver.exe [--runs N] [--win32-program quenvo32.exe]
#          [--dpi N]   (the display scale of the run; 96 by default)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
runs=15 probe= minimal= program= program32=
while [ $# -gt 0 ]; do
  case "$1" in
    --probe) probe=$2 ;;
    --minimal) minimal=$2 ;;
    --program) program=$2 ;;
    --win32-program) program32=$2 ;;
    --driver) export E2E_DRIVER=$2 ;;
    --runs) runs=$2 ;;
    --dpi) export E2E_DPI=$2 ;;
    *) echo "run_startup_bench.sh: unknown argument $1" >&2; exit 2 ;;
  esac
  shift 2
done
source "$here/../../tests/e2e/lib.sh"
source "$here/../lib.sh"
e2e_setup

# The Unix process of a running Windows program, found by its file name.
unix_pid() {
  local pid
  local name
  name=$(basename "$1")
  # Anchored at the command's first word: this script's own command line names the program too.
  for pid in $(pgrep -f "^[^ ]*${name//./\\.}( |\$)" | sort -rn); do
    [ "$(awk '{print $3}' "/proc/$pid/stat" 2>/dev/null)" != Z ] && { echo "$pid"; return 0; }
  done
  return 1
}
# A length, and a control's "left,top,WxH", at the run's display scale (edges scaled).
dpi=${E2E_DPI:-96}
px() { echo $((($1 * dpi + 48) / 96)); }
at() {
  local left=${1%%,*} rest=${1#*,}
  local top=${rest%%,*} size=${rest#*,}
  local width=${size%x*} height=${size#*x} l t
  l=$(px "$left") t=$(px "$top")
  echo "$l,$t,$(($(px $((left + width))) - l))x$(($(px $((top + height))) - t))"
}
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
peak_kib() { awk '/^VmHWM/ {print $2}' "/proc/$1/status"; }

# Starts the program through the probe, which returns once the window is painted; prints the time.
# The output goes through a file: the program inherits the probe's standard output, and a pipe
# would stay open as long as the program runs.
start_painted() {
  /usr/lib/wine/wine64 "$probe" "$1" 30000 >"$E2E_OUT/probe.out"
  sed -n 's/^painted_ms=\([0-9.]*\) .*/\1/p' "$E2E_OUT/probe.out"
}

# Ends a program and waits until it is gone (or a zombie nobody reaps: its memory is gone too).
stop_program() {
  local pid i
  pid=$(unix_pid "$1") || return 0
  kill "$pid" 2>/dev/null || true
  for i in $(seq 100); do
    [ "$(awk '{print $3}' "/proc/$pid/stat" 2>/dev/null || echo Z)" = Z ] && return 0
    sleep 0.05
  done
}

# One warm-up start of each, not counted: the first start of a prefix loads more from disk.
for exe in "$minimal" "$program"; do start_painted "$exe" >/dev/null; stop_program "$exe"; done

: >"$E2E_OUT/startup.txt"
for i in $(seq "$runs"); do
  a=$(start_painted "$minimal"); stop_program "$minimal"
  b=$(start_painted "$program"); stop_program "$program"
  echo "$a $b" >>"$E2E_OUT/startup.txt"
done
minimal_ms=$(awk '{print $1}' "$E2E_OUT/startup.txt" | median)
program_ms=$(awk '{print $2}' "$E2E_OUT/startup.txt" | median)
ratio=$(awk '{printf "%.3f\n", $2 / $1}' "$E2E_OUT/startup.txt" | median)

# Memory with the window open, a second after it is painted.
start_painted "$minimal" >/dev/null; sleep 1
minimal_pid=$(unix_pid "$minimal")
minimal_kib=$(peak_kib "$minimal_pid") minimal_rss=$(resident_kib "$minimal_pid"); stop_program "$minimal"
start_painted "$program" >/dev/null; sleep 1
pid=$(unix_pid "$program")
program_kib=$(peak_kib "$pid") program_rss=$(resident_kib "$pid")

# CPU with MainWindow alone, then with WrongWindow playing: clicks as a person makes them.
ticks=$(cpu_ticks "$pid"); sleep 5; idle_ticks=$(( $(cpu_ticks "$pid") - ticks ))
state=$(driver dump)
main=$(e2e_window_line "size=$(px 358)x$(px 262)" <<<"$state")
e2e_click_control "$main" "$(e2e_control_line "rect=$(at 280,120,32x24) " <<<"$state")"  # "+"
driver wait 'sel=' 5000 >/dev/null
e2e_type x
e2e_click_control "$main" "$(e2e_control_line "rect=$(at 8,152,216x40) " <<<"$state")"   # judge: wrong
driver wait "size=$(px 176)x$(px 174)" 10000 >/dev/null
sleep 1
ticks=$(cpu_ticks "$pid"); sleep 10; animation_ticks=$(( $(cpu_ticks "$pid") - ticks ))
stop_program "$program"

hz=$(getconf CLK_TCK)
size_of() {
  local stripped
  stripped=$(mktemp)
  "$1" -o "$stripped" "$2" && stat -c %s "$stripped"
  rm -f "$stripped"
}

printf '\n%-52s %s\n' "figure (at $dpi dpi)" "value"
printf '%-52s %s ms\n' "start to painted, minimal program (median of $runs)" "$minimal_ms"
printf '%-52s %s ms\n' "start to painted, quenvo (median of $runs)" "$program_ms"
printf '%-52s %s\n' "ratio quenvo / minimal (median of the pairs)" "$ratio"
printf '%-52s %s KiB\n' "peak memory, minimal program" "$minimal_kib"
printf '%-52s %s KiB (%+d KiB)\n' "peak memory, quenvo" "$program_kib" $((program_kib - minimal_kib))
printf '%-52s %s KiB\n' "resident memory, minimal program" "$minimal_rss"
printf '%-52s %s KiB (%+d KiB)\n' "resident memory, quenvo" "$program_rss" $((program_rss - minimal_rss))
printf '%-52s %s%% of a core\n' "CPU, MainWindow alone, 5 s" "$(awk -v t="$idle_ticks" -v hz="$hz" 'BEGIN {printf "%.2f", 100 * t / hz / 5}')"
printf '%-52s %s%% of a core\n' "CPU, WrongWindow animating, 10 s" "$(awk -v t="$animation_ticks" -v hz="$hz" 'BEGIN {printf "%.2f", 100 * t / hz / 10}')"
printf '%-52s %s bytes\n' "stripped win64 program" "$(size_of x86_64-w64-mingw32-strip "$program")"
[ -n "$program32" ] && printf '%-52s %s bytes\n' "stripped win32 program" "$(size_of i686-w64-mingw32-strip "$program32")"
exit 0
