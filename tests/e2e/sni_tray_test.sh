#!/usr/bin/env bash
# On a StatusNotifierItem tray (xfce4-panel's status tray over D-Bus) the
# program exports its own tray menu: the host shows it natively, a choice runs
# the item's command as the program's own popup does, the check marks follow
# the options, and no D-Bus request waits for a menu or a dialog. The host may
# restart, or come after the program, and gets the icon with its menu; an
# icon that Qt docked into an XEmbed tray docks into the panel the same way,
# and an XEmbed tray that takes over from the panel gets an icon too.
if [ -z "${VIMO_SNI_BUS:-}" ]; then
  command -v dbus-run-session >/dev/null || { echo "sni_tray: no dbus-run-session (dbus-daemon)" >&2; exit 77; }
  VIMO_SNI_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi
. "$(dirname "$0")/e2e-lib.sh"
command -v perl >/dev/null || { echo "$E2E_NAME: no perl" >&2; exit 77; }
e2e_begin --sni-tray
export NO_AT_BRIDGE=1

# ---- the item and its menu over D-Bus

# The bus name of the one item registered with the watcher.
sni_service() {
  dbus-send --session --print-reply --dest=org.kde.StatusNotifierWatcher /StatusNotifierWatcher \
    org.freedesktop.DBus.Properties.Get string:org.kde.StatusNotifierWatcher \
    string:RegisteredStatusNotifierItems 2>/dev/null |
    grep -o '"[^"]*/StatusNotifierItem"' | tr -d '"' | sed 's|/StatusNotifierItem$||' | head -n 1
}
sni_registered() { SNI=$(sni_service); [ -n "$SNI" ]; }
sni_wait_item() { desktop_wait_for "$1" sni_registered && SNI=$(sni_service); }

sni_property() {
  dbus-send --session --print-reply --dest="$SNI" /StatusNotifierItem \
    org.freedesktop.DBus.Properties.Get string:org.kde.StatusNotifierItem "string:$1" 2>/dev/null |
    sed -n '2,$p'
}

# A method of the item or of its menu; fails when no reply comes within 2 s.
sni_call() { gdbus call --session --timeout 2 --dest "$SNI" "$@"; }

# The exported menu, one line per item in depth-first order:
# "depth|label|kind", kind "submenu", "separator", "check=1" (a check mark), "disabled", or empty for a plain item (an
# option that is off shows no check mark, as in the program's own popup).
cat >"$E2E_TMP/layout.pl" <<'PERL'
while (/<\((\d+), \{([^}]*)\}/g) {
  my ($id, $props, $pre) = ($1, $2, substr($_, 0, $-[0]));
  my $depth = ($pre =~ tr/[//) - ($pre =~ tr/]//);
  my %p;
  while ($props =~ /'([\w-]+)': <([^>]*)>/g) { $p{$1} = $2; }
  my $label = $p{'label'} // ''; $label =~ s/^'|'$//g;
  my $kind = '';
  if (($p{'type'} // '') eq "'separator'") { $kind = 'separator'; }
  elsif (($p{'children-display'} // '') eq "'submenu'") { $kind = 'submenu'; }
  elsif (defined $p{'toggle-type'}) { $kind = 'check=' . ($p{'toggle-state'} // 0); }
  # An option that is off has no check mark at all, as in the program's popup.
  elsif (($p{'enabled'} // '') eq 'false') { $kind = 'disabled'; }
  print "$depth|$label|$kind\n" if $id != 0;
  $ids{$label} = $id;
}
PERL
sni_layout_raw() {
  sni_call --object-path /MenuBar --method com.canonical.dbusmenu.GetLayout -- 0 -1 '[]'
}
sni_layout() { sni_layout_raw | perl -n "$E2E_TMP/layout.pl"; }
# The id of the exported item with this label.
sni_id() {
  local label=$1
  sni_layout_raw | LABEL=$label perl -ne 'while (/<\((\d+), \{([^}]*)\}/g) { my ($i, $p) = ($1, $2); print "$i\n" if $p =~ /'"'"'label'"'"': <'"'"'\Q$ENV{LABEL}\E'"'"'>/ }' | head -n 1
}
# A click on the exported item, as a host sends it.
sni_click() {
  local id
  id=$(sni_id "$1")
  [ -n "$id" ] || { e2e_fail "no exported item \"$1\""; return 1; }
  sni_call --object-path /MenuBar --method com.canonical.dbusmenu.Event -- "$id" clicked '<0>' 0 >/dev/null
}
sni_check() { sni_layout | awk -F'|' -v l="$1" '$2 == l {print $3}'; }

menu_with() {  # the expected layout with the three check marks given
  printf '%s\n' "1|New|" "1|Show All|" "1|Close All|" "1|About|" "1|Options|submenu" \
    "2|Always on top|$1" "2|Show on StartUp|$2" "2|Show all when add|$3" "2|Delete All Pinlet|" \
    "1||separator" "1|Exit|"
}

# ---- the icon on the panel

# The height of the panel's bar across the top of the screen, where its status tray sits.
panel_bar_height() {
  xwininfo -root -tree 2>/dev/null |
    awk -v w="$SCREEN_W" '/"xfce4-panel": \(/ && $0 ~ (" " w "x[0-9]+\\+0\\+0 +\\+0\\+0$") {
      split($(NF - 1), g, /[x+]/); print g[2]; exit }'
}

# The icon's centre on the screen, ICON_X / ICON_Y: the yellow of the note in
# the right half of the bar, where the status tray sits (the task list, on the
# left, may show a note's icon too).
sni_find_icon() {
  local box w h x y bar half=$((SCREEN_W / 2))
  bar=$(panel_bar_height)
  [ -n "$bar" ] || return 1
  import -window root "$E2E_TMP/find.png" 2>/dev/null || return 1
  box=$(e2e_magick "$E2E_TMP/find.png" -crop "${half}x${bar}+${half}+0" +repage -fuzz 15% -fill black \
    +opaque yellow -format '%@' info:- 2>/dev/null)
  [[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 1
  w=${BASH_REMATCH[1]} h=${BASH_REMATCH[2]} x=${BASH_REMATCH[3]} y=${BASH_REMATCH[4]}
  [ "$w" -ge 6 ] && [ "$w" -le 40 ] && [ "$h" -ge 6 ] && [ "$h" -le 40 ] || return 1
  ICON_X=$((half + x + w / 2)) ICON_Y=$((y + h / 2))
}

# The icon found twice, a moment apart, at the same place: the panel has laid
# out its plugins (a click meant for the icon may land on the clock before).
sni_icon_settled() {
  sni_find_icon || return 1
  local x=$ICON_X y=$ICON_Y
  sleep 0.4
  sni_find_icon && [ "$ICON_X" = "$x" ] && [ "$ICON_Y" = "$y" ]
}

# The panel's menu windows that are mapped (GTK's popup menus are override-redirect;
# the status tray runs in the panel's plugin process, "wrapper-2.0").
panel_menus() { e2e_popups '"(xfce4-panel|wrapper-2.0)"'; }
panel_menu_count() { panel_menus | grep -c .; }
panel_menus_are() { [ "$(panel_menu_count)" -eq "$1" ]; }
wait_panel_menus() {
  local deadline=$(( $(e2e_now_ms) + 3000 ))
  until panel_menus_are "$1"; do
    [ "$(e2e_now_ms)" -lt $deadline ] || return 1
    sleep 0.05
  done
}

# open_panel_menu: right click on the icon; the host's menu opens.
open_panel_menu() {
  # From elsewhere: a move to where the pointer is already never ends with --sync.
  xdotool mousemove 10 400
  xdotool mousemove --sync "$ICON_X" "$ICON_Y" click 3
  wait_panel_menus 1 || { e2e_fail "a right click opened no menu of the panel"; return 1; }
  sleep 0.3
}

# ---- the run

start_and_find() {
  e2e_start_program
  sni_wait_item 10 || e2e_abort "the program registered no StatusNotifierItem"
  e2e_wait_splash_gone 5 || e2e_abort "the splash window did not go away"
  desktop_wait_for 5 sni_icon_settled || e2e_abort "the icon is not on the panel"
  e2e_log "item $SNI, icon at $ICON_X,$ICON_Y"
}

start_and_find
e2e_check "the item's menu is exported" grep -q 'object path "/MenuBar"' <(sni_property Menu)
e2e_check "the tip is the item's tooltip" grep -q '"Vimo Pinlet"' <(sni_property ToolTip)
e2e_equal "the exported menu, its check marks as the options are" "$(menu_with check=1 check=1 check=1)" "$(sni_layout)"

# A right click opens the program's menu in the panel; "New" picked by keys.
open_panel_menu && {
  e2e_shot "panel-menu"
  cp "$E2E_ART/$(printf '%02d' "$E2E_SHOT")-panel-menu.png" "$E2E_ART/panel-menu.png"
  xdotool key --delay 80 Down Return
}
e2e_check "\"New\" picked by keys made a note" e2e_wait_windows Pinlet 1 3
e2e_check "the menu closed" wait_panel_menus 0

# "Always on top" picked by the pointer in the Options submenu: the check mark goes.
open_panel_menu && {
  # The panel's menu: its items, from the top, are one line each.
  main_menu=$(panel_menus)
  read -r mx my mw mh <<<"$(e2e_geometry "$main_menu")"
  item_h=$(( (mh - 9) / 6 ))  # six items and a thin separator
  xdotool mousemove --sync $((mx + mw / 2)) $((my + item_h * 4 + item_h / 2 + 2))
  sleep 0.6
  wait_panel_menus 2 || e2e_fail "the Options submenu did not open"
  e2e_shot "options-submenu"
  cp "$E2E_ART/$(printf '%02d' "$E2E_SHOT")-options-submenu.png" "$E2E_ART/panel-menu-options.png"
  read -r sx sy sw sh <<<"$(e2e_geometry "$(panel_menus | grep -vx "$main_menu" | head -n 1)")"
  xdotool mousemove --sync $((sx + sw / 2)) $((sy + sh / 8)) sleep 0.3 click 1
}
e2e_check "the menu closed" wait_panel_menus 0
always_on_top_off() { [ -z "$(sni_check "Always on top")" ]; }
e2e_check "\"Always on top\" lost its check mark" desktop_wait_for 3 always_on_top_off
e2e_equal "the exported menu after \"Always on top\"" "$(menu_with "" check=1 check=1)" "$(sni_layout)"
e2e_check "the note is no longer on top" desktop_wait_for 3 e2e_all_notes_state _NET_WM_STATE_ABOVE no

# Through the menu's own interface, as any host sends it.
sni_click New || e2e_fail "Event on \"New\" got no reply"
e2e_check "Event on \"New\" made a note" e2e_wait_windows Pinlet 2 3
sni_click "Show on StartUp" || e2e_fail "Event on \"Show on StartUp\" got no reply"
start_up_off() { [ -z "$(sni_check "Show on StartUp")" ]; }
e2e_check "Event on \"Show on StartUp\" took its check mark" desktop_wait_for 3 start_up_off
# About is modal: the Event's reply comes before the dialog, which stays open.
before=$(e2e_now_ms)
sni_click About || e2e_fail "Event on \"About\" waited for the dialog"
e2e_log "Event on About answered in $(( $(e2e_now_ms) - before )) ms"
e2e_check "About opened" e2e_wait_windows "About" 1 3
e2e_shot "about"
about=$(e2e_windows About)
# Nor does any request wait for the open dialog: Activate has its reply and
# makes a note; ContextMenu has its reply and opens the program's popup over
# the dialog, and while both are open the menu's layout and SecondaryActivate
# are answered too.
sni_call --object-path /StatusNotifierItem --method org.kde.StatusNotifierItem.Activate -- 10 10 >/dev/null ||
  e2e_fail "Activate waited for About"
e2e_check "Activate while About is open made a note" e2e_wait_windows Pinlet 3 3
sni_call --object-path /StatusNotifierItem --method org.kde.StatusNotifierItem.ContextMenu -- 300 300 >/dev/null ||
  e2e_fail "ContextMenu waited for About"
e2e_check "ContextMenu while About is open opened the program's popup" e2e_wait_menus 1 10
e2e_shot "popup-over-about"
e2e_equal "GetLayout while About and the popup are open" "$(menu_with "" "" check=1)" "$(sni_layout)"
sni_call --object-path /StatusNotifierItem --method org.kde.StatusNotifierItem.SecondaryActivate -- 10 10 >/dev/null ||
  e2e_fail "SecondaryActivate waited for the popup"
xdotool key Escape
e2e_check "the popup over About closed" e2e_wait_menus 0 10
e2e_equal "About stays open" 1 "$(e2e_window_count About)"
# The note made meanwhile may have the keyboard: the pointer presses "OK".
read -r ax ay _ <<<"$(e2e_geometry "$about")"
xdotool mousemove --sync $((ax + 112 + 37)) $((ay + 176 + 12)) click 1
e2e_check "About closed" e2e_wait_windows "About" 0 3
# A host that asks for the menu itself (ContextMenu) gets its reply at once;
# the program's own popup opens after it.
sni_call --object-path /StatusNotifierItem --method org.kde.StatusNotifierItem.ContextMenu -- 300 300 >/dev/null ||
  e2e_fail "ContextMenu waited for the menu"
e2e_check "ContextMenu opened the program's popup" e2e_wait_menus 1 10
xdotool key Escape
e2e_check "the popup closed" e2e_wait_menus 0 10
# Activate is a left press: a note; SecondaryActivate a middle press: nothing.
sni_call --object-path /StatusNotifierItem --method org.kde.StatusNotifierItem.Activate -- 10 10 >/dev/null ||
  e2e_fail "Activate got no reply"
e2e_check "Activate made a note" e2e_wait_windows Pinlet 4 3
sni_call --object-path /StatusNotifierItem --method org.kde.StatusNotifierItem.SecondaryActivate -- 10 10 >/dev/null ||
  e2e_fail "SecondaryActivate got no reply"
sleep 0.5
e2e_equal "SecondaryActivate made no note" 4 "$(e2e_window_count Pinlet)"
# A left click on the icon reaches the program as Activate.
xdotool mousemove 10 400
xdotool mousemove --sync "$ICON_X" "$ICON_Y" click 1
e2e_check "a left click on the icon made a note" e2e_wait_windows Pinlet 5 3
xdotool mousemove 10 400

# ---- the panel restarts: the icon comes back, with its menu
desktop_sni_stop || e2e_fail "the panel did not go away"
desktop_sni_start || e2e_abort "the panel did not come back"
e2e_check "the item registered again" sni_wait_item 10
e2e_check "its icon is on the panel again" desktop_wait_for 5 sni_icon_settled
e2e_equal "the exported menu after the panel's restart" "$(menu_with "" "" check=1)" "$(sni_layout)"
open_panel_menu && {
  e2e_shot "panel-menu-after-restart"
  # Up from no selection is the last item: "Exit".
  xdotool key --delay 80 Up Return
}
if e2e_wait_exit 10; then
  e2e_equal "Exit: exit status" 0 "$PROGRAM_STATUS"
else
  e2e_abort "Exit did not end the program"
fi
e2e_equal "stored note count" 5 "$(ini_get "$STORE" boot file)"
e2e_equal "stored options" "Visible=1 OnStart=0 OnTop=0 ShowAllWhenAdd=1" "$(ini_options "$STORE")"

# ---- from the panel to an XEmbed tray: Qt keeps D-Bus for the process, so the
# program docks an icon of its own into trayer, which takes the clicks as the
# program's icon does; it leaves again when the panel is back
rm -f "$STORE"
start_and_find
desktop_sni_stop || e2e_fail "the panel did not go away"
desktop_tray_start || e2e_abort "trayer did not start"
if e2e_wait_icon 10; then
  e2e_shot "icon-docked-in-trayer"
  e2e_equal "one icon docked in trayer" 1 "$(e2e_icon_count)"
  e2e_click_icon 1
  e2e_check "a left click on the icon in trayer made a note" e2e_wait_windows Pinlet 1 3
  e2e_click_icon 3
  e2e_check "a right click on it opened the program's own popup" e2e_wait_menus 1 10
  e2e_shot "own-popup-in-trayer"
  xdotool key Escape
  e2e_check "the popup closed" e2e_wait_menus 0 10
  e2e_click_icon 2
  e2e_equal "a middle click on it made no note" 1 "$(e2e_window_count Pinlet)"
else
  e2e_fail "no icon docked into trayer after the panel gave way to it"
fi
desktop_tray_stop
desktop_sni_start || e2e_abort "the panel did not come back"
e2e_check "the item registered with the panel again" sni_wait_item 10
# One icon on the panel again (two side by side are no icon's size): the one
# docked into trayer went with it.
e2e_check "its one icon is on the panel again" desktop_wait_for 5 sni_icon_settled
open_panel_menu && xdotool key --delay 80 Up Return
if e2e_wait_exit 10; then
  e2e_equal "Exit after the trip through trayer: exit status" 0 "$PROGRAM_STATUS"
else
  e2e_abort "Exit after the trip through trayer did not end the program"
fi
e2e_equal "the note made through trayer was stored" 1 "$(ini_get "$STORE" boot file)"

# ---- a host that comes after the program: the icon goes to it over D-Bus, with its menu
rm -f "$STORE"
desktop_sni_stop || e2e_fail "the panel did not go away"
e2e_start_program
sleep 1.5
desktop_sni_start || e2e_abort "the panel did not start"
e2e_check "the waiting program registered its item with the late panel" sni_wait_item 10
e2e_check "its menu is exported" grep -q 'object path "/MenuBar"' <(sni_property Menu)
e2e_equal "the exported menu" "$(menu_with check=1 check=1 check=1)" "$(sni_layout)"
desktop_wait_for 5 sni_icon_settled || e2e_fail "the icon is not on the late panel"
open_panel_menu && {
  e2e_shot "late-panel-menu"
  xdotool key Escape
}
e2e_check "the menu closed" wait_panel_menus 0
sni_click Exit || e2e_fail "Event on \"Exit\" got no reply"
if e2e_wait_exit 10; then
  e2e_equal "Exit through the exported menu: exit status" 0 "$PROGRAM_STATUS"
else
  e2e_abort "Exit through the exported menu did not end the program"
fi
e2e_equal "the options stored at that exit" "Visible=1 OnStart=1 OnTop=1 ShowAllWhenAdd=1" "$(ini_options "$STORE")"

# ---- from an XEmbed tray to the panel: the icon docks into the panel's tray
# the XEmbed way, and the right press opens the program's own popup there
rm -f "$STORE"
desktop_sni_stop || e2e_fail "the panel did not go away"
desktop_tray_start || e2e_abort "trayer did not start"
e2e_start_program
e2e_wait_started
e2e_equal "no StatusNotifierItem while the tray is trayer" "" "$(sni_service)"
desktop_tray_stop
desktop_sni_start || e2e_abort "the panel did not start"
desktop_wait_for 10 sni_icon_settled || e2e_fail "the icon did not come to the panel"
e2e_equal "still no StatusNotifierItem: the icon is docked" "" "$(sni_service)"
xdotool mousemove 10 400
xdotool mousemove --sync "$ICON_X" "$ICON_Y" click 3
e2e_check "a right click opened the program's own popup" e2e_wait_menus 1 10
e2e_shot "own-popup-in-panel"
xdotool key --delay 80 Up Return
if e2e_wait_exit 10; then
  e2e_equal "Exit from the own popup: exit status" 0 "$PROGRAM_STATUS"
else
  e2e_abort "Exit from the own popup did not end the program"
fi
e2e_equal "stored at that exit" "0" "$(ini_get "$STORE" boot file)"
e2e_finish
