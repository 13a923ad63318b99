#!/usr/bin/env bash
# Installs the Debian packages a build or a test run needs, and only the missing ones.
# Usage: scripts/install-deps.sh [group...]   groups: build run test e2e fuzz win32 (default: build)
set -euo pipefail

declare -A GROUP
GROUP[build]="cmake ninja-build make g++ pkg-config qt6-base-dev libxcb1-dev libgtest-dev libgmock-dev googletest libbenchmark-dev"
GROUP[run]="xvfb openbox trayer xdotool x11-utils imagemagick x11vnc"
GROUP[test]="clang libclang-rt-dev xvfb openbox trayer xdotool x11-utils imagemagick desktop-file-utils valgrind dbus-daemon dpkg-dev file x11-xserver-utils adwaita-qt6 wmctrl"
GROUP[e2e]="xvfb openbox trayer xdotool x11-utils imagemagick desktop-file-utils dpkg-dev xpad libxcb1-dev x11-xserver-utils adwaita-qt6 wmctrl"
GROUP[fuzz]="clang libclang-rt-dev"
GROUP[win32]="cmake ninja-build g++-mingw-w64-i686 googletest wine wine32:i386 fonts-wine xvfb trayer xdotool x11-utils"
# The package's checks: lintian, appstreamcli, hardening-check (devscripts), man.
GROUP[test]+=" lintian appstream devscripts man-db"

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

if [ "$(id -u)" -ne 0 ]; then
  echo "install-deps: these Debian packages are missing: ${missing[*]}" >&2
  echo "install-deps: install them with: sudo apt-get install ${missing[*]}" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
apt() { apt-get -o DPkg::Lock::Timeout=600 "$@"; }
for p in "${missing[@]}"; do
  case "$p" in
    *:i386)
      if ! dpkg --print-foreign-architectures | grep -qx i386; then
        dpkg --add-architecture i386
      fi ;;
  esac
done
echo "install-deps: installing ${missing[*]}"
apt update -q >/dev/null
apt install -y -q --no-install-recommends "${missing[@]}" >/dev/null
