#!/usr/bin/env bash
# The Debian package: lintian finds no error and no warning; valid menu and
# autostart entries and AppStream metainfo; the theme icons at every size (the
# 32-pixel one the program icon itself, pixel for pixel); exactly the files a
# desktop program installs, with its manual page, copyright and changelog; the
# Qt runtime among its dependencies; the program built with Debian's hardening;
# unpacked into an empty root, the installed program runs on a desktop and
# docks its icon.
. "$(dirname "$0")/e2e-lib.sh"
: "${VIMO_BINARY_DIR:?VIMO_BINARY_DIR names the build folder}"
: "${VIMO_VERSION:?VIMO_VERSION is the project version}"
for tool in desktop-file-validate dpkg-deb cpack identify compare lintian appstreamcli hardening-check \
            dpkg-parsechangelog man; do
  command -v "$tool" >/dev/null || { echo "package_test: $tool is missing (scripts/install-deps.sh test)" >&2; exit 1; }
done
e2e_begin

sizes=(16 22 24 32 48 64)
icon=$VIMO_SOURCE_DIR/src/about/pictures/program.ico

e2e_check "the menu entry passes desktop-file-validate" \
  desktop-file-validate "$VIMO_SOURCE_DIR/packaging/vimo-pinlet.desktop"
e2e_check "the autostart entry passes desktop-file-validate" \
  desktop-file-validate "$VIMO_SOURCE_DIR/packaging/vimo-pinlet-autostart.desktop"

# The protections that every one of Debian's own programs has.
hardened() {  # hardened PROGRAM: each protection reported "yes"
  local report protection ok=0
  report=$(hardening-check "$1" 2>&1)
  echo "$report" >>"$E2E_ART/hardening.txt"
  for protection in "Position Independent Executable" "Stack protected" "Fortify Source functions" \
                    "Read-only relocations" "Immediate binding"; do
    grep -q "^ $protection: yes" <<<"$report" || { e2e_log "not hardened: $(grep "^ $protection:" <<<"$report")"; ok=1; }
  done
  return $ok
}
e2e_check "the built program has PIE, stack protector, fortify, relro and bindnow" hardened "$VIMO_PINLET"

# ---- the package
pkgdir=$E2E_TMP/pkg
cpack -G DEB --config "$VIMO_BINARY_DIR/CPackConfig.cmake" -B "$pkgdir" >"$E2E_ART/cpack.log" 2>&1 ||
  e2e_abort "cpack failed (see $E2E_ART/cpack.log)"
deb=$(ls "$pkgdir"/*.deb 2>/dev/null)
e2e_equal "cpack made one package" 1 "$(echo "$deb" | grep -c .)"
[ -f "$deb" ] || e2e_abort "no package"
e2e_equal "package file name" "vimo-pinlet_${VIMO_VERSION}_$(dpkg --print-architecture).deb" "$(basename "$deb")"
dpkg-deb -c "$deb" >"$E2E_ART/contents.txt"
dpkg-deb -I "$deb" >"$E2E_ART/info.txt"

expected="./etc/xdg/autostart/vimo-pinlet.desktop
./usr/bin/vimo-pinlet
./usr/share/applications/vimo-pinlet.desktop
./usr/share/doc/vimo-pinlet/changelog.gz
./usr/share/doc/vimo-pinlet/copyright
./usr/share/man/man1/vimo-pinlet.1.gz
./usr/share/metainfo/invalid.vimo.pinlet.metainfo.xml"
for s in "${sizes[@]}"; do expected+=$'\n'"./usr/share/icons/hicolor/${s}x${s}/apps/vimo-pinlet.png"; done
actual=$(awk '$1 !~ /^d/ {print $6}' "$E2E_ART/contents.txt" | sort)
e2e_equal "the package holds exactly the program, its entries, icons, manual page, metainfo and documents" \
  "$(echo "$expected" | sort)" "$actual"
e2e_equal "every entry belongs to root" "root/root" "$(awk '{print $2}' "$E2E_ART/contents.txt" | sort -u)"
e2e_check "the program is executable" grep -q '^-rwxr-xr-x .* ./usr/bin/vimo-pinlet$' "$E2E_ART/contents.txt"

e2e_equal "package name" vimo-pinlet "$(dpkg-deb -f "$deb" Package)"
e2e_equal "package version" "$VIMO_VERSION" "$(dpkg-deb -f "$deb" Version)"
depends=$(dpkg-deb -f "$deb" Depends)
e2e_log "Depends: $depends"
dep_names=$(tr "," "\n" <<<"$depends" | sed "s/([^)]*)//; s/|.*//" | tr -d " ")
# Debian 13 renamed some libraries for 64-bit time: libqt6core6t64.
for lib in libqt6widgets6 libqt6gui6 libqt6core6 libc6 libstdc++6; do
  e2e_check "depends on $lib" grep -q -x -E "${lib//+/\\+}(t64)?" <<<"$dep_names"
done
# Every dependency names a real package (it is installed here, where the program runs).
for dep in $dep_names; do
  e2e_check "dependency $dep is a known package" \
    bash -c "dpkg-query -W -f='\${Status}' '$dep' 2>/dev/null | grep -q 'install ok installed'"
done

# ---- what a distribution checks
# lintian as Debian's archive runs it; errors and warnings fail, the
# informational and pedantic tags are kept in the log.
lintian --display-info --pedantic --color never "$deb" >"$E2E_ART/lintian.txt" 2>&1
lintian_status=$?
e2e_log "lintian ($lintian_status): $(grep -v 'running with root privileges' "$E2E_ART/lintian.txt" | tr '\n' ' ')"
e2e_equal "lintian reports no errors or warnings" "" "$(grep -E '^(E|W):' "$E2E_ART/lintian.txt")"
e2e_check "lintian ran on the package" test "$lintian_status" -lt 2
e2e_equal "the autostart entry is a conffile" "/etc/xdg/autostart/vimo-pinlet.desktop" \
  "$(dpkg-deb --ctrl-tarfile "$deb" | tar -xO ./conffiles 2>/dev/null)"

# ---- unpacked into an empty root
root=$E2E_TMP/root
dpkg -x "$deb" "$root" || e2e_abort "dpkg -x failed"
e2e_check "the installed menu entry passes desktop-file-validate" \
  desktop-file-validate "$root/usr/share/applications/vimo-pinlet.desktop"
e2e_check "the installed autostart entry passes desktop-file-validate" \
  desktop-file-validate "$root/etc/xdg/autostart/vimo-pinlet.desktop"
e2e_equal "the autostart entry starts the installed program" "vimo-pinlet" \
  "$(sed -n 's/^Exec=//p' "$root/etc/xdg/autostart/vimo-pinlet.desktop")"
e2e_check "the autostart entry is not hidden from the desktop's settings" \
  bash -c "! grep -q -E '^(Hidden|NoDisplay)=true' '$root/etc/xdg/autostart/vimo-pinlet.desktop'"
metainfo=$root/usr/share/metainfo/invalid.vimo.pinlet.metainfo.xml
appstreamcli validate --no-net --pedantic "$metainfo" >"$E2E_ART/appstream.txt" 2>&1
e2e_check "appstreamcli validate accepts the metainfo" test $? = 0
e2e_equal "the metainfo launches the menu entry" "vimo-pinlet.desktop" \
  "$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$metainfo")"
e2e_equal "the metainfo gives this version" "$VIMO_VERSION" "$(sed -n 's:.*<release version="\([^"]*\)".*:\1:p' "$metainfo")"
e2e_equal "the changelog gives this version" "$VIMO_VERSION" \
  "$(dpkg-parsechangelog -l "$root/usr/share/doc/vimo-pinlet/changelog.gz" -S Version 2>/dev/null)"
e2e_check "the copyright file names its licence" \
  grep -q -x 'License: Expat' "$root/usr/share/doc/vimo-pinlet/copyright"
MANWIDTH=80 man --warnings -l "$root/usr/share/man/man1/vimo-pinlet.1.gz" >"$E2E_ART/man.txt" 2>"$E2E_ART/man-warnings.txt"
e2e_equal "the manual page renders without a warning" "" "$(cat "$E2E_ART/man-warnings.txt")"
for word in --help --version --new vimo.ini XDG_CONFIG_HOME SIGTERM SIGHUP SIGINT "Vimo Pinlet $VIMO_VERSION"; do
  e2e_check "the manual page tells of $word" grep -q -F -- "$word" "$E2E_ART/man.txt"
done
# Every option the program's --help lists is in the manual page.
"$root/usr/bin/vimo-pinlet" --help >"$E2E_ART/help.txt" 2>&1
options=$(grep -o -E '^  --[a-z-]+' "$E2E_ART/help.txt" | tr -d ' ')
e2e_check "--help lists options" test -n "$options"
for option in $options; do
  e2e_check "the manual page documents $option" grep -q -F -- "$option" "$E2E_ART/man.txt"
done
e2e_check "the installed program's --version is the package's" \
  grep -q -F "$VIMO_VERSION" <<<"$("$root/usr/bin/vimo-pinlet" --version 2>&1)"
e2e_check "the installed program has PIE, stack protector, fortify, relro and bindnow" \
  hardened "$root/usr/bin/vimo-pinlet"
exec_name=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/vimo-pinlet.desktop")
icon_name=$(sed -n 's/^Icon=//p' "$root/usr/share/applications/vimo-pinlet.desktop")
e2e_check "the entry's Exec names the installed program" test -x "$root/usr/bin/$exec_name"
# (ImageMagick 7 follows the channels with their count: "srgba 4.0".)
for s in "${sizes[@]}"; do
  file=$root/usr/share/icons/hicolor/${s}x${s}/apps/$icon_name.png
  e2e_equal "icon ${s}x${s}: a PNG of that size with alpha" "PNG $s $s srgba" \
    "$(identify -format '%m %w %h %[channels]' "$file" 2>/dev/null | awk '{print $1, $2, $3, $4}')"
done
e2e_equal "the 32-pixel icon is the program icon, pixel for pixel" 0 \
  "$(compare -metric AE "$icon" "$root/usr/share/icons/hicolor/32x32/apps/$icon_name.png" null: 2>&1)"
e2e_magick "$icon" -filter point -resize 64x64 "$E2E_TMP/doubled.png"
e2e_equal "the 64-pixel icon is the program icon doubled" 0 \
  "$(compare -metric AE "$E2E_TMP/doubled.png" "$root/usr/share/icons/hicolor/64x64/apps/$icon_name.png" null: 2>&1)"

# ---- the installed program on a desktop
e2e_start_program "$root/usr/bin/vimo-pinlet"
e2e_check "the installed program docks its icon" e2e_wait_icon 10
e2e_wait_splash_gone 5 || e2e_fail "the splash window did not go away"
e2e_click_icon 1
e2e_check "a click on its icon makes a note" e2e_wait_windows Pinlet 1 3
e2e_shot installed-program
kill -TERM "$PROGRAM_PID"
if e2e_wait_exit 10; then
  e2e_equal "exit status on SIGTERM" 0 "$PROGRAM_STATUS"
else
  e2e_fail "the installed program did not end on SIGTERM"
fi
e2e_equal "it stored its note" 1 "$(ini_get "$STORE" boot file)"
e2e_finish
