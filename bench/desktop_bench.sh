#!/usr/bin/env bash
# Vimo Pinlet against xpad (the sticky-notes program a Debian user would pick),
# measured the same way on the same kind of desktop (Xvfb, openbox, trayer),
# a fresh desktop and a fresh config folder for every measurement:
#   - start to icon docked in the tray (no notes; median of BENCH_RUNS runs)
#   - resident memory with 0, 10 and 100 notes open (and 1,000)
#   - start with 10, 100 and 1,000 stored notes: until every note is mapped and
#     until the program is idle (every note drawn), under
#     openbox and, for 100 and more, with no window manager (openbox itself needs
#     a long time to take on hundreds of windows, for either program)
#   - end with 100 and 1,000 notes: SIGTERM under openbox, and the program's own
#     way out with no window manager (Vimo Pinlet: tray menu "Exit"; xpad:
#     `xpad --quit`), until the process is gone; for Vimo Pinlet also how much
#     of that came after its store was written
#   - Vimo Pinlet's X round trips per note until every note is drawn (waits
#     for an answer not yet in; which requests and callers they were, with
#     BENCH_CALLERS), and how long the program stood in them
#   - the floor beside each start and end, on the same kind of fresh desktop:
#     a bare X client mapping as many windows of a note's size, placed by
#     position hints, until all are mapped, and then ending its connection,
#     until none is left (bench/x11_windows.cpp floor)
# Needs xpad and libxcb1-dev (scripts/install-deps.sh e2e); builds its window
# counter (bench/x11_windows.cpp) and its round-trip counter
# (bench/x11_round_trips.c) into a temporary folder.
# Usage: bench/desktop_bench.sh [build folder]   (default: build/release)
# Environment: BENCH_RUNS (default 5; 0 leaves out the start to the icon),
# BENCH_SIZES (default "0 10 100 1000"; 10000 works too), BENCH_PROGRAMS
# (default "pinlet xpad"), BENCH_FLOORS (default 1; 0 leaves the floors out),
# BENCH_WMS (default "openbox none"; the desktops of the sized measurements and
# floors), BENCH_LIMIT (default 300: seconds a start may take to map every
# window, and an end to be gone; openbox takes longer with 10,000 windows),
# BENCH_CALLERS (a folder: for each Vimo Pinlet start with N notes, the round
# trips until drawn by request and caller go to pinlet-N-openbox.txt or
# pinlet-N-none.txt there, most first).
#
# X round trips per note until drawn, 100 / 1,000 / 10,000 notes, Qt 6.4.2,
# 2026-12-25: BENCH_PROGRAMS=pinlet BENCH_RUNS=0 BENCH_SIZES="100 1000 10000"
# BENCH_FLOORS=0 BENCH_CALLERS=DIR bash bench/desktop_bench.sh build/release
#                        every wait counted       waits for an answer not yet in
#   no window manager    7.45 / 4.34 / 6.89       4.87 / 4.08 / 4.01
#   openbox              11.52 / 8.35 / 10.75*    9.09 / 8.10 / 7.33*
#   (* 9,281 and 8,337 of the 10,000 notes were mapped within the 300 s)
# Every note costs four, all Qt's own in its making and showing of any
# top-level window (qtbase 6.4.2, src/plugins/platforms/xcb/qxcbwindow.cpp):
# QXcbWindow::create() reads WM_HINTS back (GetProperty; setWindowFlags() at
# line 440 calls updateDoesNotAcceptFocus(), 892, which reads it at 1224) and
# syncs (GetInputFocus, QXcbConnection::sync() at 444); QXcbWindow::show() reads
# _NET_WM_STATE back (setNetWmStateOnUnmappedWindow() at 674, read at 1048) and
# syncs (694). Under openbox Qt adds four as the manager takes the window: on
# its notice of WM_STATE it reads WM_STATE (2143) and _NET_WM_STATE (netWmStates(),
# 824), on that of _NET_WM_STATE it reads _NET_WM_STATE again, and the frame's
# margins (_NET_FRAME_EXTENTS, frameMargins() at 565) as the window is next
# exposed or moved. The rest is the start's own, the same for any number of
# notes: about 90 (Qt's connection and screens, the tray), which is why 100
# notes cost more per note. Counting every wait, 10,000 notes cost more per note
# than 1,000 for no wait at all: past 61,439 requests Xlib walks every Xlib
# request it has not seen answered (the WM_NAME that Qt writes through Xlib
# with every title it gives a window), 28,500 waits for answers already in.
# The time the program stood in those waits, 2026-12-26, no window manager:
# 49 / 430 / 6,116 ms of a start that had every note drawn at 848 / 1,657 /
# 12,551 ms (the same command, BENCH_FLOORS=1). In one run with 10,000 notes
# and the waits split by request, the two syncs of each note took 3.6 s and
# the two reads 2.2 s, while Xvfb used 4.9 s of CPU and the program 8.3 s (its
# X event thread included): while it waits, the program makes no next note.
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/.." && pwd)
build=${1:-$source_dir/build/release}
pinlet=$build/src/app/vimo-pinlet
runs=${BENCH_RUNS:-5}
sizes=${BENCH_SIZES:-"0 10 100 1000"}
wms=${BENCH_WMS:-"openbox none"}
limit_s=${BENCH_LIMIT:-300}
with_wm() { [[ " $wms " == *" $1 "* ]]; }

[ -x "$pinlet" ] || { echo "desktop_bench: no program at $pinlet (build it first)" >&2; exit 2; }
if ! command -v xpad >/dev/null; then
  echo "desktop_bench: xpad is missing; install it with scripts/install-deps.sh e2e" >&2
  exit 77
fi
# shellcheck source=../tests/support/desktop-session.sh
. "$source_dir/tests/support/desktop-session.sh"
# shellcheck source=pinlet-store.sh
. "$here/pinlet-store.sh"
desktop_have_tools || exit 77

work=$(mktemp -d "${TMPDIR:-/tmp}/desktop-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
unset WAYLAND_DISPLAY QT_QPA_PLATFORM SESSION_MANAGER DBUS_SESSION_BUS_ADDRESS

us() { echo "${EPOCHREALTIME/./}"; }          # microseconds, without a fork
ms_since() { echo $(( ($(us) - $1) / 1000 )); }
log() { echo "desktop_bench: $*" >&2; }

# ---- what each program stores, written for N notes


seed_xpad() {  # folder N
  local dir=$1/xpad n=$2 i id
  mkdir -p "$dir"
  # A style file, as xpad leaves after its first run; without it xpad opens its help window.
  cat >"$dir/default-style" <<'EOF'
decorations 0
height 92
width 122
confirm_destroy 1
edit_lock 0
sticky_on_start 0
tray_enabled 1
tray_click_configuration 1
back rgb(255,238,153)
use_back 1
text rgb(0,0,0)
use_text 1
fontname Sans 9
toolbar 1
auto_hide_toolbar 1
scrollbar 1
buttons New, Delete, Separator, Cut, Copy, Paste, Separator, Undo, Redo, Separator, Find
autostart_wait_systray 1
autostart_delay 0
autostart_new_pad 0
autostart_display_pads 2
hide_from_taskbar 0
hide_from_task_switcher 0
line_numbering 0
EOF
  for ((i = 1; i <= n; i++)); do
    id=$(printf 'B%05d' "$i")
    printf 'note %d of the bench\na second line of text\n' "$i" >"$dir/content-$id"
    cat >"$dir/info-$id" <<EOF
width 122
height 92
x $((20 + (i * 37) % 850))
y $((20 + (i * 23) % 600))
follow_font 1
follow_color 1
sticky 0
hidden 0
back rgb(255,238,153)
text rgb(0,0,0)
fontname Sans 9
content content-$id
EOF
  done
}

# ---- desktop probes

clients() { xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -o '0x[0-9a-f]*' | wc -l; }
# The docked icon's centre, "x y" (trayer's own 1-pixel-wide child left out).
icon_xy() {
  local panel
  panel=$(desktop_tray_window) || return 1
  xwininfo -tree -id "$panel" 2>/dev/null | awk '
    /^     0x/ && match($0, /[0-9]+x[0-9]+\+-?[0-9]+\+-?[0-9]+ +\+-?[0-9]+\+-?[0-9]+/) {
      split(substr($0, RSTART, RLENGTH), f, /[ x+]+/)
      if (f[1] >= 8 && f[2] >= 8) { print f[5] + int(f[1] / 2), f[6] + int(f[2] / 2); found = 1; exit }
    }
    END { exit !found }'
}
icon_docked() { icon_xy >/dev/null; }
splash_up() { [ -n "$(xdotool search --onlyvisible --name '^Vimo Pinlet$' 2>/dev/null)" ]; }
rss_kb() { awk '/^VmRSS:/ {print $2}' "/proc/$1/status" 2>/dev/null; }
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null; }
# settle PID: waits until the process has used no CPU for 150 ms (it has drawn
# what it mapped and handled what the X server sent back) and prints the moment
# of its last work, in microseconds; gives up after 60 s.
settle() {
  local last now t limit
  last=$(cpu_ticks "$1") t=$(us) limit=$(( $(us) + 60000000 ))
  while now=$(us); [ "$now" -lt $limit ]; do
    sleep 0.01
    local c
    c=$(cpu_ticks "$1") || break
    if [ "$c" != "$last" ]; then last=$c t=$(us); elif [ $((now - t)) -gt 150000 ]; then break; fi
  done
  echo "$t"
}
alive() {
  local s
  s=$(ps -o stat= -p "$1" 2>/dev/null) && [ -n "$s" ] && [ "${s:0:1}" != Z ]
}
# wait_until SECONDS command...: polls every 5 ms.
wait_until() {
  local limit=$(( $(us) + $1 * 1000000 ))
  shift
  until "$@" >/dev/null 2>&1; do
    [ "$(us)" -lt $limit ] || return 1
    sleep 0.005
  done
}

# ---- one measurement: a fresh desktop, the program with N stored notes
# measure PROGRAM N HOW WM: HOW is term (SIGTERM) or own (the program's own way
# out); WM is openbox or none (the program's own cost, without a window manager's).
# Prints key=value lines: icon_ms splash_ms mapped_ms after_splash_ms drawn_ms
# drawn_after_splash_ms mapped rss_kb end_ms status store_bytes
measure() {
  local prog=$1 n=$2 how=$3 wm=$4
  local cfg=$work/run-$prog-$n-$how-$wm
  rm -rf "$cfg"
  mkdir -p "$cfg/config" "$cfg/home" "$cfg/runtime"
  chmod 700 "$cfg/runtime"
  "seed_$prog" "$cfg/config" "$n"
  (
    export HOME=$cfg/home XDG_CONFIG_HOME=$cfg/config XDG_RUNTIME_DIR=$cfg/runtime
    local opts=()
    [ "$wm" = none ] && opts+=(--no-wm)
    desktop_start "${opts[@]}" >/dev/null 2>&1 || { echo "error=desktop"; exit 1; }
    local class name=
    if [ "$prog" = pinlet ]; then class=vimo-pinlet name=Pinlet; else class=xpad; fi
    local start pid t
    start=$(us)
    if [ "$prog" = pinlet ]; then
      LD_PRELOAD=$rt X11_ROUND_TRIPS_FILE=$cfg/round-trips X11_ROUND_TRIPS_WAITED=$cfg/round-trips-waited \
        X11_ROUND_TRIPS_CALLERS=$cfg/round-trip-callers \
        "$pinlet" >>"$cfg/program.log" 2>&1 &
    else
      xpad >>"$cfg/program.log" 2>&1 &
    fi
    pid=$!
    wait_until 60 icon_docked && echo "icon_ms=$(ms_since "$start")"
    round_trips() { [ -f "$cfg/round-trips" ] && od -An -t u8 "$cfg/round-trips" | tr -d ' '; }
    waited_ms() { [ -f "$cfg/round-trips-waited" ] && echo $(( $(od -An -t u8 "$cfg/round-trips-waited") / 1000000 )); }
    local splash_seen= gone_watch=
    if [ "$prog" = pinlet ]; then
      "$xw" wait vimo-pinlet 1 10 "Vimo Pinlet" >/dev/null && splash_seen=$(us) &&
        echo "splash_ms=$(( (splash_seen - start) / 1000 ))"
      # The splash goes once the stored notes are loaded; watched meanwhile.
      if [ -n "$splash_seen" ]; then
        "$xw" gone vimo-pinlet 60 "Vimo Pinlet" >"$cfg/splash-gone" &
        gone_watch=$!
      fi
    fi
    if [ "$n" -gt 0 ]; then
      local mapped_at drawn_at gone_at=
      "$xw" wait "$class" "$n" "$limit_s" $name >/dev/null
      mapped_at=$(us)
      echo "mapped_ms=$(( (mapped_at - start) / 1000 ))"
      # The splash stands for the 500 ms timer; what follows is the load and the showing.
      [ -n "$splash_seen" ] && echo "after_splash_ms=$(( (mapped_at - splash_seen) / 1000 - 500 ))"
      # Mapped is not yet drawn: until the program is idle.
      drawn_at=$(settle "$pid")
      echo "drawn_ms=$(( (drawn_at - start) / 1000 ))"
      local trips
      trips=$(round_trips)
      echo "round_trips=$trips"
      echo "waited_ms=$(waited_ms)"
      [ -n "${BENCH_CALLERS:-}" ] && [ "$prog" = pinlet ] && keep_callers "$cfg/round-trip-callers" "$trips" \
        "$BENCH_CALLERS/pinlet-$n-$wm.txt"
      [ -n "$splash_seen" ] && echo "drawn_after_splash_ms=$(( (drawn_at - splash_seen) / 1000 - 500 ))"
      if [ -n "$gone_watch" ] && wait "$gone_watch" && read -r gone_ms <"$cfg/splash-gone"; then
        gone_at=$(( splash_seen + gone_ms * 1000 ))
        echo "mapped_after_gone_ms=$(( (mapped_at - gone_at) / 1000 ))"
        echo "drawn_after_gone_ms=$(( (drawn_at - gone_at) / 1000 ))"
      fi
      gone_watch=
    fi
    [ -n "$gone_watch" ] && wait "$gone_watch"
    [ "$prog" = pinlet ] && "$xw" gone vimo-pinlet 30 "Vimo Pinlet" >/dev/null
    echo "mapped=$("$xw" count "$class" $name)"
    sleep 1.5  # settle: late paints, caches
    echo "rss_kb=$(rss_kb "$pid")"
    local end ix iy
    end=$(us)
    if [ "$how" = term ]; then
      kill -TERM "$pid"
    elif [ "$prog" = pinlet ]; then
      # The tray menu's last item, "Exit".
      read -r ix iy <<<"$(icon_xy)"
      xdotool mousemove --sync "$ix" "$iy" click 3
      sleep 0.8
      xdotool key Up
      sleep 0.2
      end=$(us)
      xdotool key Return
    else
      xpad --quit >/dev/null 2>&1 &
    fi
    local limit=$(( $(us) + limit_s * 1000000 ))
    while alive "$pid" && [ "$(us)" -lt $limit ]; do sleep 0.002; done
    local gone
    gone=$(us)
    echo "end_ms=$(( (gone - end) / 1000 ))"
    wait "$pid"
    echo "status=$?"
    if [ "$prog" = pinlet ]; then
      local store=$cfg/config/vimo-pinlet/vimo.ini written
      echo "store_bytes=$(stat -c %s "$store" 2>/dev/null)"
      # The end's save writes the store only when something differs from it.
      written=$(stat -c %.6Y "$store" 2>/dev/null) && written=${written/./} &&
        [ "$written" -gt "$end" ] && echo "end_after_store_ms=$(( (gone - written) / 1000 ))"
    fi
    desktop_stop
  )
  rm -rf "$cfg"
}

# floor N WM: a bare client's N windows on a fresh desktop; prints
# floor_mapped_ms and floor_gone_ms.
floor() {
  (
    local opts=()
    [ "$2" = none ] && opts+=(--no-wm)
    desktop_start "${opts[@]}" >/dev/null 2>&1 || { echo "error=desktop"; exit 1; }
    # A timeout while mapping is the first line; one while going, the last.
    "$xw" floor "$1" "$limit_s" | sed '1s/^timeout /floor_timeout=/; s/^mapped /floor_mapped_ms=/; s/^gone /floor_gone_ms=/; s/^timeout /floor_gone_timeout=/'
    desktop_stop
  )
}

# keep_callers FILE COUNT TO: the counter writes its callers once the program
# has made no trip for 100 ms; waits up to 2 s for the list of COUNT trips.
keep_callers() {
  local limit=$(( $(us) + 2000000 ))
  until [ "$(head -n 1 "$1" 2>/dev/null)" = "total $2" ] || [ "$(us)" -gt $limit ]; do sleep 0.05; done
  mkdir -p "$(dirname "$3")"
  if command -v c++filt >/dev/null; then c++filt <"$1" >"$3"; else cp "$1" "$3"; fi
}

get() { sed -n "s/^$1=//p" <<<"$2" | head -n 1; }
median() { tr ' ' '\n' | grep . | sort -n | awk '{a[NR] = $1} END {if (NR) print a[int((NR + 1) / 2)]; else print "-"}'; }

xw=$work/x11_windows
c++ -O2 -std=c++20 "$here/x11_windows.cpp" -lxcb -o "$xw" ||
  { echo "desktop_bench: cannot build x11_windows (libxcb1-dev: scripts/install-deps.sh e2e)" >&2; exit 77; }
rt=$work/x11_round_trips.so
cc -O2 -shared -fPIC "$here/x11_round_trips.c" -o "$rt" -ldl -lpthread ||
  { echo "desktop_bench: cannot build x11_round_trips (libxcb1-dev: scripts/install-deps.sh e2e)" >&2; exit 77; }

declare -A R
programs=${BENCH_PROGRAMS:-pinlet xpad}
for prog in $programs; do
  log "$prog: start to icon, $runs runs (after one that warms the caches)"
  [ "$runs" -gt 0 ] && measure "$prog" 0 term openbox >/dev/null
  icons=()
  for ((r = 0; r < runs; r++)); do
    out=$(measure "$prog" 0 term openbox)
    icons+=("$(get icon_ms "$out")")
    if [ $r = 0 ]; then R[$prog,rss,0]=$(get rss_kb "$out"); R[$prog,mapped,0]=$(get mapped "$out"); fi
  done
  R[$prog,icon]=$(echo "${icons[*]}" | median)
  R[$prog,icons]=$(echo "${icons[*]}" | tr ' ' ',')
  for n in $sizes; do
    [ "$n" = 0 ] && continue
    if with_wm openbox; then
      log "$prog: $n notes, openbox, SIGTERM"
      out=$(measure "$prog" "$n" term openbox)
      for k in mapped_ms after_splash_ms drawn_ms drawn_after_splash_ms mapped_after_gone_ms drawn_after_gone_ms \
        mapped rss_kb end_ms status store_bytes round_trips waited_ms end_after_store_ms; do
        R[$prog,$k,$n]=$(get $k "$out")
      done
    fi
    if [ "$n" -ge 100 ] && with_wm none; then
      log "$prog: $n notes, no window manager, own way out"
      out=$(measure "$prog" "$n" own none)
      for k in mapped_ms after_splash_ms drawn_ms drawn_after_splash_ms mapped_after_gone_ms drawn_after_gone_ms \
        mapped end_ms status round_trips waited_ms end_after_store_ms; do
        R[$prog,$k,$n,none]=$(get $k "$out")
      done
    fi
  done
done
if [ "${BENCH_FLOORS:-1}" != 0 ]; then
  for n in $sizes; do
    [ "$n" = 0 ] && continue
    for wm in openbox none; do
      with_wm "$wm" || continue
      [ "$wm" = none ] && [ "$n" -lt 100 ] && continue
      log "floor: a bare client's $n windows, ${wm/none/no window manager}"
      out=$(floor "$n" "$wm")
      suffix=,$n
      [ "$wm" = none ] && suffix=,$n,none
      for k in floor_mapped_ms floor_gone_ms floor_timeout; do R[floor,$k$suffix]=$(get $k "$out"); done
    done
  done
fi

v() { local x=${R[$1]:-}; echo "${x:--}"; }
vs() { echo "$(v "$1") ($(v "$2"))"; }
per_note() {  # (memory with 100 notes - memory with none) / 100, kB
  local a=${R[$1,rss,0]:-} b=${R[$1,rss_kb,100]:-}
  if [ -n "$a" ] && [ -n "$b" ]; then echo $(( (b - a) / 100 )); else echo -; fi
}
row() { printf '%-52s %18s %18s\n' "$@"; }
per() {  # COUNT N: COUNT / N with two decimals
  if [ -n "${1:-}" ] && [ -n "${2:-}" ]; then awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; else echo -; fi
}
floor_row() {  # label key suffix: the mapping's row tells a timeout
  local t=${R[floor,floor_timeout$3]:-}
  if [ -n "$t" ] && [ "$2" = floor_mapped_ms ]; then row "$1" "timeout ($t mapped)" "-"
  else row "$1" "$(v "floor,$2$3")" "-"; fi
}

printf '\nDesktop bench, %s: Xvfb 1024x768, trayer, %s cores; %s\n' "$(date -I)" "$(nproc)" "$(xpad --version 2>/dev/null | head -n 1)"
row "measure" "Vimo Pinlet" "xpad"
row "start to icon docked, ms (median of $runs)" "$(v pinlet,icon)" "$(v xpad,icon)"
row "  the runs" "$(v pinlet,icons)" "$(v xpad,icons)"
row "resident memory, 0 notes open, kB" "$(v pinlet,rss,0)" "$(v xpad,rss,0)"
for n in $sizes; do
  [ "$n" = 0 ] && continue
  row "resident memory, $n notes open, kB" "$(v pinlet,rss_kb,$n)" "$(v xpad,rss_kb,$n)"
done
row "memory per note (0 to 100 open), kB" "$(per_note pinlet)" "$(per_note xpad)"
for n in $sizes; do
  [ "$n" = 0 ] && continue
  row "start, $n stored notes, until all mapped, ms" "$(v pinlet,mapped_ms,$n)" "$(v xpad,mapped_ms,$n)"
  row "  beyond the splash's 500 ms" "$(v pinlet,after_splash_ms,$n)" "-"
  row "  until drawn (the program idle), ms" "$(v pinlet,drawn_ms,$n)" "$(v xpad,drawn_ms,$n)"
  row "    beyond the splash's 500 ms" "$(v pinlet,drawn_after_splash_ms,$n)" "-"
  row "  after the splash went: mapped, drawn, ms" "$(v pinlet,mapped_after_gone_ms,$n), $(v pinlet,drawn_after_gone_ms,$n)" "-"
  row "  X round trips per note, until drawn" "$(per "${R[pinlet,round_trips,$n]:-}" "$n")" "-"
  row "    time stood in them, ms" "$(v pinlet,waited_ms,$n)" "-"
  floor_row "  floor: a bare client's $n windows mapped, ms" floor_mapped_ms ",$n"
  if [ "$n" -ge 100 ]; then
    row "  the same without a window manager, ms" "$(v pinlet,mapped_ms,$n,none)" "$(v xpad,mapped_ms,$n,none)"
    row "    beyond the splash's 500 ms" "$(v pinlet,after_splash_ms,$n,none)" "-"
    row "    until drawn, ms" "$(v pinlet,drawn_ms,$n,none)" "$(v xpad,drawn_ms,$n,none)"
    row "      beyond the splash's 500 ms" "$(v pinlet,drawn_after_splash_ms,$n,none)" "-"
    row "    after the splash went: mapped, drawn, ms" \
      "$(v pinlet,mapped_after_gone_ms,$n,none), $(v pinlet,drawn_after_gone_ms,$n,none)" "-"
    row "    X round trips per note, until drawn" "$(per "${R[pinlet,round_trips,$n,none]:-}" "$n")" "-"
    row "      time stood in them, ms" "$(v pinlet,waited_ms,$n,none)" "-"
    floor_row "    floor: a bare client's $n windows mapped, ms" floor_mapped_ms ",$n,none"
  fi
  row "  notes mapped (of $n)" "$(v pinlet,mapped,$n)" "$(v xpad,mapped,$n)"
done
for n in $sizes; do
  [ "$n" -ge 100 ] || continue
  row "SIGTERM to end, $n notes, openbox, ms (status)" "$(vs pinlet,end_ms,$n pinlet,status,$n)" "$(vs xpad,end_ms,$n xpad,status,$n)"
  row "  of which after the store was written, ms" "$(v pinlet,end_after_store_ms,$n)" "-"
  floor_row "  floor: a bare client's $n windows gone, ms" floor_gone_ms ",$n"
  row "Exit / xpad --quit to end, $n notes, no WM, ms" "$(vs pinlet,end_ms,$n,none pinlet,status,$n,none)" "$(vs xpad,end_ms,$n,none xpad,status,$n,none)"
  row "  of which after the store was written, ms" "$(v pinlet,end_after_store_ms,$n,none)" "-"
  floor_row "  floor: a bare client's $n windows gone, ms" floor_gone_ms ",$n,none"
  row "  store written at the end, bytes" "$(v pinlet,store_bytes,$n)" "-"
done
echo "xpad has no D-Bus session here, so it docks through the XEmbed tray as Vimo Pinlet does;"
echo "it keeps its notes on disk as they change, so its end writes nothing."
