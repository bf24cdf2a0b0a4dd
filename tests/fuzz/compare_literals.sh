#!/usr/bin/env bash
# Confirms the rewritten copy in build/fuzz-src: every source the fuzz build compiles is turned into
# assembly by g++ twice, from the original with -fexec-charset=GBK and from the copy without it;
# the two must be the same, literals included. Run after make fuzz-build; takes about a minute.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
copy="$top/build/fuzz-src"
[ -d "$copy" ] || { echo "compare_literals: no $copy; run make fuzz-build first" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cd "$top"
compared=0
differing=0
# steady_ticks.cpp is compiled to UTF-8 on purpose and holds no texts; win32/ is not built here.
while read -r source; do
  g++ -std=c++20 -fexec-charset=GBK -S -O0 -w -I. -o "$work/original.s" "$source"
  (cd "$copy" && g++ -std=c++20 -S -O0 -w -I. -o "$work/copy.s" "$source")
  compared=$((compared + 1))
  if ! cmp -s <(grep -v '^[[:space:]]*\.file' "$work/original.s") <(grep -v '^[[:space:]]*\.file' "$work/copy.s"); then
    echo "compare_literals: $source compiles differently from its copy" >&2
    differing=$((differing + 1))
  fi
done < <(find runtime drill ui -name '*.cpp' -not -path '*/win32/*' -not -name steady_ticks.cpp | sort
         printf '%s\n' tests/support/headless_program.cpp tests/support/test_heap.cpp tests/fuzz/session_fuzzer.cpp)
echo "compare_literals: $compared sources compared, $differing differ"
[ "$differing" = 0 ]
