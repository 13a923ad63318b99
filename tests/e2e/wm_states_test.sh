#!/usr/bin/env bash
# Notes and the window manager's own states. A note iconified through the
# window manager (it has no button for it, but a pager or a key can) is not
# shown: "Show All", and a tray press with "Show all when add" on, bring it
# back. In show-desktop mode a note made from the tray comes out, with the
# keyboard focus, and what is typed lands in it.
. "$(dirname "$0")/e2e-lib.sh"
e2e_begin
command -v wmctrl >/dev/null || { echo "wm_states: no wmctrl (scripts/install-deps.sh test)" >&2; exit 77; }

viewable() { xwininfo -id "$1" 2>/dev/null | grep -q "Map State: IsViewable"; }
not_viewable() { ! viewable "$1"; }
# Shown as the user sees it: mapped, and not iconified in the manager's eyes.
shown() { viewable "$1" && ! e2e_has_state "$1" _NET_WM_STATE_HIDDEN; }
iconified() { not_viewable "$1" && e2e_has_state "$1" _NET_WM_STATE_HIDDEN; }
iconify() {
  xdotool windowminimize "$1"
  desktop_wait_for 3 iconified "$1" || e2e_abort "$2: the window manager did not iconify the note"
}
showing_desktop() { xprop -root _NET_SHOWING_DESKTOP | grep -q '= 1'; }

e2e_start_program
e2e_wait_started
e2e_click_icon 1
e2e_wait_windows Pinlet 1 3 || e2e_abort "a left click on the icon made no note"
first=$(e2e_windows Pinlet)
xdotool type --delay 30 "one"

# ---- "Show All" brings an iconified note back
iconify "$first" "first"
e2e_shot iconified
e2e_menu Down Down Return  # Show All
e2e_check "\"Show All\" maps the iconified note again" desktop_wait_for 3 shown "$first"
e2e_check "and activates it" desktop_wait_for 2 e2e_focus_is "$first"
e2e_shot shown-all

# ---- a tray press with "Show all when add" on (the default) brings it back too
iconify "$first" "first, again"
e2e_click_icon 1
e2e_check "a tray press shows the iconified note first" desktop_wait_for 3 shown "$first"
e2e_check "and makes a second note" e2e_wait_windows Pinlet 2 3
second=$(e2e_new_ids "$first" "$(e2e_windows Pinlet)")
e2e_check "the new note has the keyboard focus" desktop_wait_for 2 e2e_focus_is "$second"
xdotool type --delay 30 "two"
e2e_shot pressed-with-show-all

# ---- with the option off, a tray press leaves an iconified note as it is
e2e_menu Down Down Down Down Down Right Down Down Return  # Options > Show all when add
iconify "$first" "first, with the option off"
e2e_click_icon 1
e2e_check "a third note" e2e_wait_windows Pinlet 2 3
sleep 0.3
e2e_check "the iconified note stays iconified with the option off" iconified "$first"
third=$(e2e_new_ids "$(printf '%s\n%s' "$first" "$second")" "$(e2e_windows Pinlet)")
e2e_check "the third note is shown" shown "$third"
xdotool type --delay 30 "three"
e2e_menu Down Down Return  # Show All
e2e_check "\"Show All\" still brings it back" desktop_wait_for 3 shown "$first"

# ---- show-desktop mode: a note made from the tray comes out and takes typing
wmctrl -k on
e2e_check "the window manager shows the desktop" desktop_wait_for 3 showing_desktop
e2e_check "the notes are out of sight" desktop_wait_for 3 not_viewable "$first"
e2e_shot showing-desktop
before=$(xdotool search --name '^Pinlet$' 2>/dev/null)
e2e_click_icon 1
fourth=
deadline=$(( $(e2e_now_ms) + 3000 ))
while [ -z "$fourth" ] && [ "$(e2e_now_ms)" -lt $deadline ]; do
  fourth=$(e2e_new_ids "$before" "$(xdotool search --name '^Pinlet$' 2>/dev/null)" | head -n 1)
  sleep 0.05
done
[ -n "$fourth" ] || e2e_abort "a tray press in show-desktop mode made no note window"
e2e_check "the new note is on the screen" desktop_wait_for 3 shown "$fourth"
e2e_check "the new note has the keyboard focus" desktop_wait_for 2 e2e_focus_is "$fourth"
e2e_check "the desktop is no longer shown" bash -c "! xprop -root _NET_SHOWING_DESKTOP | grep -q '= 1'"
xdotool type --delay 30 "four"
e2e_shot new-note-after-show-desktop

e2e_exit_by_menu
cp "$STORE" "$E2E_ART/vimo-after-exit.ini" 2>/dev/null
e2e_equal "four notes stored" 4 "$(ini_get "$STORE" boot file)"
e2e_equal "the first note's text" "one" "$(ini_note "$STORE" 1 | cut -d'|' -f2-)"
e2e_equal "the second note's text" "two" "$(ini_note "$STORE" 2 | cut -d'|' -f2-)"
e2e_equal "the third note's text" "three" "$(ini_note "$STORE" 3 | cut -d'|' -f2-)"
e2e_equal "what was typed in show-desktop mode" "four" "$(ini_note "$STORE" 4 | cut -d'|' -f2-)"
e2e_equal "the option switched off is stored" 0 "$(ini_get "$STORE" Screen ShowAllWhenAdd)"
e2e_finish
