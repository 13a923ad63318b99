#!/usr/bin/env bash
# A logout as xinit and startx make it: SIGHUP to the program and SIGTERM to the
# X server in the same instant, right after typing. The store is written before
# any window is taken down, so the typed text is on disk every time, with 10
# and with 200 stored notes.
. "$(dirname "$0")/e2e-lib.sh"
e2e_begin
: "${LOGOUT_RUNS:=20}"

# A store of N notes, one line each, cascaded.
seed_notes() {
  local notes=() i
  for ((i = 1; i <= $1; i++)); do notes+=("$((20 + i % 40 * 12)) $((20 + i % 30 * 12)) 130 90|stored $i"); done
  e2e_seed_store "${notes[@]}"
}

fresh_desktop() {
  desktop_stop
  desktop_start --logs "$E2E_ART/logs" || exit $?
  trap 'e2e_cleanup' EXIT
  trap 'e2e_cleanup; exit 130' INT
  trap 'e2e_cleanup; exit 143' TERM
  trap 'e2e_cleanup; exit 129' HUP
}

lost=0
for notes in 10 200; do
  for ((run = 1; run <= LOGOUT_RUNS; run++)); do
    [ "$run" -eq 1 ] && [ "$notes" -eq 10 ] || fresh_desktop
    seed_notes "$notes"
    e2e_start_program
    e2e_wait_started
    e2e_wait_windows Pinlet "$notes" 20 || e2e_fail "$notes notes, run $run: the stored notes were not all shown"
    e2e_click_icon 1
    e2e_wait_windows Pinlet $((notes + 1)) 5 || e2e_abort "$notes notes, run $run: a left click made no note"
    xdotool type --delay 20 "logout $run"
    sleep 0.1
    kill -HUP "$PROGRAM_PID"
    kill -TERM "$DESKTOP_XVFB_PID"
    e2e_wait_exit 20 || e2e_abort "$notes notes, run $run: the program did not end"
    if tr -d '\r' <"$STORE" | grep -qx "0=logout $run" && [ "$(ini_get "$STORE" boot file)" = $((notes + 1)) ]; then
      :
    else
      lost=$((lost + 1))
      cp "$STORE" "$E2E_ART/vimo-$notes-$run.ini" 2>/dev/null
      e2e_fail "$notes notes, run $run: the typed note is not on disk (status $PROGRAM_STATUS)"
    fi
  done
  e2e_log "$notes notes: $LOGOUT_RUNS runs, $lost lost so far"
done
e2e_equal "typed notes lost at a logout" 0 "$lost"
e2e_finish
