#!/usr/bin/env bash
# The splash is on the screen for half a second counted from when it is mapped.
# The X server's notices of the root's children (xev -root) are stamped as they
# arrive; the splash's frame is found by the reparenting of its window, whose
# id is caught while it is up. The time from the frame's map to its unmap must
# be at least 450 ms, and on a loaded machine not absurdly long. The last run
# has the window manager stopped for 400 ms as the program starts, as a busy
# machine delays the map: the half second must still count from the map.
. "$(dirname "$0")/e2e-lib.sh"
e2e_begin

wm_continue() { [ -n "${DESKTOP_WM_PID:-}" ] && kill -CONT "$DESKTOP_WM_PID" 2>/dev/null; }
trap 'wm_continue; e2e_cleanup' EXIT

RUNS=3
for run in $(seq "$RUNS"); do
  log=$E2E_ART/xev-run$run.log
  # xev's notices, one a line, each stamped with the time it was read.
  rm -f "$E2E_TMP/xev.fifo"
  mkfifo "$E2E_TMP/xev.fifo"
  (while IFS= read -r line; do printf '%s %s\n' "$EPOCHREALTIME" "$line"; done) \
    <"$E2E_TMP/xev.fifo" >"$log" &
  stamper=$!
  stdbuf -oL xev -root -event substructure >"$E2E_TMP/xev.fifo" 2>/dev/null &
  watcher=$!
  sleep 0.3  # xev selects its events before the program starts
  stalled=$([ "$run" -eq "$RUNS" ] && echo yes)
  [ -n "$stalled" ] && kill -STOP "$DESKTOP_WM_PID"
  e2e_start_program
  if [ -n "$stalled" ]; then
    sleep 0.4
    wm_continue
  fi
  splash=
  deadline=$(( $(e2e_now_ms) + 10000 ))
  while [ -z "$splash" ] && [ "$(e2e_now_ms)" -lt $deadline ] && e2e_running; do
    splash=$(e2e_windows "Vimo Pinlet" | head -n 1)
    sleep 0.01
  done
  e2e_wait_started
  e2e_menu Up Return
  e2e_wait_exit 10 || e2e_fail "run $run: the program did not end after \"Exit\""
  kill "$watcher" 2>/dev/null
  wait "$watcher" "$stamper" 2>/dev/null
  if [ -z "$splash" ]; then
    e2e_fail "run $run: no splash window seen"
    continue
  fi
  splash_hex=$(printf '0x%x' "$splash")
  # "map_ms unmap_ms" of the frame the window manager put the splash into.
  read -r mapped unmapped < <(awk -v client="$splash_hex," '
    / (MapNotify|UnmapNotify|ReparentNotify) event/ { kind = $2; stamp = $1; next }
    kind != "" {
      # The second line: "event 0x.., window 0x.., ..." (a reparenting adds "parent 0x..,").
      for (i = 1; i < NF; i++) if ($i == "window") win = $(i + 1)
      for (i = 1; i < NF; i++) if ($i == "parent") par = $(i + 1)
      if (kind == "ReparentNotify" && win == client && frame == "") frame = par
      else if (kind == "MapNotify" && frame != "" && win == frame && map == "") map = stamp
      else if (kind == "UnmapNotify" && frame != "" && win == frame && map != "" && unmap == "") unmap = stamp
      kind = ""; win = ""; par = ""
    }
    END { if (map != "" && unmap != "") printf "%.0f %.0f\n", map * 1000, unmap * 1000 }' "$log")
  if [ -z "${mapped:-}" ]; then
    e2e_fail "run $run: the splash's map and unmap are not in the X log ($log)"
    continue
  fi
  shown=$((unmapped - mapped))
  e2e_log "run $run${stalled:+ (window manager stalled)}: splash mapped $((mapped - PROGRAM_START_MS)) ms after the start, on screen for $shown ms"
  e2e_check "run $run: on screen at least 450 ms from its map ($shown ms)" test "$shown" -ge 450
  e2e_check "run $run: and not absurdly long ($shown ms)" test "$shown" -le 1500
  mapped= unmapped=
done
e2e_finish
