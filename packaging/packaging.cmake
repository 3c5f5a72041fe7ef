# Installation (make install) and the Debian package (make package): the three programs,
# the desktop entry, AppStream metadata, the icon, man pages made from the programs' own
# --help at build time (so they cannot drift), and bash completion for orvanta.
include(GNUInstallDirs)

set(ORVANTA_APP_ID com.orvanta_display.orvanta_shell)
set(ORVANTA_PKG_DIR ${CMAKE_CURRENT_LIST_DIR})
set(ORVANTA_PROGRAMS orvanta-shell orvanta orvanta-sim)
# The window names its desktop entry and icon by the same id.
target_compile_definitions(orvanta-shell PRIVATE ORVANTA_APP_ID="${ORVANTA_APP_ID}")

install(TARGETS ${ORVANTA_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${ORVANTA_PKG_DIR}/${ORVANTA_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${ORVANTA_PKG_DIR}/${ORVANTA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${ORVANTA_PKG_DIR}/${ORVANTA_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${ORVANTA_PKG_DIR}/orvanta.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME orvanta)

find_program(HELP2MAN help2man)
find_program(RSVG_CONVERT rsvg-convert)
if(NOT HELP2MAN OR NOT RSVG_CONVERT)
  message(FATAL_ERROR "The man pages need help2man and the icon's PNGs rsvg-convert (librsvg2-bin): "
                      "run 'make deps', or configure with -DORVANTA_PACKAGING=OFF")
endif()

set(generated)
foreach(program ${ORVANTA_PROGRAMS})
  set(page ${CMAKE_BINARY_DIR}/man/${program}.1.gz)
  add_custom_command(OUTPUT ${page}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND bash ${ORVANTA_PKG_DIR}/make-man.sh $<TARGET_FILE:${program}> ${page} ${PROJECT_VERSION}
    DEPENDS ${program} ${ORVANTA_PKG_DIR}/make-man.sh ${ORVANTA_PKG_DIR}/man/serial-access.h2m
            ${ORVANTA_PKG_DIR}/man/${program}.h2m
    COMMENT "Man page of ${program} from its --help"
    VERBATIM)
  list(APPEND generated ${page})
  install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

# PNG sizes beside the SVG, for menus and software centres that do not draw SVG.
foreach(size 48 64 128 256)
  set(png ${CMAKE_BINARY_DIR}/icons/${size}x${size}/${ORVANTA_APP_ID}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}
    COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${ORVANTA_PKG_DIR}/${ORVANTA_APP_ID}.svg
    DEPENDS ${ORVANTA_PKG_DIR}/${ORVANTA_APP_ID}.svg
    VERBATIM)
  list(APPEND generated ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(orvanta_packaging_files ALL DEPENDS ${generated})

# The completion offers what orvanta's help names; checked with every test run.
add_test(NAME bash_completion
         COMMAND bash ${ORVANTA_PKG_DIR}/check-completion.sh $<TARGET_FILE:orvanta>
                 ${ORVANTA_PKG_DIR}/orvanta.bash-completion)

# The .deb: Depends from the programs' libraries (dpkg-shlibdeps), stripped programs.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvanta)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Orvanta Shell developers")
set(CPACK_PACKAGE_CONTACT "The Orvanta Shell developers <shell@orvanta-display.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "configuration and service tool for the Orvanta display module")
# CPack puts the summary above this as the description's first line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Orvanta Shell sets up and looks after the Orvanta display module, an aftermarket
colour display in the instrument cluster of VW-group cars, over a USB-UART cable,
a Bluetooth serial port or a WiFi serial bridge: it reads, edits and writes the
module's configuration records, keeps backups, uploads flash-disk images, edits
the service-records database and sends test commands.
.
The package holds the window (orvanta-shell), the command line for scripts and
remote sessions (orvanta) and a simulated module for trying both without
hardware (orvanta-sim). Serial ports need membership of the dialout group: see
orvanta-shell(1).")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://orvanta-display.com/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's X11 platform comes with its GUI library; a Wayland session wants Qt's own plugin.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-wayland)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)
