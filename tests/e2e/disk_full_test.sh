#!/usr/bin/env bash
# The disk holding the store fills while the program runs (a 64 kB tmpfs as the
# store's folder, filled by another file). A save that fails shows its error
# box once and leaves the store as it was; room made afterwards lets the notes
# reach the disk without the user typing again, so a kill then loses nothing;
# and room made while the box of the end's save is up lets that end save them.
. "$(dirname "$0")/e2e-lib.sh"
e2e_begin

mkdir -p "$STORE_DIR"
mount -t tmpfs -o size=64k,mode=0700 tmpfs "$STORE_DIR" 2>/dev/null || {
  e2e_log "cannot mount a small tmpfs here (needs root)"
  exit 77
}
# The small file system goes before the test's folder is removed.
trap 'umount -l "$STORE_DIR" 2>/dev/null; e2e_cleanup' EXIT

# fill: takes all the room left on the store's file system.
fill() { dd if=/dev/zero of="$STORE_DIR/filler" bs=1k count=128 2>/dev/null || true; }
make_room() { rm -f "$STORE_DIR/filler"; }

# press_the_box SECONDS SHOT ROOM: waits for the error box, makes room on the
# disk when ROOM is "room", and presses the box; false when no box came.
press_the_box() {
  e2e_wait_windows "Vimo Pinlet" 1 "$1" || return 1
  local box
  box=$(e2e_windows "Vimo Pinlet" | head -n 1)
  e2e_shot "$2"
  [ "$3" = room ] && make_room
  e2e_press_in "$box" Return
  e2e_wait_windows "Vimo Pinlet" 0 5
}

# How the end comes: "kill" (SIGKILL, after a pause with room made and no
# typing), "exit" (the tray menu) or "term" (SIGTERM), with the disk still full
# at the end and room made while its box is up.
for how in kill exit term; do
  e2e_seed_store "200 150 160 120|seeded note"
  before=$(md5sum <"$STORE")
  e2e_start_program
  e2e_wait_started
  e2e_wait_windows Pinlet 1 5 || e2e_fail "$how: the stored note was not shown"
  fill
  e2e_click_icon 1
  e2e_wait_windows Pinlet 2 3 || e2e_abort "$how: a left click made no note"
  xdotool type --delay 20 "typed $how"
  # The save a second after the typing fails: one box, the store as it was.
  if [ "$how" = kill ]; then room=room; else room=full; fi
  press_the_box 6 "$how-box-while-running" "$room" || e2e_fail "$how: no error box for the failed save"
  e2e_equal "$how: the store after the failed save" "$before" "$(md5sum <"$STORE")"
  if [ "$how" = kill ]; then
    # Room was made as the box was pressed; the notes are tried again without a change.
    sleep 12
    e2e_equal "$how: no second box" 0 "$(e2e_window_count "Vimo Pinlet")"
    kill -KILL "$PROGRAM_PID"
    e2e_wait_exit 5 || e2e_abort "$how: the program did not die"
  else
    if [ "$how" = exit ]; then e2e_menu Up Return; else kill -TERM "$PROGRAM_PID"; fi
    press_the_box 10 "$how-box-at-the-end" room || e2e_fail "$how: no error box for the end's failed save"
    e2e_wait_exit 10 || e2e_abort "$how: the program did not end after the box"
    e2e_equal "$how: exit status" 0 "$PROGRAM_STATUS"
  fi
  e2e_equal "$how: the stored note" "200 150 160 120|seeded note" "$(ini_note "$STORE" 1)"
  e2e_equal "$how: the typed note" "typed $how" "$(ini_get "$STORE" 2 0)"
  e2e_check "$how: nothing left beside the store" test "$(ls -A "$STORE_DIR")" = vimo.ini
  rm -f "$STORE"
done
e2e_finish
