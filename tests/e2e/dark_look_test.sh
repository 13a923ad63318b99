#!/usr/bin/env bash
# Desktops with a dark theme: qt6ct's "darker" colour scheme and the dark
# Adwaita style (Debian's qt6ct and adwaita-qt6), beside the light default.
# The splash, the note and About keep their own colours with black text on
# them; the tray menu and the message box follow the user's theme, readable.
# Everything is checked on the pixels of each window's own screenshot.
. "$(dirname "$0")/e2e-lib.sh"
command -v qt6ct >/dev/null || { echo "dark_look: no qt6ct (scripts/install-deps.sh test)" >&2; exit 77; }
e2e_begin

# The mean lightness of the whole picture, 0 to 100.
lightness() { e2e_magick "$1" -colorspace Gray -format '%[fx:round(mean*100)]' info: 2>/dev/null; }
# The pixels that stand well apart from the picture's mean: its letters.
letters() {
  local mean
  mean=$(lightness "$1")
  e2e_magick "$1" -colorspace Gray -fx "abs(u*100-$mean) > 45 ? 1 : 0" \
    -format '%[fx:round(mean*w*h)]' info: 2>/dev/null
}
gone() { ! xwininfo -id "$1" 2>/dev/null | grep -q "Map State: IsViewable"; }
DARK='r<0.3 && g<0.3 && b<0.3 ? 1 : 0'
# The product name and the version, dark, inside their boxes on the white
# panel (panel at 8,8; the labels at 104,16 and 144,48 in it).
check_labels() {
  local dark
  dark=$(e2e_pixels "$1" 130x26+112+24 "$DARK")
  e2e_check "$2: the product name is dark ($dark pixels)" test "${dark:-0}" -gt 40
  dark=$(e2e_pixels "$1" 56x12+152+56 "$DARK")
  e2e_check "$2: the version is dark ($dark pixels)" test "${dark:-0}" -gt 15
  e2e_equal "$2: the panel is white" 0 "$(e2e_pixels "$1" 200x60+20+100 'r<0.98 || g<0.98 || b<0.98 ? 1 : 0')"
}
# follows_theme NAME: the picture in SHOT is as dark or as light as the theme
# of the case, with readable letters on it.
follows_theme() {
  local l n
  l=$(lightness "$SHOT")
  n=$(letters "$SHOT")
  if [ "$THEME" = dark ]; then
    e2e_check "$1 follows the dark theme (lightness $l)" test "${l:-100}" -lt 40
  else
    e2e_check "$1 follows the light theme (lightness $l)" test "${l:-0}" -gt 60
  fi
  e2e_check "$1: its letters stand out ($n pixels)" test "${n:-0}" -gt 60
}

# qt6ct reads its settings from the (private) config folder.
mkdir -p "$XDG_CONFIG_HOME/qt6ct"
cat >"$XDG_CONFIG_HOME/qt6ct/qt6ct.conf" <<'CONF'
[Appearance]
color_scheme_path=/usr/share/qt6ct/colors/darker.conf
custom_palette=true
style=Fusion
CONF

# name | environment of the program | theme of menus and message boxes
CASES=(
  "light default||light"
  "qt6ct darker|QT_QPA_PLATFORMTHEME=qt6ct|dark"
  "Adwaita-Dark|QT_STYLE_OVERRIDE=Adwaita-Dark|dark"
)
for entry in "${CASES[@]}"; do
  IFS="|" read -r CASE env THEME <<<"$entry"
  TAG=$(echo "$CASE" | tr -c 'A-Za-z0-9\n' '-')
  e2e_log "---- $CASE"
  [ -n "$env" ] && export "${env?}"
  # A folder where the store should be: the program says so in a message box.
  rm -rf "$STORE_DIR"
  mkdir -p "$STORE"

  e2e_start_program
  splash=
  deadline=$(( $(e2e_now_ms) + 10000 ))
  while [ -z "$splash" ] && [ "$(e2e_now_ms)" -lt $deadline ] && e2e_running; do
    splash=$(e2e_windows "Vimo Pinlet" | head -n 1)
    sleep 0.02
  done
  if [ -n "$splash" ] && e2e_window_shot "$splash" "$TAG-splash"; then
    e2e_equal "$CASE: the splash's border is teal" 0 "$(e2e_pixels "$SHOT" 298x4+0+0 'abs(r)>0.02 || abs(g-0.5)>0.02 || abs(b-0.5)>0.02 ? 1 : 0')"
    check_labels "$SHOT" "$CASE: splash"
  else
    e2e_fail "$CASE: no splash window caught"
  fi
  e2e_wait_icon 10 || e2e_abort "$CASE: the icon did not appear in the tray"
  # The box has the splash's title: it is looked for once the splash has gone.
  [ -z "$splash" ] || desktop_wait_for 5 gone "$splash" || e2e_fail "$CASE: the splash stayed"

  if e2e_wait_windows "Vimo Pinlet" 1 10 && sleep 0.3 &&
     e2e_window_shot "$(e2e_windows "Vimo Pinlet")" "$TAG-message-box"; then
    follows_theme "$CASE: the message box"
    e2e_press_in "$(e2e_windows "Vimo Pinlet")" Return
    e2e_check "$CASE: Enter closes the message box" e2e_wait_windows "Vimo Pinlet" 0 3
  else
    e2e_fail "$CASE: no message box about the unusable store"
  fi

  e2e_click_icon 1
  e2e_wait_windows Pinlet 1 3 || e2e_abort "$CASE: a left click on the icon made no note"
  note=$(e2e_windows Pinlet)
  xdotool type --delay 30 "Milk, eggs"
  sleep 0.3
  e2e_window_shot "$note" "$TAG-note"
  dark=$(e2e_pixels "$SHOT" 110x64+4+20 "$DARK")
  e2e_check "$CASE: dark letters on the note ($dark pixels)" test "${dark:-0}" -gt 30
  e2e_equal "$CASE: light pixels on the yellow" 0 "$(e2e_pixels "$SHOT" 110x64+4+20 'b>0.6 && r>0.3 ? 1 : 0')"

  e2e_click_icon 3
  if e2e_wait_menus 1 3 && sleep 0.3 && e2e_window_shot "$(e2e_menus | head -n 1)" "$TAG-tray-menu"; then
    follows_theme "$CASE: the tray menu"
    xdotool key Escape
    e2e_wait_menus 0 3 || e2e_fail "$CASE: Escape did not close the tray menu"
  else
    e2e_fail "$CASE: the tray menu did not open"
  fi

  e2e_menu Down Down Down Down Return
  if e2e_wait_windows About 1 3 && sleep 0.3 && e2e_window_shot "$(e2e_windows About)" "$TAG-about"; then
    check_labels "$SHOT" "$CASE: About"
    e2e_equal "$CASE: About's own white around the panel" 0 \
      "$(e2e_pixels "$SHOT" 296x6+0+0 'r<0.98 || g<0.98 || b<0.98 ? 1 : 0')"
    e2e_shot "$TAG-desktop"
    e2e_press_in "$(e2e_windows About)" Return
    e2e_wait_windows About 0 3 || e2e_fail "$CASE: Enter did not close About"
  else
    e2e_fail "$CASE: \"About\" opened no dialog"
  fi

  e2e_menu Up Return
  # The notes went beside the unusable store: a last box says where.
  if e2e_wait_windows "Vimo Pinlet" 1 5; then
    e2e_press_in "$(e2e_windows "Vimo Pinlet")" Return
  else
    e2e_fail "$CASE: no message box saying where the notes went"
  fi
  e2e_wait_exit 10 || e2e_abort "$CASE: the program did not end after \"Exit\""
  e2e_equal "$CASE: exit status" 0 "$PROGRAM_STATUS"
  [ -n "$env" ] && unset "${env%%=*}"
done
e2e_finish
