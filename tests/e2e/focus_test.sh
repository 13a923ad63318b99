#!/usr/bin/env bash
# Where the keyboard goes. While the modal About dialog is open, a click on a
# note (disabled by the dialog) leaves the keyboard in the dialog: the space
# bar still closes it. When the dialog closes, or a note's "Exit" hides the
# active note, the newest note on the screen takes the keyboard.
# The run uses a dark Qt style (Debian's adwaita-qt6, as a dark desktop
# would): the screenshots show the notes and the dialog in their own colours,
# and their pixels are checked.
export QT_STYLE_OVERRIDE=Adwaita-Dark
. "$(dirname "$0")/e2e-lib.sh"
e2e_begin

# Black letters on the yellow client area (below the title bar), no light ones.
check_note_colours() {
  local shot dark light
  e2e_window_shot "$1" "$2"
  shot=$SHOT
  dark=$(e2e_pixels "$shot" 110x64+4+20 'r<0.3 && g<0.3 && b<0.3 ? 1 : 0')
  light=$(e2e_pixels "$shot" 110x64+4+20 'b>0.6 && r>0.3 ? 1 : 0')
  e2e_check "$2: dark letters ($dark pixels)" test "${dark:-0}" -gt 15
  e2e_equal "$2: light pixels on the yellow" 0 "$light"
}
type_into() { xdotool type --delay 30 "$1"; sleep 0.2; }
new_note() {
  local before
  before=$(e2e_windows Pinlet)
  e2e_click_icon 1
  e2e_wait_windows Pinlet "$1" 3 || e2e_abort "a left click on the icon made no note"
  NOTE=$(e2e_new_ids "$before" "$(e2e_windows Pinlet)")
}
# A click in a note's text, brought in front first (the cascade overlaps the notes).
click_on() {
  local x y w h
  xdotool windowraise "$1"
  sleep 0.2
  read -r x y w h <<<"$(e2e_geometry "$1")"
  # No --sync: it waits for a move, and a second click lands where the first did.
  xdotool mousemove $((x + w / 2)) $((y + h / 2 + 8)) sleep 0.15 click "${2:-1}"
  sleep 0.3
}

e2e_start_program
e2e_wait_started
new_note 1; first=$NOTE; type_into "one"
new_note 2; second=$NOTE; type_into "two"
new_note 3; third=$NOTE; type_into "three"
check_note_colours "$third" note-dark-style

# ---- About is modal: a click on a note leaves the keyboard in the dialog
e2e_menu Down Down Down Down Return
e2e_wait_windows About 1 3 || e2e_abort "\"About\" opened no dialog"
about=$(e2e_windows About)
e2e_check "the dialog has the keyboard focus" desktop_wait_for 2 e2e_focus_is "$about"
e2e_window_shot "$about" about-dark-style
shot=$SHOT
# Inside the product name's box (panel 8 + label 104,16) and the version's.
dark=$(e2e_pixels "$shot" 130x26+112+24 'r<0.3 && g<0.3 && b<0.3 ? 1 : 0')
e2e_check "the product name is drawn dark on white ($dark pixels)" test "${dark:-0}" -gt 40
dark=$(e2e_pixels "$shot" 56x12+152+56 'r<0.3 && g<0.3 && b<0.3 ? 1 : 0')
e2e_check "the version is drawn dark on white ($dark pixels)" test "${dark:-0}" -gt 15
click_on "$first"
e2e_shot clicked-a-note-under-about
e2e_check "a click on a note leaves the keyboard in the dialog" desktop_wait_for 2 e2e_focus_is "$about"
xdotool key space
e2e_check "the space bar still closes the dialog" e2e_wait_windows About 0 3

# ---- the dialog closed: the newest note on the screen takes the keyboard
e2e_check "after About the newest note has the keyboard focus" desktop_wait_for 2 e2e_focus_is "$third"
type_into "+"
e2e_shot after-about

# ---- a note's Exit: the keyboard goes to the newest note still on the screen
click_on "$second"
e2e_check "a click activates the second note" desktop_wait_for 2 e2e_focus_is "$second"
click_on "$second" 3
e2e_wait_menus 1 3 || e2e_abort "a right click on the note opened no menu"
xdotool key Down Return
e2e_check "\"Exit\" hides the note" e2e_wait_windows Pinlet 2 3
e2e_check "after a note's Exit the newest note has the keyboard focus" \
  desktop_wait_for 2 e2e_focus_is "$third"
type_into "#"
e2e_shot after-note-exit

e2e_exit_by_menu
cp "$STORE" "$E2E_ART/vimo-after-exit.ini" 2>/dev/null
e2e_equal "two live notes stored" 2 "$(ini_get "$STORE" boot file)"
e2e_equal "the click under the dialog typed nothing into the first note" "one" \
  "$(ini_note "$STORE" 1 | cut -d'|' -f2-)"
e2e_equal "what was typed after About and after Exit went to the newest note" "three+#" \
  "$(ini_note "$STORE" 2 | cut -d'|' -f2-)"
e2e_finish
