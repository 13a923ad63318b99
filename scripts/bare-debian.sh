#!/usr/bin/env bash
# The README's two commands on a bare Debian: a minbase system made with
# debootstrap into a folder, a clean clone of this repository's HEAD inside it,
# and the two commands run in a chroot, as root or as a user with sudo, each
# one timed. Needs root, debootstrap and git on this machine.
#
# Usage: scripts/bare-debian.sh DIR root|user [SUITE]
#   DIR    a new folder for the system (it is left there, for a look afterwards)
#   SUITE  bookworm (default) or trixie
# Environment:
#   VIMO_MIRROR   the Debian mirror (default: the first one apt uses here)
#   VIMO_BARE_RUN_SECONDS  how long the program is left running (default 20)
#   JOBS          passed on to the test command
# The transcript goes to DIR.log as well as to the terminal.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

dir=${1:?usage: $0 DIR root|user [SUITE]}
who=${2:?usage: $0 DIR root|user [SUITE]}
suite=${3:-bookworm}
case "$who" in root|user) ;; *) echo "bare-debian: say root or user, not '$who'" >&2; exit 2 ;; esac
[ "$(id -u)" -eq 0 ] || { echo "bare-debian: needs root (debootstrap, chroot, mounts)" >&2; exit 2; }
for tool in debootstrap git chroot mount; do
  command -v "$tool" >/dev/null || { echo "bare-debian: $tool is missing (apt-get install debootstrap git)" >&2; exit 2; }
done
[ ! -e "$dir" ] || { echo "bare-debian: $dir exists already; give a new folder" >&2; exit 2; }
dir=$(realpath -m "$dir")
log=$dir.log
exec > >(tee "$log") 2>&1

say() { echo "bare-debian [$(date +%T)]: $*"; }

# The mirror apt uses on this machine: one-line or deb822 sources.
mirror_here() {
  local f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    awk '$1 == "deb" && $2 !~ /^\[/ && $3 !~ /security/ {print $2; exit} $1 == "deb" && $2 ~ /^\[/ {for (i = 2; i <= NF; i++) if ($i ~ /\]$/) {print $(i+1); exit}}' "$f"
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk 'tolower($1) == "uris:" && $2 !~ /security/ {print $2; exit}' "$f"
  done
}
mirror=${VIMO_MIRROR:-$(mirror_here | grep -m1 . || true)}
[ -n "$mirror" ] || { echo "bare-debian: no Debian mirror found in /etc/apt; set VIMO_MIRROR" >&2; exit 2; }

mounted=()
unmount_all() {
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount -l "${mounted[i]}" 2>/dev/null || true
  done
  mounted=()
}
trap unmount_all EXIT
mount_in() {  # mount_in TARGET mount-args...
  local target=$dir$1
  shift
  mkdir -p "$target"
  mount "$@" "$target"
  mounted+=("$target")
}

t0=$SECONDS
say "debootstrap --variant=minbase $suite into $dir"
debootstrap --variant=minbase "$suite" "$dir" "$mirror" >"$dir.debootstrap.log" 2>&1 ||
  { tail -n 20 "$dir.debootstrap.log"; echo "bare-debian: debootstrap failed (see $dir.debootstrap.log)" >&2; exit 1; }
say "bare system made in $((SECONDS - t0)) s"
cp /etc/resolv.conf "$dir/etc/resolv.conf"
cp /etc/hosts "$dir/etc/hosts"
echo "bare-debian" >"$dir/etc/hostname"

# What a bare system lacks, shown rather than assumed.
for tool in bash make g++ cmake python3 sudo; do
  if chroot "$dir" /bin/sh -c "command -v $tool" >/dev/null 2>&1; then
    say "  $tool: present"
  else
    say "  $tool: absent"
  fi
done
say "  package lists: $(find "$dir/var/lib/apt/lists" -name '*Packages*' | wc -l) files"

# The system's root a mount point of its own, as on a real machine: a test
# that makes a private mount namespace (unshare --propagation private) needs it.
mount_in "" --bind "$dir"
mount_in /proc -t proc proc
mount_in /sys --rbind /sys
mount_in /dev --rbind /dev
# The host's /tmp, so that display numbers and Wine's sockets are chosen
# knowing the ones in use out here.
mount_in /tmp --bind /tmp

if [ "$who" = root ]; then
  home=/root
  run_as=(chroot "$dir" /usr/bin/env -i HOME=/root USER=root LOGNAME=root TERM="${TERM:-dumb}"
          PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin ${JOBS:+JOBS=$JOBS} ${CI:+CI=$CI})
else
  # A user who may use sudo: sudo itself is the one thing given beforehand.
  say "as root in the chroot: apt-get update; apt-get install sudo; a user 'pinlet' in group sudo, without a password prompt"
  chroot "$dir" /bin/sh -c 'apt-get update -q >/dev/null && DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends sudo >/dev/null'
  chroot "$dir" useradd -m -s /bin/bash -G sudo pinlet
  echo 'pinlet ALL=(ALL:ALL) NOPASSWD: ALL' >"$dir/etc/sudoers.d/pinlet"
  chmod 0440 "$dir/etc/sudoers.d/pinlet"
  # The package lists go again, so the user starts from a system without them.
  chroot "$dir" /bin/sh -c 'rm -rf /var/lib/apt/lists/* && apt-get clean'
  home=/home/pinlet
  run_as=(chroot --userspec=pinlet:pinlet "$dir" /usr/bin/env -i HOME=$home USER=pinlet LOGNAME=pinlet
          TERM="${TERM:-dumb}" PATH=/usr/local/bin:/usr/bin:/bin ${JOBS:+JOBS=$JOBS} ${CI:+CI=$CI})
fi

src=$dir$home/vimo-pinlet
git clone -q "$here" "$src"
say "clean clone of $(git -C "$here" rev-parse --short HEAD) in $home/vimo-pinlet"
[ "$who" = root ] || chroot "$dir" chown -R pinlet:pinlet "$home/vimo-pinlet"

# The README's first command. It runs the program until asked to stop: once it
# says where the program shows, a screenshot is asked for, then Ctrl+C.
run_log=$dir.run.log
say "command 1 as $who: cd ~/vimo-pinlet && bash scripts/run"
t0=$SECONDS
# As a job of its own: a plain background job would ignore SIGINT.
set -m
"${run_as[@]}" /bin/bash -c "cd ~/vimo-pinlet && exec bash scripts/run" </dev/null >"$run_log" 2>&1 &
run_pid=$!
set +m
tail -n +1 -f "$run_log" --pid=$run_pid &
tail_pid=$!
run_status=
for _ in $(seq $((45 * 60))); do
  if ! kill -0 "$run_pid" 2>/dev/null; then break; fi
  if grep -q 'runs on the virtual desktop' "$run_log"; then
    startup=$((SECONDS - t0))
    sleep "${VIMO_BARE_RUN_SECONDS:-20}"
    runner=$(sed -n 's/.*screenshot: *kill -USR1 \([0-9]*\).*/\1/p' "$run_log" | head -n 1)
    # The runner's pid is the chroot's own; the same pid out here.
    [ -n "$runner" ] && kill -USR1 "$runner" 2>/dev/null && sleep 3
    # Ctrl+C; SIGTERM where this script was started with SIGINT ignored.
    stop=INT
    (( 0x$(awk '/^SigIgn:/ {print $2}' /proc/$$/status) & 2 )) && stop=TERM
    [ -n "$runner" ] && kill -"$stop" "$runner" 2>/dev/null
    break
  fi
  sleep 1
done
wait "$run_pid" && run_status=0 || run_status=$?
kill "$tail_pid" 2>/dev/null || true
run_time=$((SECONDS - t0))
say "command 1 ended with status $run_status after $run_time s (program shown after ${startup:-?} s)"
shot=$(sed -n 's/.*screenshot: \(\/.*png\)$/\1/p' "$run_log" | tail -n 1)
[ -n "$shot" ] && [ -f "$dir$shot" ] && cp "$dir$shot" "$dir.run-screen.png" && say "its screenshot: $dir.run-screen.png"

# The README's second command.
say "command 2 as $who: cd ~/vimo-pinlet && bash scripts/test"
t0=$SECONDS
test_status=0
"${run_as[@]}" /bin/bash -c "cd ~/vimo-pinlet && exec bash scripts/test" </dev/null || test_status=$?
test_time=$((SECONDS - t0))
say "command 2 ended with status $test_status after $test_time s"
say "summary ($suite, as $who): run $run_status in $run_time s (shown after ${startup:-?} s); test $test_status in $test_time s"
[ "$run_status" = 0 ] && [ "$test_status" = 0 ]
