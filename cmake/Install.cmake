# Installing like a desktop program: the executable (its rule sits with the
# target), a menu entry, an autostart entry, the icon in the hicolor theme at
# the sizes trays and menus ask for, the manual page, AppStream metainfo, the
# copyright and changelog, and a Debian package made from the same rules by CPack.
# Only for the Linux desktop build; the Windows program is a single exe.
if(WIN32 OR CMAKE_CROSSCOMPILING)
  return()
endif()

include(GNUInstallDirs)

# The tray asks for 16 to 32 pixels depending on the panel's height, menus and
# launchers for 32 to 64.
set(VIMO_ICON_SIZES 16 22 24 32 48 64)
set(VIMO_ICON_SOURCE ${PROJECT_SOURCE_DIR}/src/about/pictures/program.ico)
set(VIMO_ICON_THEME_DIR ${CMAKE_BINARY_DIR}/icons/hicolor)

add_executable(icon_to_png ${PROJECT_SOURCE_DIR}/packaging/icon_to_png.cpp)
vimo_warnings(icon_to_png)

set(VIMO_ICON_FILES)
foreach(size IN LISTS VIMO_ICON_SIZES)
  list(APPEND VIMO_ICON_FILES ${VIMO_ICON_THEME_DIR}/${size}x${size}/vimo-pinlet.png)
endforeach()
add_custom_command(
  OUTPUT ${VIMO_ICON_FILES}
  COMMAND icon_to_png ${VIMO_ICON_SOURCE} ${VIMO_ICON_THEME_DIR} ${VIMO_ICON_SIZES}
  DEPENDS icon_to_png ${VIMO_ICON_SOURCE}
  COMMENT "Theme icons from program.ico"
  VERBATIM)
add_custom_target(vimo_icons ALL DEPENDS ${VIMO_ICON_FILES})

foreach(size IN LISTS VIMO_ICON_SIZES)
  install(FILES ${VIMO_ICON_THEME_DIR}/${size}x${size}/vimo-pinlet.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/packaging/vimo-pinlet.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# At login: the notes come back with the desktop. A user turns it off in the
# desktop's session settings (which write a copy with Hidden=true).
set(VIMO_AUTOSTART_DIR /etc/xdg/autostart CACHE PATH "Where the login autostart entry goes")
install(FILES ${PROJECT_SOURCE_DIR}/packaging/vimo-pinlet-autostart.desktop
        DESTINATION ${VIMO_AUTOSTART_DIR} RENAME vimo-pinlet.desktop)

# The manual page and the changelog, compressed as Debian installs them
# (-n: no name or time stamp, so the same sources give the same bytes).
set(VIMO_PACKAGING_DIR ${CMAKE_BINARY_DIR}/packaging)
configure_file(${PROJECT_SOURCE_DIR}/packaging/vimo-pinlet.1.in ${VIMO_PACKAGING_DIR}/vimo-pinlet.1 @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/invalid.vimo.pinlet.metainfo.xml.in
               ${VIMO_PACKAGING_DIR}/invalid.vimo.pinlet.metainfo.xml @ONLY)
add_custom_command(
  OUTPUT ${VIMO_PACKAGING_DIR}/vimo-pinlet.1.gz ${VIMO_PACKAGING_DIR}/changelog.gz
  COMMAND gzip -9nc ${VIMO_PACKAGING_DIR}/vimo-pinlet.1 > ${VIMO_PACKAGING_DIR}/vimo-pinlet.1.gz
  COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/packaging/changelog > ${VIMO_PACKAGING_DIR}/changelog.gz
  DEPENDS ${VIMO_PACKAGING_DIR}/vimo-pinlet.1 ${PROJECT_SOURCE_DIR}/packaging/changelog
  COMMENT "Compressed manual page and changelog"
  VERBATIM)
add_custom_target(vimo_docs ALL DEPENDS ${VIMO_PACKAGING_DIR}/vimo-pinlet.1.gz ${VIMO_PACKAGING_DIR}/changelog.gz)
install(FILES ${VIMO_PACKAGING_DIR}/vimo-pinlet.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${VIMO_PACKAGING_DIR}/invalid.vimo.pinlet.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${VIMO_PACKAGING_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vimo-pinlet)

# A stripped install (CPack's, or `cmake --install --strip`) also drops the
# sections nothing reads at run time, as Debian's own packages do.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/vimo-pinlet\"
                    COMMAND_ERROR_IS_FATAL ANY)
  endif()")

# `cpack -G DEB` in the build folder, after a full build.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vimo-pinlet)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Vimo")
set(CPACK_PACKAGE_CONTACT "Vimo Pinlet developers <pinlet@vimo.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "sticky notes that live in the notification area")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Small yellow notes kept in the system tray.\nA click on the tray icon opens a new note; the tray menu shows, hides\nand deletes all notes. Notes and options are kept from one run to the next.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The Qt libraries (and with libqt6gui6 the X11 platform plugin) come from the
# executable's own links.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Folders 0755 whatever the umask of the one who packs.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# The autostart entry is the administrator's to change: a conffile.
file(WRITE ${VIMO_PACKAGING_DIR}/conffiles "${VIMO_AUTOSTART_DIR}/vimo-pinlet.desktop\n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${VIMO_PACKAGING_DIR}/conffiles)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
include(CPack)
