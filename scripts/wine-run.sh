#!/usr/bin/env bash
# Runs a Windows program of the cross build under Wine: CTest's emulator.
# scripts/test-win32.sh makes a fresh prefix and a display for its whole pass
# and passes them in WINEPREFIX and DISPLAY. Run by hand, a prefix of the user's
# own in the temporary folder is made on first use and reused, and a display of
# its own is started for the one program when there is none.
set -euo pipefail

export WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C
if [ -z "${WINEPREFIX:-}" ]; then
  export WINEPREFIX="${TMPDIR:-/tmp}/vimo-wine-$(id -u)"
fi
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  # Several tests may start at once on a new prefix: one of them makes it.
  mkdir -p "$(dirname "$WINEPREFIX")"
  exec 9>"$WINEPREFIX.lock"
  flock 9
  [ -f "$WINEPREFIX/system.reg" ] || "$(dirname "$0")/wine-prefix.sh" "$WINEPREFIX"
  flock -u 9
  exec 9>&-
fi

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24" wine "$@"
fi
exec wine "$@"
