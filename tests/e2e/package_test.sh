#!/usr/bin/env bash
# The Debian package: a valid menu entry, the theme icons at every size (the
# 32-pixel one the program icon itself, pixel for pixel), exactly the files a
# desktop program installs, the Qt runtime among its dependencies; unpacked
# into an empty root, the installed program runs on a desktop and docks its icon.
. "$(dirname "$0")/e2e-lib.sh"
: "${VIMO_BINARY_DIR:?VIMO_BINARY_DIR names the build folder}"
: "${VIMO_VERSION:?VIMO_VERSION is the project version}"
for tool in desktop-file-validate dpkg-deb cpack identify compare; do
  command -v "$tool" >/dev/null || { echo "package_test: $tool is missing (scripts/install-deps.sh test)" >&2; exit 1; }
done
e2e_begin

sizes=(16 22 24 32 48 64)
icon=$VIMO_SOURCE_DIR/src/about/pictures/program.ico

e2e_check "the menu entry passes desktop-file-validate" \
  desktop-file-validate "$VIMO_SOURCE_DIR/packaging/vimo-pinlet.desktop"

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

expected=./usr/bin/vimo-pinlet$'\n'./usr/share/applications/vimo-pinlet.desktop
for s in "${sizes[@]}"; do expected+=$'\n'"./usr/share/icons/hicolor/${s}x${s}/apps/vimo-pinlet.png"; done
actual=$(awk '$1 !~ /^d/ {print $6}' "$E2E_ART/contents.txt" | sort)
e2e_equal "the package holds exactly the program, its menu entry and its icons" \
  "$(echo "$expected" | sort)" "$actual"
e2e_equal "every entry belongs to root" "root/root" "$(awk '{print $2}' "$E2E_ART/contents.txt" | sort -u)"
e2e_check "the program is executable" grep -q '^-rwxr-xr-x .* ./usr/bin/vimo-pinlet$' "$E2E_ART/contents.txt"

e2e_equal "package name" vimo-pinlet "$(dpkg-deb -f "$deb" Package)"
e2e_equal "package version" "$VIMO_VERSION" "$(dpkg-deb -f "$deb" Version)"
depends=$(dpkg-deb -f "$deb" Depends)
e2e_log "Depends: $depends"
dep_names=$(tr "," "\n" <<<"$depends" | sed "s/([^)]*)//; s/|.*//" | tr -d " ")
for lib in libqt6widgets6 libqt6gui6 libqt6core6 libc6 libstdc++6; do
  e2e_check "depends on $lib" grep -q -x -F "$lib" <<<"$dep_names"
done
# Every dependency names a real package (it is installed here, where the program runs).
for dep in $dep_names; do
  e2e_check "dependency $dep is a known package" \
    bash -c "dpkg-query -W -f='\${Status}' '$dep' 2>/dev/null | grep -q 'install ok installed'"
done

# ---- unpacked into an empty root
root=$E2E_TMP/root
dpkg -x "$deb" "$root" || e2e_abort "dpkg -x failed"
e2e_check "the installed menu entry passes desktop-file-validate" \
  desktop-file-validate "$root/usr/share/applications/vimo-pinlet.desktop"
exec_name=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/vimo-pinlet.desktop")
icon_name=$(sed -n 's/^Icon=//p' "$root/usr/share/applications/vimo-pinlet.desktop")
e2e_check "the entry's Exec names the installed program" test -x "$root/usr/bin/$exec_name"
for s in "${sizes[@]}"; do
  file=$root/usr/share/icons/hicolor/${s}x${s}/apps/$icon_name.png
  e2e_equal "icon ${s}x${s}: a PNG of that size with alpha" "PNG $s $s srgba" \
    "$(identify -format '%m %w %h %[channels]' "$file" 2>/dev/null)"
done
e2e_equal "the 32-pixel icon is the program icon, pixel for pixel" 0 \
  "$(compare -metric AE "$icon" "$root/usr/share/icons/hicolor/32x32/apps/$icon_name.png" null: 2>&1)"
convert "$icon" -filter point -resize 64x64 "$E2E_TMP/doubled.png"
e2e_equal "the 64-pixel icon is the program icon doubled" 0 \
  "$(compare -metric AE "$E2E_TMP/doubled.png" "$root/usr/share/icons/hicolor/64x64/apps/$icon_name.png" null: 2>&1)"

# ---- the installed program on a desktop
e2e_start_program "$root/usr/bin/vimo-pinlet"
e2e_check "the installed program docks its icon" e2e_wait_icon 10
e2e_wait_windows "Vimo Pinlet" 0 5 || e2e_fail "the splash window did not go away"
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
