#!/usr/bin/env bash
# Makes a fresh 32-bit Wine prefix for the Windows pass: scripts/wine-prefix.sh <folder>
# Debian's Wine does not find its own fonts (package fonts-wine) by itself, so
# they are copied in: the windows' font, MS Sans Serif, is one of them. Windows
# are unmanaged: without a window manager on the test display, Wine then places
# and focuses them itself, at once.
set -euo pipefail
prefix=${1:?usage: wine-prefix.sh <folder>}
export WINEPREFIX=$prefix WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C
mkdir -p "$prefix"
wineboot -i >/dev/null 2>&1 || true
wineserver -w
if [ ! -f "$prefix/system.reg" ]; then
  echo "wine-prefix: wineboot made no prefix in $prefix" >&2
  exit 1
fi
if [ -d /usr/share/wine/fonts ]; then
  cp -n /usr/share/wine/fonts/* "$prefix/drive_c/windows/Fonts/" 2>/dev/null || true
fi
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
wineserver -w
