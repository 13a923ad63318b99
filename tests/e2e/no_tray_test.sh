#!/usr/bin/env bash
# No tray host at all: after its wait the program shows the error box, ends
# with a non-zero status once it is closed, and leaves the store as it was.
. "$(dirname "$0")/e2e-lib.sh"
e2e_begin --no-tray

e2e_seed_store "100 100 122 92|keep me"
before=$(md5sum <"$STORE")
stamp=$(stat -c '%i %.9Y' "$STORE")
e2e_start_program

# The wait for a tray host is 30 seconds; the error box comes after it.
if e2e_wait_windows "Vimo Pinlet" 1 45; then
  e2e_log "error box after $(( $(e2e_now_ms) - PROGRAM_START_MS )) ms"
  box=$(e2e_windows "Vimo Pinlet")
  e2e_log "error box: $(e2e_geometry "$box")"
  e2e_equal "no note was shown" 0 "$(e2e_window_count Pinlet)"
  e2e_shot error-box
  e2e_press_in "$box" Return
else
  e2e_fail "no error box titled \"Vimo Pinlet\" within 45 s"
fi
if e2e_wait_exit 10; then
  e2e_check "non-zero exit status ($PROGRAM_STATUS)" test "$PROGRAM_STATUS" -ne 0
else
  e2e_fail "the program did not end after the error box"
fi
e2e_equal "the store is untouched" "$before" "$(md5sum <"$STORE")"
e2e_equal "the store was not rewritten" "$stamp" "$(stat -c '%i %.9Y' "$STORE")"
e2e_check "nothing else was written next to the store" test "$(ls -A "$STORE_DIR")" = vimo.ini
e2e_finish
