#!/usr/bin/env bash
# SIGTERM (what a session's end or `kill` sends) saves like "Exit": the same
# actions ended either way leave the same store. SIGTERM during the splash,
# before the stored notes are loaded, must not lose them.
. "$(dirname "$0")/e2e-lib.sh"
e2e_begin

seeded=("200 150 160 120|seeded note|second line" "420 300 140 100|another")

# run_and_end HOW: from the seeded store, one new note with typed text, then
# "exit" (the tray menu) or "term" (SIGTERM). Leaves the store in $E2E_ART/vimo-HOW.ini.
run_and_end() {
  local how=$1
  e2e_seed_store "${seeded[@]}"
  e2e_start_program
  e2e_wait_started
  e2e_wait_windows Pinlet 2 5 || e2e_fail "$how: the two stored notes were not shown"
  e2e_click_icon 1
  e2e_wait_windows Pinlet 3 3 || e2e_abort "$how: a left click made no note"
  xdotool type --delay 30 "typed"
  sleep 0.2
  e2e_shot "before-$how"
  if [ "$how" = exit ]; then
    e2e_menu Up Return
  else
    kill -TERM "$PROGRAM_PID"
  fi
  if e2e_wait_exit 10; then
    e2e_equal "$how: exit status" 0 "$PROGRAM_STATUS"
  else
    e2e_abort "$how: the program did not end"
  fi
  e2e_check "$how: the icon left the tray" desktop_wait_for 3 e2e_no_icon
  cp "$STORE" "$E2E_ART/vimo-$how.ini"
}

run_and_end exit
run_and_end term
e2e_equal "SIGTERM: stored note count" 3 "$(ini_get "$STORE" boot file)"
e2e_equal "SIGTERM: stored note 1" "${seeded[0]}" "$(ini_note "$STORE" 1)"
e2e_equal "SIGTERM: stored note 2" "${seeded[1]}" "$(ini_note "$STORE" 2)"
e2e_equal "SIGTERM: the new note" "31 31 122 92|typed" "$(ini_note "$STORE" 3)"
e2e_check "SIGTERM writes the same store as \"Exit\"" cmp "$E2E_ART/vimo-exit.ini" "$E2E_ART/vimo-term.ini"

# ---- SIGTERM while the splash is up
e2e_seed_store "${seeded[@]}"
cp "$STORE" "$E2E_ART/vimo-seeded.ini"
e2e_start_program
seen=
deadline=$(( $(e2e_now_ms) + 10000 ))
while [ "$(e2e_now_ms)" -lt $deadline ] && e2e_running; do
  if [ "$(e2e_window_count "Vimo Pinlet")" -gt 0 ]; then seen=$(e2e_now_ms); break; fi
done
[ -n "$seen" ] || e2e_abort "no splash window to end the program under"
notes_before=$(e2e_window_count Pinlet)
kill -TERM "$PROGRAM_PID"
e2e_log "SIGTERM sent $(( $(e2e_now_ms) - seen )) ms after the splash appeared"
e2e_equal "no stored note was shown before the signal" 0 "$notes_before"
if e2e_wait_exit 10; then
  e2e_equal "SIGTERM during the splash: exit status" 0 "$PROGRAM_STATUS"
else
  e2e_abort "SIGTERM during the splash did not end the program"
fi
cp "$STORE" "$E2E_ART/vimo-term-in-splash.ini"
e2e_equal "after SIGTERM in the splash: note count" 2 "$(ini_get "$STORE" boot file)"
e2e_equal "after SIGTERM in the splash: note 1" "${seeded[0]}" "$(ini_note "$STORE" 1)"
e2e_equal "after SIGTERM in the splash: note 2" "${seeded[1]}" "$(ini_note "$STORE" 2)"
e2e_equal "after SIGTERM in the splash: options" "Visible=1 OnStart=1 OnTop=1 ShowAllWhenAdd=1" "$(ini_options "$STORE")"

# And the next run shows them.
e2e_start_program
e2e_wait_icon 10 || e2e_abort "the icon did not appear on the run after"
e2e_check "the kept notes appear on the next run" e2e_wait_windows Pinlet 2 5
e2e_equal "at their stored places" "$(printf '200 150 160 120\n420 300 140 100')" "$(e2e_note_geometries)"
e2e_shot kept-notes
kill -TERM "$PROGRAM_PID"
e2e_wait_exit 10 || e2e_fail "the last run did not end on SIGTERM"
e2e_finish
