#!/usr/bin/env bash
# `make dist` and `make deb` run as a user runs them, twice: in two fresh clones of the commit, at
# paths of different names and lengths, one after the other (so at different times), each
# cross-building its own libraries into its own build/deps, with no SOURCE_DATE_EPOCH in the
# environment. The programs, the zips, SHA256SUMS and the Linux package must be the same bytes.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d /tmp/quenvo-dist-check.XXXXXX)
trap 'rm -rf "$work"' EXIT

copies=("$work/a/quenvo" "$work/second/clone/of/the/tree")
commit=$(git -C "$top" rev-parse HEAD)  # both copies of the same commit, whatever lands meanwhile
for copy in "${copies[@]}"; do
  git clone -q "$top" "$copy"
  git -C "$copy" checkout -q --detach "$commit"
  for target in dist deb; do
    (cd "$copy" && env -u SOURCE_DATE_EPOCH make --no-print-directory "$target" >>"$copy.log" 2>&1) ||
      { cat "$copy.log" >&2; echo "dist-check: make $target failed in $copy" >&2; exit 1; }
  done
done

status=0
for file in $(cd "${copies[0]}/dist" && ls); do
  if cmp -s "${copies[0]}/dist/$file" "${copies[1]}/dist/$file"; then
    echo "dist-check: $file is the same in both builds"
  else
    echo "dist-check: $file differs between the two builds" >&2
    status=1
  fi
done
for arch in win32 win64; do
  cmp -s "${copies[0]}/build/dist/"*"-$arch/quenvo.exe" "${copies[1]}/build/dist/"*"-$arch/quenvo.exe" ||
    { echo "dist-check: the $arch program differs" >&2; cmp -l "${copies[0]}/build/dist/"*"-$arch/quenvo.exe" \
        "${copies[1]}/build/dist/"*"-$arch/quenvo.exe" | head -n 5 >&2; status=1; }
done
[ "$(ls "${copies[0]}/dist" | wc -l)" = 4 ] || { echo "dist-check: expected two zips, SHA256SUMS and the .deb" >&2; status=1; }
(cd "${copies[0]}/dist" && sha256sum -c --quiet SHA256SUMS) || status=1
exit "$status"
