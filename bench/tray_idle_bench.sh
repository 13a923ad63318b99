#!/usr/bin/env bash
# How often the idle program wakes while its icon is a StatusNotifierItem on
# xfce4-panel's status tray (over D-Bus), nobody typing and no note open: the
# context switches of all its threads over BENCH_SECONDS, from
# /proc/PID/task/*/status and, where perf may watch the process, from
# `perf stat -e context-switches`. A fresh desktop, bus and config folder.
# Needs xfce4-panel and dbus-run-session (scripts/install-deps.sh e2e).
# Usage: bench/tray_idle_bench.sh [build folder]   (default: build/release)
# Environment: BENCH_SECONDS (default 60).
set -uo pipefail
if [ -z "${TRAY_IDLE_BUS:-}" ]; then
  command -v dbus-run-session >/dev/null || { echo "tray_idle_bench: no dbus-run-session" >&2; exit 2; }
  TRAY_IDLE_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/.." && pwd)
build=${1:-$source_dir/build/release}
pinlet=$build/src/app/vimo-pinlet
seconds=${BENCH_SECONDS:-60}
[ -x "$pinlet" ] || { echo "tray_idle_bench: no program at $pinlet (build it first)" >&2; exit 2; }

. "$source_dir/tests/support/desktop-session.sh"
tmp=$(mktemp -d "${TMPDIR:-/tmp}/tray-idle.XXXXXX")
export HOME=$tmp/home XDG_CONFIG_HOME=$tmp/config XDG_RUNTIME_DIR=$tmp/runtime NO_AT_BRIDGE=1
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset WAYLAND_DISPLAY QT_QPA_PLATFORM SESSION_MANAGER
desktop_start --sni-tray --logs "$tmp/logs" || exit $?

"$pinlet" >"$tmp/program.log" 2>&1 &
pid=$!
finish() {
  kill -TERM "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  desktop_stop
  rm -rf "$tmp"
}
trap finish EXIT

items() {
  dbus-send --session --print-reply --dest=org.kde.StatusNotifierWatcher /StatusNotifierWatcher \
    org.freedesktop.DBus.Properties.Get string:org.kde.StatusNotifierWatcher \
    string:RegisteredStatusNotifierItems 2>/dev/null | grep -c StatusNotifierItem
}
desktop_wait_for 10 bash -c '[ "$('"$(declare -f items)"'; items)" -gt 0 ]' ||
  { echo "tray_idle_bench: the program registered no StatusNotifierItem" >&2; exit 1; }
# The start-up's own work (splash, panel laying the icon out) is over.
sleep 10

# voluntary and nonvoluntary switches summed over the program's threads
switches() {
  awk '/^voluntary_ctxt_switches/ {v += $2} /^nonvoluntary_ctxt_switches/ {n += $2} END {print v, n}' \
    /proc/"$pid"/task/*/status
}
read -r v0 n0 <<<"$(switches)"
if perf stat -e context-switches -p "$pid" -o "$tmp/perf.txt" -- sleep "$seconds" 2>/dev/null; then
  perf_switches=$(awk '/context-switches/ {gsub(",", "", $1); print $1}' "$tmp/perf.txt")
else
  sleep "$seconds"
  perf_switches="(perf not allowed here)"
fi
read -r v1 n1 <<<"$(switches)"
echo "idle ${seconds} s, icon on xfce4-panel over D-Bus, $(ls /proc/"$pid"/task | wc -l) threads:"
echo "  voluntary context switches: $((v1 - v0)), nonvoluntary: $((n1 - n0))"
echo "  perf context-switches: $perf_switches"
