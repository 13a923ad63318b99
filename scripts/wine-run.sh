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
  mkdir -p "$WINEPREFIX"
  # Several tests may start at once on a new prefix: one of them makes it.
  exec 9>"$WINEPREFIX.lock"
  flock 9
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    wineboot -i >/dev/null 2>&1 || true
    wineserver -w
  fi
  flock -u 9
  exec 9>&-
fi

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24" wine "$@"
fi
exec wine "$@"
