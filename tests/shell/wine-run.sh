#!/usr/bin/env bash
# Runs a Windows test program under wine (64- or 32-bit), in a copy of the run's template prefix
# that goes when the program ends. Its exit status is the program's.
set -eu
source "$(dirname "$0")/wine_env.sh"
prefix=$(mktemp -d /tmp/quenvo-wine-run.XXXXXX)
trap 'WINEPREFIX=$prefix "$wineserver_bin" -k 2>/dev/null; rm -rf "$prefix"' EXIT
wine_copy_template "$prefix"
unset DISPLAY
status=0
WINEPREFIX=$prefix "$wine_bin" "$@" || status=$?
exit "$status"
