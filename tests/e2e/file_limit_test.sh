#!/usr/bin/env bash
# A save that runs into the file-size limit (what a full disk looks like to the
# program): the error box names the store, the program then ends normally, and
# the previous store is left exactly as it was, with nothing beside it.
. "$(dirname "$0")/e2e-lib.sh"
e2e_begin

e2e_seed_store "100 100 122 92|kept note"
before=$(md5sum <"$STORE")
limit=$(( $(stat -c %s "$STORE") + 64 ))

# Every process of the program may write at most $limit bytes to one file.
e2e_start_program_limited() {
  PROGRAM_STATUS=
  PROGRAM_START_MS=$(e2e_now_ms)
  prlimit --fsize="$limit" "$VIMO_PINLET" >>"$E2E_ART/program.log" 2>&1 &
  PROGRAM_PID=$!
  e2e_log "started vimo-pinlet as $PROGRAM_PID with a file-size limit of $limit bytes"
}
e2e_start_program_limited
e2e_wait_started
e2e_wait_windows Pinlet 1 5 || e2e_fail "the stored note was not shown"
for i in 1 2 3; do
  e2e_click_icon 1
  e2e_wait_windows Pinlet $((i + 1)) 3 || e2e_abort "a left click made no note"
  xdotool type --delay 10 "note $i with enough text"
done
kill -TERM "$PROGRAM_PID"

if e2e_wait_windows "Vimo Pinlet" 1 10; then
  box=$(e2e_windows "Vimo Pinlet")
  e2e_shot error-box
  e2e_press_in "$box" Return
else
  e2e_fail "no error box after the failed save"
fi
if e2e_wait_exit 10; then
  e2e_equal "the program ends normally after the failed save" 0 "$PROGRAM_STATUS"
else
  e2e_fail "the program did not end after the error box"
fi
e2e_equal "the previous store is intact" "$before" "$(md5sum <"$STORE")"
e2e_check "nothing else was left next to the store" test "$(ls -A "$STORE_DIR")" = vimo.ini
e2e_finish
