#!/usr/bin/env bash
# One program per store, and the command line. A second start with the same
# store docks no second icon: it ends with status 0 and one line on stderr,
# and the running program shows its notes ("Show All"), though not while its
# About dialog is open. A program killed with SIGKILL blocks no later start.
# --new makes a note in the running program, or starts one with a new note.
# Another store is another program. --help, --version and a wrong option
# answer with their text and status.
. "$(dirname "$0")/e2e-lib.sh"
e2e_begin

# start_again [ARGS...]: a start in the foreground; OUT, ERR and STATUS hold its answer.
start_again() {
  local out=$E2E_ART/again.out err=$E2E_ART/again.err
  STATUS=0
  timeout 20 "$VIMO_PINLET" "$@" >"$out" 2>"$err" || STATUS=$?
  OUT=$(cat "$out")
  ERR=$(cat "$err")
  e2e_log "start $* -> status $STATUS, stderr: $ERR"
}
# hidden_store: two notes, the program's notes hidden at the start.
hidden_store() {
  e2e_seed_store "200 150 160 120|first" "420 300 140 100|second"
  sed -i 's/^OnStart=1$/OnStart=0/' "$STORE"
}

# ---- the command line, nothing running
start_again --help
e2e_equal "--help: status" 0 "$STATUS"
e2e_check "--help: usage on stdout" grep -q '^Usage: vimo-pinlet' <<<"$OUT"
e2e_check "--help: lists --new" grep -q -- '--new' <<<"$OUT"
e2e_equal "--help: nothing on stderr" "" "$ERR"
start_again --version
e2e_equal "--version: status" 0 "$STATUS"
e2e_equal "--version: text" "Vimo Pinlet $VIMO_VERSION" "$OUT"
e2e_equal "--version: nothing on stderr" "" "$ERR"
for bad in --bogus -x stray --new=1; do
  start_again "$bad"
  e2e_equal "$bad: status" 2 "$STATUS"
  e2e_equal "$bad: nothing on stdout" "" "$OUT"
  e2e_check "$bad: the error line names it" grep -qxF -- "$(head -n 1 <<<"$ERR" | grep -F -- "${bad%%=*}")" <<<"$ERR"
  e2e_equal "$bad: the usage follows the error line" "Usage: vimo-pinlet [--new]" "$(sed -n 2p <<<"$ERR")"
done
e2e_check "no answer of the command line docked an icon" e2e_no_icon

# ---- a second start shows the first one's notes
hidden_store
e2e_start_program
e2e_wait_started
first=$PROGRAM_PID
e2e_equal "the stored notes start hidden" 0 "$(e2e_window_count Pinlet)"
start_again
e2e_equal "second start: status" 0 "$STATUS"
e2e_equal "second start: one line on stderr" 1 "$(grep -c . <<<"$ERR")"
e2e_check "second start: the line says so" grep -q "already running" <<<"$ERR"
e2e_equal "second start: nothing on stdout" "" "$OUT"
e2e_check "the first program shows its notes" e2e_wait_windows Pinlet 2 5
e2e_equal "at their stored places" "$(printf '200 150 160 120\n420 300 140 100')" "$(e2e_note_geometries)"
e2e_equal "one icon in the tray" 1 "$(e2e_icon_count)"
e2e_check "the first program runs on" e2e_running
e2e_shot after-second-start

# ---- while About is open, the request waits for it to close
e2e_menu Down Down Down Return  # Close All
e2e_wait_windows Pinlet 0 3 || e2e_fail "Close All hid no notes"
e2e_menu Down Down Down Down Return
if e2e_wait_windows About 1 3; then
  start_again
  e2e_equal "second start under About: status" 0 "$STATUS"
  sleep 1
  e2e_equal "no note is shown while About is open" 0 "$(e2e_window_count Pinlet)"
  e2e_shot about-open
  e2e_press_in "$(e2e_windows About)" Return
  e2e_check "About closes" e2e_wait_windows About 0 3
  e2e_check "the notes come once About is closed" e2e_wait_windows Pinlet 2 5
else
  e2e_fail "\"About\" opened no dialog"
fi

# ---- --new, twice, in the running program
start_again --new
e2e_equal "--new: status" 0 "$STATUS"
e2e_check "--new: the line says a note was asked for" grep -q "new note" <<<"$ERR"
e2e_check "--new makes a note" e2e_wait_windows Pinlet 3 5
start_again --new
e2e_equal "second --new: status" 0 "$STATUS"
e2e_check "a second --new makes a second note" e2e_wait_windows Pinlet 4 5
e2e_equal "the new notes cascade as left clicks do" "31 31 122 92
41 41 122 92" "$(e2e_note_geometries | grep ' 122 92$')"
e2e_equal "still one icon" 1 "$(e2e_icon_count)"
e2e_shot two-new-notes

# ---- SIGKILL: the guard goes with its program
kill -KILL "$first"
e2e_wait_exit 5 || e2e_abort "SIGKILL did not end the program"
desktop_wait_for 5 e2e_no_icon || e2e_fail "the killed program's icon stayed"
e2e_start_program
e2e_check "after SIGKILL, the next start runs" e2e_wait_icon 10
e2e_wait_started
e2e_check "it runs on" e2e_running

# ---- another store is another program
other=$E2E_TMP/other-config
mkdir -p "$other"
XDG_CONFIG_HOME=$other "$VIMO_PINLET" >>"$E2E_ART/other.log" 2>&1 &
other_pid=$!
two_icons() { [ "$(e2e_icon_count)" -eq 2 ]; }
e2e_check "another store: a second icon" desktop_wait_for 10 two_icons
sleep 0.6
e2e_shot two-stores
kill -TERM "$other_pid"
wait "$other_pid"
e2e_equal "the other store's program ends as usual" 0 "$?"
kill -TERM "$PROGRAM_PID"
e2e_wait_exit 10 || e2e_fail "the program did not end on SIGTERM"
e2e_equal "exit status" 0 "$PROGRAM_STATUS"

# ---- --new with nothing running starts the program with a new note
rm -rf "$STORE_DIR"
e2e_start_program_args() {
  PROGRAM_STATUS=
  "$VIMO_PINLET" "$@" >>"$E2E_ART/program.log" 2>&1 &
  PROGRAM_PID=$!
}
e2e_start_program_args --new
e2e_wait_started
e2e_check "--new alone: the program started with a note" e2e_wait_windows Pinlet 1 5
e2e_equal "the note stands where a left click puts it" "31 31 122 92" "$(e2e_note_geometries)"
start_again
e2e_equal "a start after it hands over" 0 "$STATUS"
e2e_equal "and docks no icon" 1 "$(e2e_icon_count)"
e2e_shot new-alone
kill -TERM "$PROGRAM_PID"
e2e_wait_exit 10 || e2e_fail "the program did not end on SIGTERM"
e2e_equal "the new note was stored" "1" "$(ini_get "$STORE" boot file)"

e2e_finish
