#!/usr/bin/env bash
# Nothing typed is lost: nothing is written while nothing changed; the store
# is written while the program runs, once the user pauses, so a SIGKILL a second and a half after typing finds the text on
# disk; when the X server goes away the notes in memory are saved and the exit
# status is non-zero; every signal whose default would end the program ends it
# with the normal save, and SIGPIPE does not end it; a signal while a thousand
# stored notes are being shown is taken without waiting for them all (the time
# it took is logged).
. "$(dirname "$0")/e2e-lib.sh"
e2e_begin

seeded=("200 150 160 120|seeded note")

# A new note from the icon, with TEXT typed into it.
new_note_with() {
  local before=$(e2e_window_count Pinlet)
  e2e_click_icon 1
  e2e_wait_windows Pinlet $((before + 1)) 3 || e2e_abort "a left click made no note"
  xdotool type --delay 20 "$1"
}

stored_text_has() { [ -f "$STORE" ] && tr -d '\r' <"$STORE" | grep -qx "[0-9]*=$1"; }

# ---- no change, no write: the file keeps its inode and its time
e2e_seed_store "${seeded[@]}" "420 300 140 100|another"
stamp() { stat -c '%i %.9Y' "$STORE"; }
before=$(stamp)
e2e_start_program
e2e_wait_started
e2e_wait_windows Pinlet 2 5 || e2e_fail "the stored notes were not shown"
sleep 3.5
e2e_equal "no change, no write (inode and time)" "$before" "$(stamp)"

# ---- a pause, then SIGKILL
new_note_with "typed before the kill"
sleep 0.5
e2e_check "no save before the user paused" eval '! stored_text_has "typed before the kill"'
sleep 1.0
kill -KILL "$PROGRAM_PID"
e2e_wait_exit 5 || e2e_abort "SIGKILL did not end the program"
e2e_check "after a pause and SIGKILL the text is on disk" stored_text_has "typed before the kill"
e2e_equal "after SIGKILL: the seeded note" "${seeded[0]}" "$(ini_note "$STORE" 1)"
e2e_equal "after SIGKILL: note count" 3 "$(ini_get "$STORE" boot file)"

# ---- the signals
e2e_seed_store "${seeded[@]}"
stored=1  # the seeded note, and each run's note after it
for signal in TERM INT HUP QUIT USR1 USR2 ALRM PWR XCPU VTALRM; do
  e2e_start_program
  e2e_wait_started
  # The new note is counted: the stored ones are all on the screen first.
  e2e_wait_windows Pinlet "$stored" 10 || e2e_fail "SIG$signal: the $stored stored notes were not all shown"
  new_note_with "by $signal"
  stored=$((stored + 1))
  kill -"$signal" "$PROGRAM_PID"
  if e2e_wait_exit 10; then
    e2e_equal "SIG$signal: exit status" 0 "$PROGRAM_STATUS"
  else
    e2e_abort "SIG$signal did not end the program"
  fi
  e2e_check "SIG$signal saved the typing at once" stored_text_has "by $signal"
done
e2e_equal "every run's note was kept" 11 "$(ini_get "$STORE" boot file)"

e2e_start_program
e2e_wait_started
kill -PIPE "$PROGRAM_PID"
sleep 0.3
e2e_check "SIGPIPE does not end the program" e2e_running
kill -TERM "$PROGRAM_PID"
e2e_wait_exit 10 || e2e_abort "the program did not end on SIGTERM after SIGPIPE"

# ---- a signal while a thousand stored notes are being shown
many=()
for ((i = 1; i <= 1000; i++)); do many+=("$((20 + i % 40 * 12)) $((20 + i % 30 * 12)) 130 90|stored $i"); done
e2e_seed_store "${many[@]}"
e2e_start_program
until [ "$(e2e_window_count Pinlet)" -gt 0 ] || ! e2e_running; do sleep 0.005; done
sent=$(e2e_now_ms)
kill -TERM "$PROGRAM_PID"
e2e_wait_exit 30 || e2e_abort "SIGTERM while the notes were shown did not end the program"
written=$(stat -c %.3Y "$STORE" | tr -d .)
e2e_log "1,000 notes being shown: SIGTERM to the store written $((written - sent)) ms, to the end $((PROGRAM_END_MS - sent)) ms"
e2e_equal "SIGTERM while the notes were shown: exit status" 0 "$PROGRAM_STATUS"
e2e_equal "SIGTERM while the notes were shown: every note kept" 1000 "$(ini_get "$STORE" boot file)"
e2e_equal "SIGTERM while the notes were shown: the last note" "${many[999]}" "$(ini_note "$STORE" 1000)"

# ---- the X server goes away
e2e_seed_store "${seeded[@]}"
e2e_start_program
e2e_wait_started
e2e_wait_windows Pinlet 1 10 || e2e_fail "the seeded note was not shown"
new_note_with "display gone"
sleep 0.3  # the keys reach the program; its own save is still a second away
e2e_shot before-display-gone
e2e_check "not saved yet when the display goes" eval '! stored_text_has "display gone"'
kill -TERM "$DESKTOP_XVFB_PID"
if e2e_wait_exit 10; then
  e2e_check "a lost display ends with a non-zero status ($PROGRAM_STATUS)" test "$PROGRAM_STATUS" -ne 0
else
  e2e_abort "the program did not end when the display went"
fi
e2e_check "the text display gone is on disk" stored_text_has "display gone"
e2e_equal "the seeded note is kept" "${seeded[0]}" "$(ini_note "$STORE" 1)"
grep -q "X11 connection broke" "$E2E_ART/program.log" || e2e_log "note: Qt did not report a broken connection"
e2e_finish
