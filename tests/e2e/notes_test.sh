#!/usr/bin/env bash
# Notes from the tray, as a user makes them: a left click makes a note on the
# cascade, above other windows, ready for typing; the tray menu's "Close All",
# "Show All" and "Always on top" act on every note; "Exit" stores the notes'
# text, places and sizes and the options, and the next run shows them again.
. "$(dirname "$0")/e2e-lib.sh"
e2e_begin

# Checks one new note: place and size, titles, stacking, decoration, focus.
check_note() {
  local id=$1 where=$2 label=$3
  e2e_equal "$label: place and outer size" "$where 122 92" "$(e2e_geometry "$id")"
  e2e_equal "$label: WM_NAME and _NET_WM_NAME" "Pinlet|Pinlet" "$(e2e_titles "$id")"
  e2e_check "$label: above other windows" e2e_has_state "$id" _NET_WM_STATE_ABOVE
  e2e_check "$label: no taskbar entry" e2e_has_state "$id" _NET_WM_STATE_SKIP_TASKBAR
  e2e_equal "$label: no frame added by the window manager" "0 0 0 0" "$(e2e_frame_extents "$id")"
  e2e_check "$label: has the keyboard focus" desktop_wait_for 2 e2e_focus_is "$id"
}

e2e_start_program
e2e_wait_started
e2e_shot started

# ---- the first note
e2e_click_icon 1
e2e_wait_windows Pinlet 1 3 || e2e_abort "a left click on the icon made no note"
first=$(e2e_windows Pinlet)
check_note "$first" "31 31" "first note"
xdotool type --delay 30 "first note"
e2e_shot first-note

# ---- the second note, 10 pixels further down the cascade
e2e_click_icon 1
e2e_wait_windows Pinlet 2 3 || e2e_abort "a second left click made no second note"
second=$(e2e_new_ids "$first" "$(e2e_windows Pinlet)")
check_note "$second" "41 41" "second note"
xdotool type --delay 30 "second note"
e2e_shot second-note

# ---- the tray menu: opened by the right button, closed by Escape, makes no note
e2e_click_icon 3
if e2e_wait_menus 1 3; then
  e2e_shot tray-menu
  menu=$(e2e_menus | head -n 1)
  e2e_log "tray menu window $menu: $(e2e_geometry "$menu")"
  xdotool key Escape
  e2e_check "Escape closes the tray menu" e2e_wait_menus 0 2
else
  e2e_fail "a right click on the icon opened no menu"
fi
e2e_equal "a right click makes no note" 2 "$(e2e_window_count Pinlet)"

# Items by keys: New, Show All, Close All, About, Options, (separator), Exit.
e2e_menu Down Down Down Return  # Close All
e2e_check "\"Close All\" unmaps every note" e2e_wait_windows Pinlet 0 3
e2e_shot closed-all
e2e_menu Down Down Return  # Show All
e2e_check "\"Show All\" maps the notes again" e2e_wait_windows Pinlet 2 3
e2e_equal "the notes keep their places" "$(printf '31 31 122 92\n41 41 122 92')" "$(e2e_note_geometries)"
e2e_shot shown-all

# The submenu, for the screenshot: its items and their check marks.
e2e_menu Down Down Down Down Down Right
e2e_check "\"Options\" opens a submenu" e2e_wait_menus 2 2
e2e_shot options-submenu
xdotool key Escape
sleep 0.1
xdotool key Escape
e2e_check "Escape twice closes both menus" e2e_wait_menus 0 2

e2e_menu Down Down Down Down Down Right Return  # Options > Always on top
sleep 0.3
e2e_check "\"Always on top\" off: no note is above" e2e_all_notes_state _NET_WM_STATE_ABOVE no
e2e_equal "still two notes after the switch" 2 "$(e2e_window_count Pinlet)"
e2e_shot not-on-top
e2e_menu Down Down Down Down Down Right Return
sleep 0.3
e2e_equal "still two notes after the second switch" 2 "$(e2e_window_count Pinlet)"
e2e_check "\"Always on top\" on again: every note is above" e2e_all_notes_state _NET_WM_STATE_ABOVE yes
e2e_equal "the switches keep places and sizes" "$(printf '31 31 122 92\n41 41 122 92')" "$(e2e_note_geometries)"
e2e_shot on-top-again

# ---- "Exit": the sixth item, after the separator
e2e_menu Down Down Down Down Down Down Return
if e2e_wait_exit 10; then
  e2e_equal "exit status after \"Exit\"" 0 "$PROGRAM_STATUS"
else
  e2e_abort "the program did not end after \"Exit\""
fi
e2e_check "the icon left the tray" desktop_wait_for 3 e2e_no_icon
e2e_shot after-exit

cp "$STORE" "$E2E_ART/vimo-after-exit.ini" 2>/dev/null
e2e_equal "stored note count" 2 "$(ini_get "$STORE" boot file)"
e2e_equal "oldest note first" "31 31 122 92|first note" "$(ini_note "$STORE" 1)"
e2e_equal "newest note second" "41 41 122 92|second note" "$(ini_note "$STORE" 2)"
e2e_equal "stored options" "Visible=1 OnStart=1 OnTop=1 ShowAllWhenAdd=1" "$(ini_options "$STORE")"

# ---- the next run shows the same notes at the same places with the same text
e2e_start_program
e2e_wait_icon 10 || e2e_abort "the icon did not appear on the second run"
e2e_check "the stored notes appear after the splash" e2e_wait_windows Pinlet 2 5
e2e_equal "restored places and sizes" "$(printf '31 31 122 92\n41 41 122 92')" "$(e2e_note_geometries)"
e2e_check "restored notes are above" e2e_all_notes_state _NET_WM_STATE_ABOVE yes
e2e_shot restored
e2e_exit_by_menu "second run"
cp "$STORE" "$E2E_ART/vimo-after-second-exit.ini" 2>/dev/null
e2e_check "the second run stores exactly what the first stored" \
  cmp "$E2E_ART/vimo-after-exit.ini" "$STORE"
e2e_finish
