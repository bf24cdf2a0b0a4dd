#!/usr/bin/env bash
# The end-to-end suite: one display and one fresh wine prefix for the whole run, then the program
# suite. Closes with "N passed, N failed".
# Usage: run_e2e.sh --driver win32_driver.exe [--layout-dump layout_dump.exe] [--program quenvo.exe]
#                   [--fault-program quenvo_fault.exe] [--alloc-fault-program quenvo_alloc_fault.exe] [--shots DIR] [--wait-factor N] [--subset 1] [--dpi N] [--no-desktop 1]
# --layout-dump (needed with --program) tells the suite where the definitions put things;
# --wait-factor scales every wait (the 32-bit programs run emulated here); --subset 1 runs the
# shorter program suite; --dpi runs it at that display scale (96 by default); --no-desktop 1 runs
# it without wine's virtual desktop, under openbox.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program= fault_program= alloc_fault_program= shots=
while [ $# -gt 0 ]; do
  case "$1" in
    --driver) export E2E_DRIVER=$2 ;;
    --layout-dump) export E2E_LAYOUT_DUMP=$2 ;;
    --program) program=$2 ;;
    --fault-program) fault_program=$2 ;;
    --alloc-fault-program) alloc_fault_program=$2 ;;
    --shots) shots=$2 ;;
    --wait-factor) export E2E_WAIT_FACTOR=$2 ;;
    --subset) export E2E_SUBSET=$2 ;;
    --dpi) export E2E_DPI=$2 ;;
    --no-desktop) export E2E_NO_DESKTOP=$2 ;;
    *) echo "run_e2e.sh: unknown argument $1" >&2; exit 2 ;;
  esac
  shift 2
done
[ -n "$program" ] || { echo "run_e2e.sh: --program names no program" >&2; exit 2; }

source "$here/lib.sh"
source "$here/suite_program.sh"
e2e_setup
suite_program "$program" "$fault_program" "$alloc_fault_program"
if [ -n "$shots" ]; then
  mkdir -p "$shots"
  cp "$E2E_OUT"/*.png "$shots"/
fi
e2e_summary
