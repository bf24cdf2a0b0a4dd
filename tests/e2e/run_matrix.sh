#!/usr/bin/env bash
# The display-scale matrix: every row of matrix.rows run by matrix_row.sh, each on a display and in
# a wine prefix of its own. Closes with "N passed, N failed" over all rows.
# Usage: run_matrix.sh --driver win32_driver.exe --layout-dump layout_dump.exe --win64 quenvo.exe [--win32 quenvo.exe]
#                      [--rows FILE] [--shots DIR]
# A row whose build is not given is skipped, and says so.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
rows=$here/matrix.rows win64= win32= shots= driver= layout_dump=
while [ $# -gt 0 ]; do
  case "$1" in
    --driver) driver=$2 ;;
    --layout-dump) layout_dump=$2 ;;
    --win64) win64=$2 ;;
    --win32) win32=$2 ;;
    --rows) rows=$2 ;;
    --shots) shots=$2 ;;
    *) echo "run_matrix.sh: unknown argument $1" >&2; exit 2 ;;
  esac
  shift 2
done
work=$(mktemp -d /tmp/quenvo-matrix.XXXXXX)
trap 'rm -rf "$work"' EXIT
passed=0 failed=0 first=1
while read -r name build dpi move_to; do
  case "$name" in '' | '#'*) continue ;; esac
  program=$win64 factor=1
  [ "$build" = win32 ] && program=$win32 factor=4
  if [ -z "$program" ]; then
    echo "matrix: row $name skipped: no $build program given"
    continue
  fi
  if [ ! -f "$program" ]; then
    echo "matrix: row $name failed: no program $program (is the $build preset built?)"
    failed=$((failed + 1))
    continue
  fi
  out=$work/$name
  mkdir -p "$out"
  status=0
  E2E_OUT=$out E2E_SHOTS=$shots bash "$here/matrix_row.sh" --driver "$driver" --layout-dump "$layout_dump" --program "$program" --name "$name" \
    --dpi "$dpi" --move-to "$move_to" --wait-factor "$factor" --yardstick "$work/yardstick" --measure "$first" \
    >"$work/$name.log" 2>&1 || status=$?
  summary=$(tail -n 1 "$work/$name.log")
  if [[ "$summary" =~ ^([0-9]+)\ passed,\ ([0-9]+)\ failed$ ]]; then
    passed=$((passed + BASH_REMATCH[1])) failed=$((failed + BASH_REMATCH[2]))
  fi
  if [ "$status" != 0 ]; then
    [[ "$summary" =~ failed$ ]] || failed=$((failed + 1))
    echo "matrix: row $name failed:"
    grep -v '^e2e: wine prefix' "$work/$name.log" | sed 's/^/  /'
    # The yardstick row failing leaves the others nothing to be checked against.
    [ "$first" = 1 ] && break
  else
    echo "matrix: row $name: $summary"
  fi
  if [ -n "$shots" ]; then mkdir -p "$shots" && cp "$out"/*.png "$shots"/ 2>/dev/null || true; fi
  first=0
done <"$rows"
echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
