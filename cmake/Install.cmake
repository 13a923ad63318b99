# Installing like a desktop program: the executable (its rule sits with the
# target), a menu entry, the icon in the hicolor theme at the sizes trays and
# menus ask for, and a Debian package made from the same rules by CPack.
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
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
include(CPack)
