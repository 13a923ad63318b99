#!/usr/bin/env bash
# The X atoms the program keeps, across two applications made one after the
# other in one process, each on a throw-away X server of its own.
#   atoms_e2e.sh PROBE
# Exit 77 (skip) when Xvfb and the desktop's programs are missing.
set -u
here=$(cd "$(dirname "$0")" && pwd)
session=$here/../../support/desktop-session.sh
if [ "${1:-}" = --second ]; then
  # Inside the first desktop: the second one, the probe told of the first.
  exec bash "$session" --no-wm --no-tray -- "$2" "$DISPLAY"
fi
bash "$session" --no-wm --no-tray -- bash "$0" --second "$1"
