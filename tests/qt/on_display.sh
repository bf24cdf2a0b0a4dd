#!/usr/bin/env bash
# Runs a command on an Xvfb display of its own, with no window manager, and stops the display.
# Usage: on_display.sh COMMAND [ARGUMENT...]
set -uo pipefail
source "$(dirname "$0")/display.sh"
work=$(mktemp -d)
qt_display "$work" none || exit 1
"$@"
status=$?
kill "$xvfb_pid"; wait "$xvfb_pid" 2>/dev/null
rm -rf "$work"
exit "$status"
