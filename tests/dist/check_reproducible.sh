#!/usr/bin/env bash
# Builds the release from two copies of this tree in folders of different names and lengths, and
# checks that the programs, the zips and SHA256SUMS are the same bytes. The copies share the
# cross-built libraries of build/deps (inputs, like the compilers), not the build folders.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d /tmp/quenvo-dist-check.XXXXXX)
trap 'rm -rf "$work"' EXIT
export SOURCE_DATE_EPOCH=$(git -C "$top" log -1 --format=%ct 2>/dev/null || echo 315532800)

copies=("$work/a/quenvo" "$work/second/copy/of/the/tree")
for copy in "${copies[@]}"; do
  mkdir -p "$copy/build"
  (cd "$top" && git ls-files -z --cached --others --exclude-standard | xargs -0 cp --parents -t "$copy")
  ln -s "$top/build/deps" "$copy/build/deps"
  bash "$copy/tools/dist.sh" "$copy/dist" >/dev/null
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
    { echo "dist-check: the $arch program differs" >&2; status=1; }
done
[ "$(ls "${copies[0]}/dist" | wc -l)" = 3 ] || { echo "dist-check: expected two zips and SHA256SUMS" >&2; status=1; }
(cd "${copies[0]}/dist" && sha256sum -c --quiet SHA256SUMS) || status=1
exit "$status"
