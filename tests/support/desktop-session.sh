#!/usr/bin/env bash
# A throw-away X desktop for the end-to-end tests: Xvfb on a free display
# number, openbox as the window manager and trayer as the notification area.
#
# Run a command inside a desktop that goes away with it:
#     tests/support/desktop-session.sh [options] -- command [args...]
#   The command sees DISPLAY and the DESKTOP_* variables below, and can call
#   nothing of this file; the exit status is the command's.
#
# Or source it and drive the desktop from a script:
#     . tests/support/desktop-session.sh
#     desktop_start [options] || exit $?   # ends everything when the script exits
#     desktop_tray_icons                   # the icons docked in trayer
#     desktop_tray_stop; desktop_tray_start
#     desktop_stop                         # optional: the EXIT trap does it too
#   desktop_start replaces the script's EXIT, INT, TERM and HUP traps.
#
# Options of both:
#   --no-tray     start without trayer (desktop_tray_start brings it later)
#   --sni-tray    instead of trayer, xfce4-panel: its status tray hosts icons as
#                 StatusNotifierItems over D-Bus (and XEmbed icons too). Needs a
#                 session bus of the caller's (run under dbus-run-session);
#                 desktop_sni_stop / desktop_sni_start end and bring it again
#   --no-wm       start without openbox
#   --size WxH    screen size, default 1024x768 (24-bit colour)
#   --logs DIR    keep the programs' output in DIR (default: a temporary folder,
#                 removed at the end)
#
# Exit status / return value of desktop_start:
#   77  a program is missing (Xvfb, openbox, trayer, xdotool, xwininfo, xprop, xev;
#       with --sni-tray also xfce4-panel, dbus-send, gdbus):
#       the caller should skip (ctest SKIP_RETURN_CODE 77)
#   1   the desktop did not come up (the reason is on stderr)
#
# Exported while the desktop runs:
#   DISPLAY, DESKTOP_DISPLAY   ":N", the display number Xvfb chose (never one in use)
#   DESKTOP_XVFB_PID, DESKTOP_WM_PID, DESKTOP_TRAY_PID  (empty when not running)
#   DESKTOP_SNI_PID, DESKTOP_XFCONF_PID   xfce4-panel and the settings daemon it
#                              has the bus start (--sni-tray)
#   DESKTOP_LOG_DIR            Xvfb.log, openbox.log, trayer.log
#
# Every program is ended by its own process id, never by name. A watchdog ends
# them as well if the script dies without running its traps (SIGKILL, say from
# a ctest timeout).

DESKTOP_TRAY_GEOMETRY=(--edge bottom --align right --widthtype pixel --width 200
                       --heighttype pixel --height 32 --SetDockType true --expand false)
DESKTOP_WAIT_SECONDS=${DESKTOP_WAIT_SECONDS:-10}

desktop_have_tools() {
  local tool missing=() tools=(Xvfb openbox trayer xdotool xwininfo xprop xev)
  [ "${1:-0}" = 1 ] && tools+=(xfce4-panel dbus-send gdbus)
  for tool in "${tools[@]}"; do
    command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "desktop-session: missing ${missing[*]} (scripts/install-deps.sh test)" >&2
    return 77
  fi
}

# desktop_wait_for SECONDS command...: true once the command succeeds.
desktop_wait_for() {
  local seconds=$1
  shift
  local deadline=$((SECONDS + seconds))
  until "$@" >/dev/null 2>&1; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.05
  done
}

# The process with this id is alive (not a zombie) and runs the named program.
desktop_is() {
  local pid=$1 name=$2 state comm
  [ -n "$pid" ] || return 1
  read -r state comm < <(ps -o stat=,comm= -p "$pid" 2>/dev/null) || return 1
  [ "$comm" = "$name" ] && [ "${state#Z}" = "$state" ]
}

# desktop_end PID NAME: ends one of our programs, SIGKILL after 2 s.
desktop_end() {
  local pid=$1 name=$2 i
  desktop_is "$pid" "$name" || return 0
  kill -TERM "$pid" 2>/dev/null
  for i in $(seq 40); do
    desktop_is "$pid" "$name" || break
    sleep 0.05
  done
  if desktop_is "$pid" "$name"; then kill -KILL "$pid" 2>/dev/null; fi
  wait "$pid" 2>/dev/null
  rm -f "$DESKTOP_RUN_DIR/$name.pid"
  return 0
}

desktop_wm_up() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }
desktop_probe_viewable() { xwininfo -name desktop-session-probe 2>/dev/null | grep -q IsViewable; }

# openbox announces itself before it handles map requests reliably: a window
# mapped in its first moments can stay unmapped for good. It is ready once a
# probe window (xev) gets mapped.
desktop_wm_settle() {
  local attempt probe
  for attempt in 1 2 3 4 5; do
    xev -name desktop-session-probe >/dev/null 2>&1 &
    probe=$!
    if desktop_wait_for 1 desktop_probe_viewable; then
      kill "$probe" 2>/dev/null; wait "$probe" 2>/dev/null
      return 0
    fi
    kill "$probe" 2>/dev/null; wait "$probe" 2>/dev/null
  done
  return 1
}

# trayer's panel window on our display, once it is mapped.
desktop_tray_window() {
  local id
  id=$(xdotool search --name '^panel$' 2>/dev/null | head -n 1)
  [ -n "$id" ] && xwininfo -id "$id" 2>/dev/null | grep -q 'IsViewable' && echo "$id"
}

# The icons docked in trayer, one a line: "window width height x y" (absolute
# position of the icon's top-left corner); trayer's own child, 1 pixel wide or
# high, is left out.
desktop_tray_icons() {
  local panel
  panel=$(desktop_tray_window) || return 1
  xwininfo -tree -id "$panel" | awk '
    /^     0x[0-9a-f]+ / {
      for (i = 2; i < NF; i++) {
        if ($i ~ /^[0-9]+x[0-9]+[+-]/ && $(i + 1) ~ /^[+-][0-9-]+[+-][0-9-]+$/) {
          split($i, size, /[x+-]/)
          abs = $(i + 1)
          gsub(/\+/, " +", abs); gsub(/-/, " -", abs)
          split(abs, pos, " ")
          # trayer stretches its 1-pixel-wide child to the panel height at times
          if (size[1] > 1 && size[2] > 1) print $1, size[1], size[2], pos[1] + 0, pos[2] + 0
          break
        }
      }
    }'
}

desktop_tray_start() {
  local attempt
  if desktop_is "$DESKTOP_TRAY_PID" trayer; then return 0; fi
  # A panel left unmapped (see desktop_wm_settle) is started again.
  for attempt in 1 2 3; do
    trayer "${DESKTOP_TRAY_GEOMETRY[@]}" >>"$DESKTOP_LOG_DIR/trayer.log" 2>&1 &
    DESKTOP_TRAY_PID=$!
    echo "$DESKTOP_TRAY_PID" >"$DESKTOP_RUN_DIR/trayer.pid"
    export DESKTOP_TRAY_PID
    if desktop_wait_for 3 desktop_tray_window; then return 0; fi
    desktop_end "$DESKTOP_TRAY_PID" trayer
    DESKTOP_TRAY_PID=
  done
  echo "desktop-session: trayer did not come up on $DISPLAY" >&2
  return 1
}

desktop_tray_stop() {
  desktop_end "$DESKTOP_TRAY_PID" trayer
  DESKTOP_TRAY_PID=
  export DESKTOP_TRAY_PID
  # The panel is gone once no window named "panel" is left on the display.
  desktop_wait_for "$DESKTOP_WAIT_SECONDS" bash -c '! xdotool search --name "^panel\$"'
}

# ---- xfce4-panel as the StatusNotifierItem host

desktop_bus_owner() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.GetConnectionUnixProcessID "string:$1" 2>/dev/null | awk '/uint32/ {print $2}'
}
desktop_sni_watcher_up() { [ -n "$(desktop_bus_owner org.kde.StatusNotifierWatcher)" ]; }
desktop_sni_watcher_gone() { ! desktop_sni_watcher_up; }

desktop_sni_start() {
  if desktop_is "$DESKTOP_SNI_PID" xfce4-panel; then return 0; fi
  if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
    echo "desktop-session: --sni-tray needs a session bus (dbus-run-session)" >&2
    return 1
  fi
  # No accessibility bus and helpers: they would outlive the panel.
  NO_AT_BRIDGE=1 xfce4-panel --disable-wm-check >>"$DESKTOP_LOG_DIR/xfce4-panel.log" 2>&1 &
  DESKTOP_SNI_PID=$!
  echo "$DESKTOP_SNI_PID" >"$DESKTOP_RUN_DIR/xfce4-panel.pid"
  export DESKTOP_SNI_PID
  if ! desktop_wait_for "$DESKTOP_WAIT_SECONDS" desktop_sni_watcher_up; then
    echo "desktop-session: xfce4-panel registered no StatusNotifierWatcher on the bus" >&2
    return 1
  fi
  # The bus started xfconfd for the panel; it is ours to end as well.
  local pid
  pid=$(desktop_bus_owner org.xfce.Xfconf)
  if [ -n "$pid" ] && [ -z "${DESKTOP_XFCONF_PID:-}" ]; then
    DESKTOP_XFCONF_PID=$pid
    echo "$pid" >"$DESKTOP_RUN_DIR/xfconfd.pid"
    export DESKTOP_XFCONF_PID
  fi
}

# The panel runs some plugins (its status tray among them) in processes of
# their own, "wrapper-2.0"; they are ended with it.
desktop_sni_stop() {
  local pid comm helpers=()
  if desktop_is "$DESKTOP_SNI_PID" xfce4-panel; then
    while read -r pid comm; do helpers+=("$pid:$comm"); done < <(ps -o pid=,comm= --ppid "$DESKTOP_SNI_PID")
  fi
  desktop_end "$DESKTOP_SNI_PID" xfce4-panel
  for pid in "${helpers[@]}"; do desktop_end "${pid%%:*}" "${pid#*:}"; done
  DESKTOP_SNI_PID=
  export DESKTOP_SNI_PID
  desktop_wait_for "$DESKTOP_WAIT_SECONDS" desktop_sni_watcher_gone
}

desktop_wm_start() {
  if desktop_is "$DESKTOP_WM_PID" openbox; then return 0; fi
  openbox --sm-disable >>"$DESKTOP_LOG_DIR/openbox.log" 2>&1 &
  DESKTOP_WM_PID=$!
  echo "$DESKTOP_WM_PID" >"$DESKTOP_RUN_DIR/openbox.pid"
  export DESKTOP_WM_PID
  if ! desktop_wait_for "$DESKTOP_WAIT_SECONDS" desktop_wm_up || ! desktop_wm_settle; then
    echo "desktop-session: openbox did not come up on $DISPLAY" >&2
    return 1
  fi
}

desktop_stop() {
  [ -n "${DESKTOP_RUN_DIR:-}" ] || return 0
  desktop_end "$DESKTOP_TRAY_PID" trayer
  [ -n "${DESKTOP_SNI_PID:-}" ] && desktop_sni_stop
  desktop_end "${DESKTOP_XFCONF_PID:-}" xfconfd
  desktop_end "$DESKTOP_WM_PID" openbox
  desktop_end "$DESKTOP_XVFB_PID" Xvfb
  if [ -n "${DESKTOP_WATCHDOG_PID:-}" ]; then
    kill "$DESKTOP_WATCHDOG_PID" 2>/dev/null
    wait "$DESKTOP_WATCHDOG_PID" 2>/dev/null
  fi
  [ "${DESKTOP_KEEP_LOGS:-0}" = 1 ] || rm -rf "$DESKTOP_LOG_DIR"
  rm -rf "$DESKTOP_RUN_DIR"
  DESKTOP_RUN_DIR= DESKTOP_XVFB_PID= DESKTOP_WM_PID= DESKTOP_TRAY_PID= DESKTOP_WATCHDOG_PID=
  DESKTOP_SNI_PID= DESKTOP_XFCONF_PID=
  return 0
}

# Ends the programs whose pid files are left once the script's process is gone.
desktop_watchdog() {
  local parent=$1 dir=$2 f pid name
  while kill -0 "$parent" 2>/dev/null; do sleep 1; done
  for name in trayer xfce4-panel xfconfd openbox Xvfb; do
    f="$dir/$name.pid"
    [ -f "$f" ] || continue
    pid=$(cat "$f")
    if desktop_is "$pid" "$name"; then kill -KILL "$pid" 2>/dev/null; fi
  done
  rm -rf "$dir"
}

desktop_start() {
  local tray=1 sni=0 wm=1 size=1024x768 logs=
  while [ $# -gt 0 ]; do
    case "$1" in
      --no-tray) tray=0 ;;
      --sni-tray) sni=1 tray=0 ;;
      --no-wm) wm=0 ;;
      --size) size=$2; shift ;;
      --logs) logs=$2; shift ;;
      *) echo "desktop-session: unknown option '$1'" >&2; return 2 ;;
    esac
    shift
  done
  desktop_have_tools "$sni" || return 77

  DESKTOP_RUN_DIR=$(mktemp -d "${TMPDIR:-/tmp}/desktop-session.XXXXXX")
  if [ -n "$logs" ]; then
    mkdir -p "$logs" && DESKTOP_LOG_DIR=$(cd "$logs" && pwd)
    DESKTOP_KEEP_LOGS=1
  else
    DESKTOP_LOG_DIR=$DESKTOP_RUN_DIR/logs
    mkdir -p "$DESKTOP_LOG_DIR"
    DESKTOP_KEEP_LOGS=0
  fi
  export DESKTOP_LOG_DIR
  DESKTOP_XVFB_PID= DESKTOP_WM_PID= DESKTOP_TRAY_PID= DESKTOP_SNI_PID= DESKTOP_XFCONF_PID=

  trap 'desktop_stop' EXIT
  trap 'desktop_stop; exit 130' INT
  trap 'desktop_stop; exit 143' TERM
  trap 'desktop_stop; exit 129' HUP
  desktop_watchdog "$$" "$DESKTOP_RUN_DIR" </dev/null >/dev/null 2>&1 &
  DESKTOP_WATCHDOG_PID=$!

  # Xvfb picks the first free display number itself and writes it to the pipe
  # once it accepts connections.
  local numberFile=$DESKTOP_RUN_DIR/display
  : >"$numberFile"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset \
    3>"$numberFile" >>"$DESKTOP_LOG_DIR/Xvfb.log" 2>&1 &
  DESKTOP_XVFB_PID=$!
  echo "$DESKTOP_XVFB_PID" >"$DESKTOP_RUN_DIR/Xvfb.pid"
  export DESKTOP_XVFB_PID
  if ! desktop_wait_for "$DESKTOP_WAIT_SECONDS" grep -q '^[0-9][0-9]*$' "$numberFile"; then
    echo "desktop-session: Xvfb did not start (see $DESKTOP_LOG_DIR/Xvfb.log)" >&2
    cat "$DESKTOP_LOG_DIR/Xvfb.log" >&2
    desktop_stop
    return 1
  fi
  DESKTOP_DISPLAY=:$(head -n 1 "$numberFile")
  DISPLAY=$DESKTOP_DISPLAY
  export DISPLAY DESKTOP_DISPLAY
  if ! desktop_wait_for "$DESKTOP_WAIT_SECONDS" xprop -root; then
    echo "desktop-session: $DISPLAY does not answer" >&2
    desktop_stop
    return 1
  fi

  if [ $wm = 1 ] && ! desktop_wm_start; then desktop_stop; return 1; fi
  if [ $tray = 1 ] && ! desktop_tray_start; then desktop_stop; return 1; fi
  if [ $sni = 1 ] && ! desktop_sni_start; then desktop_stop; return 1; fi
  echo "desktop-session: DISPLAY=$DISPLAY (Xvfb $DESKTOP_XVFB_PID, openbox ${DESKTOP_WM_PID:--}, trayer ${DESKTOP_TRAY_PID:--}, xfce4-panel ${DESKTOP_SNI_PID:--})" >&2
}

# Run as a program: start the desktop, run the command in it, end the desktop.
if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  set -u
  options=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    options+=("$1")
    shift
  done
  if [ "${1:-}" != "--" ] || [ $# -lt 2 ]; then
    echo "usage: $0 [--no-tray] [--sni-tray] [--no-wm] [--size WxH] [--logs DIR] -- command [args...]" >&2
    exit 2
  fi
  shift
  desktop_start "${options[@]}" || exit $?
  "$@"
  status=$?
  desktop_stop
  exit $status
fi
