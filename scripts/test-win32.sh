#!/usr/bin/env bash
# The Windows pass: cross-builds the 32-bit Windows program with mingw-w64 and
# runs its suites and its end-to-end test under Wine, on a display of its own.
# Usage: scripts/test-win32.sh        (environment: JOBS, VIMO_WIN32_BUILD)
# Everything it starts (Xvfb, the Wine server of its prefix) it ends by PID or
# by that prefix alone; its temporary folder goes at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${VIMO_WIN32_BUILD:-build/win32}
jobs=${JOBS:-$(nproc)}

scripts/install-deps.sh win32

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" -DVIMO_TOOLKIT=win32 \
  -DVIMO_BENCH=OFF -DVIMO_FUZZ=OFF -DVIMO_SANITIZE=OFF -DVIMO_WERROR=ON >/dev/null
cmake --build "$build" -j "$jobs"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/vimo-win32.XXXXXX")
xvfb_pid="" holder_pid=""
cleanup() {
  local status=$?
  if [ -n "$holder_pid" ]; then
    kill "$holder_pid" 2>/dev/null || true
    wait "$holder_pid" 2>/dev/null || true
  fi
  if [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ]; then
    WINEPREFIX=$WINEPREFIX wineserver -k 2>/dev/null || true
  fi
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$scratch"
  exit "$status"
}
trap cleanup EXIT INT TERM

# A display number nobody uses.
display=""
for n in $(seq 90 250); do
  if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then display=$n; break; fi
done
[ -n "$display" ] || { echo "test-win32: no free display number" >&2; exit 1; }
Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp >"$scratch/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.05; done
[ -e "/tmp/.X11-unix/X$display" ] || { echo "test-win32: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$display"

# One fresh prefix for the whole pass; its server stays up between the tests.
export WINEPREFIX="$scratch/prefix"
echo "test-win32: making a Wine prefix"
scripts/wine-prefix.sh "$WINEPREFIX"
WINEARCH=win32 wineserver -p
# The prefix's desktop runs for the whole pass, its output going nowhere: one
# that a test started would hold that test's output open after the test ended.
scripts/wine-run.sh "$build/tests/toolkit/win32/win32_desktop_holder.exe" >/dev/null 2>&1 &
holder_pid=$!
sleep 1

cd "$build"
# The suites without a window to focus run side by side; the ones that drive
# windows, the pointer and the keyboard run one after the other.
status=0
ctest --output-on-failure -j "$jobs" -L unit || status=1
ctest --output-on-failure -j 1 -LE unit || status=1
exit "$status"
