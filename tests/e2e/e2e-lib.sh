# Steps shared by the end-to-end tests; sourced, never run.
#
# Each test gets a desktop of its own (Xvfb on a free display, openbox, trayer),
# a private config folder (so its own store) and an artifacts folder for its
# screenshots and logs. The program is started and ended by its process id.
#
# Environment, set by CTest:
#   VIMO_PINLET          the program to drive
#   VIMO_SOURCE_DIR      the source tree (for the desktop harness)
#   VIMO_E2E_ARTIFACTS   where each test keeps <test name>/NN-step.png and logs

set -u
E2E_NAME=$(basename "$0" .sh)
E2E_NAME=${E2E_NAME%_test}
: "${VIMO_SOURCE_DIR:=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
: "${VIMO_E2E_ARTIFACTS:=${TMPDIR:-/tmp}/vimo-e2e-artifacts}"
# shellcheck source=../support/desktop-session.sh
. "$VIMO_SOURCE_DIR/tests/support/desktop-session.sh"

PROGRAM_PID=
PROGRAM_STATUS=
E2E_SHOT=0
E2E_FAILURES=0

e2e_now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
e2e_log() { echo "[$E2E_NAME $(date +%T.%3N)] $*" >&2; }

# Records a failed check, with a screenshot, and goes on.
e2e_fail() {
  e2e_log "FAIL: $*"
  E2E_FAILURES=$((E2E_FAILURES + 1))
  [ -n "${DISPLAY:-}" ] && e2e_shot "failure" 2>/dev/null
  return 0
}
# e2e_check "what" command...: passes when the command succeeds.
e2e_check() {
  local what=$1
  shift
  if "$@"; then e2e_log "ok: $what"; else e2e_fail "$what"; fi
}
# e2e_equal "what" expected actual
e2e_equal() {
  if [ "$2" = "$3" ]; then
    e2e_log "ok: $1 ($3)"
  else
    e2e_fail "$1: expected '$2', got '$3'"
  fi
}
# Ends the test at once (a step the rest depends on did not happen).
e2e_abort() {
  e2e_fail "$*"
  exit 1
}

# e2e_begin [desktop options]: temp folders, environment, the desktop.
e2e_begin() {
  if [ ! -x "${VIMO_PINLET:-}" ]; then
    echo "$E2E_NAME: VIMO_PINLET does not name the built program" >&2
    exit 1
  fi
  command -v import >/dev/null || { echo "$E2E_NAME: no 'import' (imagemagick)" >&2; exit 77; }
  E2E_ART=$VIMO_E2E_ARTIFACTS/$E2E_NAME
  rm -rf "$E2E_ART"
  mkdir -p "$E2E_ART"
  e2e_sanitizer_options
  E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/vimo-e2e.XXXXXX")
  export HOME=$E2E_TMP/home XDG_CONFIG_HOME=$E2E_TMP/config
  export XDG_RUNTIME_DIR=$E2E_TMP/runtime
  mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  STORE_DIR=$XDG_CONFIG_HOME/vimo-pinlet
  STORE=$STORE_DIR/vimo.ini
  unset WAYLAND_DISPLAY QT_QPA_PLATFORM SESSION_MANAGER
  desktop_start --logs "$E2E_ART/logs" "$@" || exit $?
  # The program must save before the desktop goes, so ours replace the harness's traps.
  trap 'e2e_cleanup' EXIT
  trap 'e2e_cleanup; exit 130' INT
  trap 'e2e_cleanup; exit 143' TERM
  trap 'e2e_cleanup; exit 129' HUP
  SCREEN_W=$(xwininfo -root | awk '/^  Width:/ {print $2}')
  SCREEN_H=$(xwininfo -root | awk '/^  Height:/ {print $2}')
}

# Ends the program if the test left it running.
e2e_end_left_running() {
  if e2e_running; then
    e2e_log "ending the program ($PROGRAM_PID) left running"
    kill -TERM "$PROGRAM_PID" 2>/dev/null
    e2e_wait_exit 5 || { kill -KILL "$PROGRAM_PID" 2>/dev/null; wait "$PROGRAM_PID" 2>/dev/null; }
  fi
}

e2e_cleanup() {
  e2e_end_left_running
  desktop_stop
  [ -n "${E2E_TMP:-}" ] && rm -rf "$E2E_TMP"
  E2E_TMP=
}

# The test's result: 0 when every check passed and, in the sanitizer build,
# no program it started reported a fault.
e2e_finish() {
  e2e_end_left_running
  e2e_sanitizer_check
  if [ "$E2E_FAILURES" -gt 0 ]; then
    e2e_log "$E2E_FAILURES check(s) failed; screenshots and logs in $E2E_ART"
    exit 1
  fi
  e2e_log "all checks passed; screenshots in $E2E_ART"
  exit 0
}

# ---- the sanitizer build
#
# There CTest names LeakSanitizer's suppressions in VIMO_LSAN_SUPPRESSIONS. Every
# program the test starts (the program, a second copy of it, the tests' own
# tray) then writes what its sanitizers find, a leak at exit, a memory error or
# undefined behaviour, into $E2E_ART/sanitizer.<pid>, and e2e_finish fails on
# any such report, also of a run whose status the test does not look at.

E2E_SANITIZER_EXIT=23  # a leak's status, as in the leak checks

e2e_sanitizer_options() {
  [ -n "${VIMO_LSAN_SUPPRESSIONS:-}" ] || return 0
  local log=$E2E_ART/sanitizer
  # Full stacks (no fast unwinding through Qt's frames), so that a suppression meets every frame.
  export ASAN_OPTIONS="detect_leaks=1:exitcode=$E2E_SANITIZER_EXIT:fast_unwind_on_malloc=0:malloc_context_size=40:log_path=$log"
  export LSAN_OPTIONS="suppressions=$VIMO_LSAN_SUPPRESSIONS:print_suppressions=1"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:log_path=$log"
}

# The reports in one log: leaks, memory errors, undefined behaviour (a log
# that only lists the suppressions used holds none).
e2e_sanitizer_reports() {
  grep -E 'ERROR: (LeakSanitizer|AddressSanitizer)|runtime error:|SUMMARY: ' "$1"
}

e2e_sanitizer_check() {
  [ -n "${VIMO_LSAN_SUPPRESSIONS:-}" ] || return 0
  local file found
  for file in "$E2E_ART"/sanitizer.*; do
    [ -f "$file" ] || continue
    found=$(e2e_sanitizer_reports "$file")
    if [ -n "$found" ]; then
      e2e_fail "the sanitizers reported in $(basename "$file"): $(tail -n 1 <<<"$found")"
      sed 's/^/    /' "$file" >&2
    fi
  done
}

# ---- the program

e2e_start_program() {
  local program=${1:-$VIMO_PINLET}
  PROGRAM_STATUS=
  PROGRAM_START_MS=$(e2e_now_ms)
  "$program" >>"$E2E_ART/program.log" 2>&1 &
  PROGRAM_PID=$!
  e2e_log "started $(basename "$program") as $PROGRAM_PID"
}

# Our child is running (an ended child stays a zombie until it is waited for).
e2e_running() {
  [ -n "$PROGRAM_PID" ] || return 1
  local state
  state=$(ps -o stat= -p "$PROGRAM_PID" 2>/dev/null) || return 1
  [ -n "$state" ] && [ "${state:0:1}" != Z ]
}

# e2e_wait_exit SECONDS: true when the program ended in time; PROGRAM_STATUS holds its status.
e2e_wait_exit() {
  local deadline=$(( $(e2e_now_ms) + $1 * 1000 ))
  while e2e_running; do
    [ "$(e2e_now_ms)" -lt $deadline ] || return 1
    sleep 0.02
  done
  PROGRAM_END_MS=$(e2e_now_ms)
  wait "$PROGRAM_PID" 2>/dev/null
  PROGRAM_STATUS=$?
  PROGRAM_PID=
  return 0
}

# e2e_near "what" EXPECTED ACTUAL [TOLERANCE]: two lists of numbers ("x y w h"),
# each pair within TOLERANCE (default 2) pixels.
e2e_near() {
  if awk -v a="$2" -v b="$3" -v t="${4:-2}" 'BEGIN {
        n = split(a, x, " "); m = split(b, y, " ")
        if (n != m || n == 0) exit 1
        for (i = 1; i <= n; i++) { d = x[i] - y[i]; if (d > t || d < -t) exit 1 }
      }'; then
    e2e_log "ok: $1 ($3)"
  else
    e2e_fail "$1: expected about '$2' (±${4:-2}), got '$3'"
  fi
}

# e2e_drag X Y DX DY: press the left button at X,Y, move by DX,DY in steps, release.
e2e_drag() {
  local x=$1 y=$2 dx=$3 dy=$4 i
  xdotool mousemove --sync "$x" "$y"
  sleep 0.1
  xdotool mousedown 1
  sleep 0.15
  for i in 1 2 3 4 5 6 7 8 9 10; do
    xdotool mousemove --sync $((x + dx * i / 10)) $((y + dy * i / 10))
    sleep 0.03
  done
  sleep 0.15
  xdotool mouseup 1
  sleep 0.4
}

# ---- screenshots

# e2e_shot NAME: the whole screen as NN-NAME.png.
e2e_shot() {
  E2E_SHOT=$((E2E_SHOT + 1))
  local file
  file=$E2E_ART/$(printf '%02d' "$E2E_SHOT")-$1.png
  import -window root "$file" 2>>"$E2E_ART/import.log" || e2e_log "screenshot $file failed"
}

# e2e_window_shot ID NAME: the window alone, as NN-NAME.png, its path in SHOT.
e2e_window_shot() {
  E2E_SHOT=$((E2E_SHOT + 1))
  SHOT=$E2E_ART/$(printf '%02d' "$E2E_SHOT")-$2.png
  import -window "$1" "$SHOT" 2>>"$E2E_ART/import.log"
}

# ImageMagick's own command: `magick` from version 7 on, where `convert` is
# only a stand-in that prints more than the -format asked for; `convert` before.
e2e_magick() {
  if command -v magick >/dev/null; then magick "$@"; else convert "$@"; fi
}

# e2e_pixels PNG CROP FX: how many pixels of the crop (WxH+X+Y) FX holds for.
e2e_pixels() {
  e2e_magick "$1" -crop "$2" +repage -fx "$3" -format '%[fx:round(mean*w*h)]' info: 2>/dev/null
}

# ---- the tray icon

# The icons docked in trayer, "x y width height" each; trayer's own thin
# placeholder child (1 pixel wide) is left out.
e2e_tray_icons() {
  local panel
  panel=$(desktop_tray_window) || return 0
  xwininfo -tree -id "$panel" | awk '
    /^     0x[0-9a-f]+ / {
      for (i = 2; i < NF; i++) {
        if ($i ~ /^[0-9]+x[0-9]+\+/ && $(i + 1) ~ /^\+-?[0-9]+\+-?[0-9]+$/) {
          split($i, size, /[x+]/)
          split(substr($(i + 1), 2), pos, "+")
          if (size[1] >= 8 && size[2] >= 8) print pos[1], pos[2], size[1], size[2]
          break
        }
      }
    }'
}

e2e_icon_count() { e2e_tray_icons | wc -l; }

# e2e_wait_icon SECONDS: sets ICON_X, ICON_Y (the icon's centre) once it is docked.
e2e_wait_icon() {
  local deadline=$(( $(e2e_now_ms) + $1 * 1000 )) line
  while :; do
    line=$(e2e_tray_icons | head -n 1)
    if [ -n "$line" ]; then
      set -- $line
      ICON_X=$(($1 + $3 / 2))
      ICON_Y=$(($2 + $4 / 2))
      ICON_MS=$(e2e_now_ms)
      return 0
    fi
    [ "$(e2e_now_ms)" -lt $deadline ] || return 1
    sleep 0.02
  done
}

# e2e_click_icon BUTTON (1 left, 2 middle, 3 right). The pointer leaves the icon
# afterwards and a pause follows, so two clicks never make a double click.
e2e_click_icon() {
  xdotool mousemove --sync "$ICON_X" "$ICON_Y" click "$1"
  sleep 0.1
  xdotool mousemove --sync $((ICON_X - 300)) $((ICON_Y - 300))
  sleep 0.45
}

# ---- windows

# Mapped windows whose title is exactly NAME (a regular expression's characters are escaped).
e2e_windows() {
  local name
  name=$(printf '%s' "$1" | sed 's/[][\.*^$+?(){}|]/\\&/g')
  xdotool search --onlyvisible --name "^${name}\$" 2>/dev/null | sort -n
}
e2e_window_count() { e2e_windows "$1" | grep -c . ; }

# e2e_wait_windows NAME COUNT SECONDS: true once exactly COUNT windows named NAME are mapped.
e2e_wait_windows() {
  local deadline=$(( $(e2e_now_ms) + $3 * 1000 ))
  until [ "$(e2e_window_count "$1")" -eq "$2" ]; do
    [ "$(e2e_now_ms)" -lt $deadline ] || return 1
    sleep 0.03
  done
}

# "x y width height" of a window's own area, in screen coordinates.
e2e_geometry() {
  xwininfo -id "$1" 2>/dev/null | awk '
    /Absolute upper-left X:/ {x = $4} /Absolute upper-left Y:/ {y = $4}
    /^  Width:/ {w = $2} /^  Height:/ {h = $2}
    END {print x, y, w, h}'
}

# The frame the window manager put around the window: "left right top bottom".
e2e_frame_extents() {
  xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.* = //p' | tr -d ','
}

e2e_has_state() { xprop -id "$1" _NET_WM_STATE 2>/dev/null | grep -q "$2"; }

# Both title properties of a window, "WM_NAME|_NET_WM_NAME".
e2e_titles() {
  local a b
  a=$(xprop -id "$1" WM_NAME 2>/dev/null | sed -n 's/^WM_NAME([A-Z_0-9]*) = "\(.*\)"$/\1/p')
  b=$(xprop -id "$1" _NET_WM_NAME 2>/dev/null | sed -n 's/^_NET_WM_NAME([A-Z_0-9]*) = "\(.*\)"$/\1/p')
  echo "$a|$b"
}

# The window that has the keyboard focus, as a decimal id.
e2e_focus() { xdotool getwindowfocus 2>/dev/null; }

# e2e_popups CLASS: the mapped override-redirect top-level windows whose
# WM_CLASS matches the extended regular expression CLASS (popup menus are such).
e2e_popups() {
  local w info
  for w in $(xwininfo -root -children 2>/dev/null | awk '/^     0x/ {print $1}'); do
    info=$(xwininfo -id "$w" 2>/dev/null)
    grep -q "Map State: IsViewable" <<<"$info" || continue
    grep -q "Override Redirect State: yes" <<<"$info" || continue
    xprop -id "$w" WM_CLASS 2>/dev/null | grep -qE "$1" && echo "$w"
  done
}
# The program's mapped popup menus (Qt marks a tray menu's window as a normal
# one, so its type cannot tell).
e2e_menus() { e2e_popups '"vimo-pinlet"'; }
e2e_wait_menus() {
  local count=$1 deadline=$(( $(e2e_now_ms) + $2 * 1000 ))
  until [ "$(e2e_menus | grep -c .)" -eq "$count" ]; do
    [ "$(e2e_now_ms)" -lt $deadline ] || return 1
    sleep 0.03
  done
}

# e2e_menu KEY...: opens the tray menu with a right click and presses the keys.
# E2E_MENU_WAIT: seconds the menu may take to open (default 10: a loaded machine can take seconds).
e2e_menu() {
  e2e_click_icon 3
  if ! e2e_wait_menus 1 "${E2E_MENU_WAIT:-10}"; then
    e2e_fail "the tray menu did not open"
    return 1
  fi
  local key
  for key in "$@"; do
    xdotool key --delay 60 "$key"
    sleep 0.06
  done
  sleep 0.25
}

# ---- the store

# ini_get FILE SECTION KEY: the value (first occurrence), nothing when missing.
ini_get() {
  [ -f "$1" ] || return 0
  awk -v s="$2" -v k="$3" '
    { sub(/\r$/, "") }
    /^\[.*\]$/ { inside = (substr($0, 2, length($0) - 2) == s); next }
    inside && index($0, "=") {
      key = substr($0, 1, index($0, "=") - 1)
      if (key == k) { print substr($0, index($0, "=") + 1); exit }
    }' "$1"
}

# A note's stored state, "left top width height|line 0|line 1|...".
ini_note() {
  local file=$1 section=$2 lines i out
  lines=$(ini_get "$file" "$section" line)
  out="$(ini_get "$file" "$section" left) $(ini_get "$file" "$section" top) $(ini_get "$file" "$section" width) $(ini_get "$file" "$section" height)"
  for ((i = 0; i < ${lines:-0}; i++)); do out+="|$(ini_get "$file" "$section" "$i")"; done
  echo "$out"
}

ini_options() {
  local f=$1
  echo "Visible=$(ini_get "$f" Screen Visible) OnStart=$(ini_get "$f" Screen OnStart) OnTop=$(ini_get "$f" Screen OnTop) ShowAllWhenAdd=$(ini_get "$f" Screen ShowAllWhenAdd)"
}

# e2e_seed_store: writes a store with the notes given as "left top width height|line|line..."
e2e_seed_store() {
  mkdir -p "$STORE_DIR"
  local n=0 note fields i left top width height
  {
    echo "[boot]"
    echo "file=$#"
    for note in "$@"; do
      n=$((n + 1))
      IFS="|" read -r -a fields <<<"$note"
      read -r left top width height <<<"${fields[0]}"
      echo "[$n]"
      echo "line=$((${#fields[@]} - 1))"
      for ((i = 1; i < ${#fields[@]}; i++)); do echo "$((i - 1))=${fields[$i]}"; done
      echo "height=$height"
      echo "width=$width"
      echo "top=$top"
      echo "left=$left"
    done
    echo "[Screen]"
    echo "Visible=1"
    echo "OnStart=1"
    echo "OnTop=1"
    echo "ShowAllWhenAdd=1"
  } >"$STORE"
}

e2e_no_icon() { [ "$(e2e_icon_count)" -eq 0 ]; }

# e2e_wait_splash_gone SECONDS: the start-up splash has come and gone. It is
# mapped a moment after the icon docks, a longer one in a slow build (the
# sanitizers'), so no splash on the screen says nothing until it has been
# seen. If it is not seen within E2E_SPLASH_WAIT seconds (default 5), only its
# absence is waited for (a look that came too late to see it).
e2e_wait_splash_gone() {
  local deadline=$(( $(e2e_now_ms) + ${E2E_SPLASH_WAIT:-5} * 1000 ))
  until [ "$(e2e_window_count "Vimo Pinlet")" -gt 0 ]; do
    [ "$(e2e_now_ms)" -lt $deadline ] || break
    sleep 0.02
  done
  e2e_wait_windows "Vimo Pinlet" 0 "$1"
}

# e2e_wait_started: the icon is docked and the splash has gone.
e2e_wait_started() {
  e2e_wait_icon 10 || e2e_abort "the icon did not appear in the tray"
  e2e_wait_splash_gone 5 || e2e_abort "the splash window did not go away"
}

# The ids in the second list that are not in the first.
e2e_new_ids() { comm -13 <(echo "$1" | sort) <(echo "$2" | sort) | grep .; }

# The geometries of the mapped notes, one a line, sorted.
e2e_note_geometries() {
  local w
  for w in $(e2e_windows Pinlet); do e2e_geometry "$w"; done | sort
}

# e2e_all_notes_state STATE yes|no: every mapped note has (or lacks) the state.
e2e_all_notes_state() {
  local w ok=0
  for w in $(e2e_windows Pinlet); do
    if e2e_has_state "$w" "$1"; then [ "$2" = yes ] || ok=1; else [ "$2" = no ] || ok=1; fi
  done
  return $ok
}

e2e_focus_is() { [ "$(e2e_focus)" = "$1" ]; }

# e2e_press_in WINDOW KEY...: presses the keys with the keyboard in WINDOW (a
# dialog, the error box), waiting a moment for the window manager to give it
# the focus and asking for it after that.
# E2E_FOCUS_WAIT: seconds that moment may last (default 2).
e2e_press_in() {
  local window=$1
  shift
  desktop_wait_for "${E2E_FOCUS_WAIT:-2}" e2e_focus_is "$window" 2>/dev/null ||
    timeout 2 xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key "$@"
}

# e2e_exit_by_menu [LABEL]: "Exit" from the tray menu; the program must end,
# with status 0. LABEL starts the checks' messages.
e2e_exit_by_menu() {
  local label=${1:+$1: }
  e2e_menu Up Return
  e2e_wait_exit 10 || e2e_abort "${label}the program did not end after \"Exit\""
  e2e_equal "${label}exit status" 0 "$PROGRAM_STATUS"
}
