#!/usr/bin/env bash
# Installs the Debian packages a build or a test run needs, and only the missing ones.
# Usage: scripts/install-deps.sh [group...]   groups: build run test e2e fuzz win32 (default: build)
set -euo pipefail

declare -A GROUP
GROUP[build]="cmake ninja-build make g++ pkg-config qt6-base-dev libxcb1-dev libxcb-xfixes0-dev libx11-dev libgtest-dev libgmock-dev googletest libbenchmark-dev"
GROUP[run]="xvfb openbox trayer xdotool x11-utils imagemagick x11vnc"
GROUP[test]="clang libclang-rt-dev xvfb openbox trayer xdotool x11-utils imagemagick desktop-file-utils valgrind dbus-daemon dpkg-dev file x11-xserver-utils adwaita-qt6 qt6ct wmctrl xfce4-panel dbus-x11 dbus-bin libglib2.0-bin xsettingsd"
GROUP[e2e]="xvfb openbox trayer xdotool x11-utils imagemagick desktop-file-utils dpkg-dev xpad libxcb1-dev x11-xserver-utils adwaita-qt6 qt6ct wmctrl xfce4-panel dbus-daemon dbus-x11 dbus-bin libglib2.0-bin xsettingsd"
GROUP[fuzz]="clang libclang-rt-dev"
GROUP[win32]="cmake ninja-build g++-mingw-w64-i686 googletest wine wine32:i386 fonts-wine xvfb trayer xdotool x11-utils"
# The package's checks: lintian, appstreamcli, hardening-check (devscripts), man.
GROUP[test]+=" lintian appstream devscripts man-db"
# bindfs, for a store on a file system that refuses to change rights, as FAT does.
GROUP[test]+=" bindfs"
# ps, for the desktop harness: a minimal Debian lacks it.
GROUP[run]+=" procps"
GROUP[test]+=" procps"

groups=("$@")
[ ${#groups[@]} -gt 0 ] || groups=(build)

wanted=()
for g in "${groups[@]}"; do
  [ -n "${GROUP[$g]+x}" ] || { echo "install-deps: unknown group '$g'" >&2; exit 2; }
  for p in ${GROUP[$g]}; do wanted+=("$p"); done
done

missing=()
for p in $(printf '%s\n' "${wanted[@]}" | sort -u); do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

say() { echo "install-deps: $*" >&2; }
foreign=()
for p in "${missing[@]}"; do
  case "$p" in *:i386) foreign=(i386) ;; esac
done
if [ ${#foreign[@]} -gt 0 ] && dpkg --print-foreign-architectures | grep -qx i386; then foreign=(); fi

# As root apt-get runs as it is; a user goes through sudo when it is there and
# can ask for a password (or needs none); otherwise the exact steps are shown.
as_root=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1 && { sudo -n true 2>/dev/null || [ -t 0 ]; }; then
    as_root=(sudo)
    say "installing Debian packages needs root: using sudo (it may ask for your password)"
  else
    steps="apt-get update && apt-get install -y --no-install-recommends ${missing[*]}"
    [ ${#foreign[@]} -gt 0 ] && steps="dpkg --add-architecture i386 && $steps"
    say "these Debian packages are missing: ${missing[*]}"
    if command -v sudo >/dev/null 2>&1; then
      say "installing them needs root; sudo wants a password and there is no terminal to ask on. As root, run:"
    else
      say "installing them needs root, and sudo is not installed. As root, run:"
    fi
    say "    su -c '$steps'"
    say "then run this command again."
    exit 1
  fi
fi

apt() { "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 "$@"; }
if [ ${#foreign[@]} -gt 0 ]; then
  say "adding the i386 architecture (for the 32-bit Windows program under Wine)"
  "${as_root[@]}" dpkg --add-architecture i386
fi
say "installing ${#missing[@]} missing packages and what they need: ${missing[*]}"
say "step 1 of 2: reading the package lists (apt-get update)"
apt update
# What apt will fetch, to say how long it may take: the download at 20 MB/s
# (a fast link) or 2 MB/s (a slow one), and about 0.2 s per package to unpack
# and set up.
sizes=$(apt-get install -qq --print-uris --no-install-recommends "${missing[@]}" 2>/dev/null |
        awk '{n++; bytes += $3} END {printf "%d %d\n", n, bytes / 1048576}')
read -r count megabytes <<<"${sizes:-0 0}"
fast=$(( (megabytes / 20 + count / 5) / 60 + 1 ))
slow=$(( (megabytes / 2 + count / 5) / 60 + 1 ))
say "step 2 of 2: $count packages, $megabytes MB to download and set up;" \
    "this takes about $fast minutes on a fast link, up to $slow on a slow one"
progress=()
[ -t 1 ] && progress=(-o Dpkg::Progress-Fancy=1)
apt install -y --no-install-recommends "${progress[@]}" "${missing[@]}"
say "done in $SECONDS s: ${missing[*]}"
