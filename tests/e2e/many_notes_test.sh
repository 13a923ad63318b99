#!/usr/bin/env bash
# Ten thousand stored notes with no window manager: every one is mapped after
# the start, "Exit" ends the program with status 0, takes the icon away and
# leaves no note window, and the store keeps every note. The times are logged,
# not judged (bench/desktop_bench.sh measures them). Long: not in `make test`.
. "$(dirname "$0")/e2e-lib.sh"
e2e_begin --no-wm

count=10000
note_place() { echo "$((20 + ($1 * 37) % 850)) $((20 + ($1 * 23) % 600)) 122 92"; }
mkdir -p "$STORE_DIR"
{
  echo "[boot]"
  echo "file=$count"
  for ((i = 1; i <= count; i++)); do
    read -r left top width height <<<"$(note_place "$i")"
    printf '[%d]\nline=2\n0=note %d\n1=its second line\nheight=%d\nwidth=%d\ntop=%d\nleft=%d\n' \
      "$i" "$i" "$height" "$width" "$top" "$left"
  done
  printf '[Screen]\nVisible=1\nOnStart=1\nOnTop=1\nShowAllWhenAdd=1\n'
} >"$STORE"

# xdotool takes seconds to look through ten thousand windows: the bench's counter.
counter=$E2E_TMP/x11_windows
c++ -O2 -std=c++20 "$VIMO_SOURCE_DIR/bench/x11_windows.cpp" -lxcb -o "$counter" ||
  { echo "$E2E_NAME: cannot build the window counter (libxcb1-dev)" >&2; exit 77; }

e2e_start_program
e2e_wait_icon 60 || e2e_abort "the icon did not appear in the tray"
if waited=$("$counter" wait vimo-pinlet "$count" 600 Pinlet); then
  e2e_log "all $count notes mapped $(( $(e2e_now_ms) - PROGRAM_START_MS )) ms after the start"
else
  e2e_fail "not every note was mapped: $waited"
fi
e2e_equal "notes mapped" "$count" "$("$counter" count vimo-pinlet Pinlet)"
e2e_shot all-mapped

E2E_MENU_WAIT=60 e2e_menu Up Return
asked=$(e2e_now_ms)
if e2e_wait_exit 300; then
  e2e_log "ended $((PROGRAM_END_MS - asked)) ms after \"Exit\""
  e2e_equal "exit status after \"Exit\"" 0 "$PROGRAM_STATUS"
else
  e2e_fail "the program did not end after \"Exit\""
fi
e2e_check "the icon left the tray" desktop_wait_for 30 e2e_no_icon
e2e_check "no note window is left" "$counter" gone vimo-pinlet 60 Pinlet
e2e_shot after-exit

e2e_equal "stored note count" "$count" "$(ini_get "$STORE" boot file)"
for i in 1 5000 "$count"; do
  e2e_equal "stored note $i" "$(note_place "$i")|note $i|its second line" "$(ini_note "$STORE" "$i")"
done
e2e_finish
