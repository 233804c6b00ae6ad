# Where `cmake --install` puts the programs and the files that make them a desktop program, and
# the Debian package that CPack makes of them (`cpack -G DEB` in the build folder).
include(GNUInstallDirs)

# tessivo-cli loads its command modules from its own folder only, so both live in a private
# folder (under /usr/lib/<multiarch> in the package); the command on the search path is a link
# to it.
set(TESSIVO_PRIVATE_DIR ${CMAKE_INSTALL_LIBDIR}/tessivo)
install(TARGETS tessivo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS tessivo-cli RUNTIME DESTINATION ${TESSIVO_PRIVATE_DIR})
install(TARGETS tessivo_cli_commands tessivo_cli_capture tessivo_cli_snap
        LIBRARY DESTINATION ${TESSIVO_PRIVATE_DIR})
install(CODE "
  set(link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/tessivo-cli\")
  file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  file(CREATE_LINK ../${TESSIVO_PRIVATE_DIR}/tessivo-cli \"\${link}\" SYMBOLIC)
  message(STATUS \"Installing: \${link} -> ../${TESSIVO_PRIVATE_DIR}/tessivo-cli\")
")

set(desktop_dir ${PROJECT_SOURCE_DIR}/resources/desktop)
install(FILES ${desktop_dir}/example.brenlo.Tessivo.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${desktop_dir}/example.brenlo.Tessivo.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${TESSIVO_THEME_ICON_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${PROJECT_SOURCE_DIR}/resources/pictures/tessivo.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# The program carries its help pages and writes them into each user's base folder; this copy
# is for reading them without it.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/help/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tessivo/help)

# The manual pages, written from the programs' own --help each time they are built.
set(man_pages)
foreach(program tessivo tessivo-cli)
  if(program STREQUAL "tessivo")
    set(summary "camera capture, annotation and FTP upload on a schedule, the desktop program")
    set(see_also tessivo-cli)
    set(depends tessivo)
  else()
    set(summary "the Tessivo core without windows, for scripts and headless machines")
    set(see_also tessivo)
    set(depends tessivo-cli tessivo_cli_commands tessivo_cli_capture tessivo_cli_snap)
  endif()
  set(page ${PROJECT_BINARY_DIR}/man/${program}.1)
  add_custom_command(
    OUTPUT ${page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
            ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${program}> -DNAME=${program}
            -DSUMMARY=${summary} -DVERSION=${PROJECT_VERSION} -DSEE_ALSO=${see_also}
            -DOUT=${page} -P ${PROJECT_SOURCE_DIR}/cmake/ManPage.cmake
    COMMAND gzip -9nf ${page}
    DEPENDS ${depends} ${PROJECT_SOURCE_DIR}/cmake/ManPage.cmake
    COMMENT "Writing the manual page of ${program} from its --help"
    VERBATIM)
  list(APPEND man_pages ${page}.gz)
endforeach()
add_custom_target(man_pages ALL DEPENDS ${man_pages})
install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# What a Debian package carries beside the programs: the copyright and the changelog.
install(FILES ${PROJECT_SOURCE_DIR}/resources/debian/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tessivo)
set(changelog ${PROJECT_BINARY_DIR}/changelog.gz)
add_custom_command(
  OUTPUT ${changelog}
  COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/resources/debian/changelog > ${changelog}
  DEPENDS ${PROJECT_SOURCE_DIR}/resources/debian/changelog
  COMMENT "Compressing the changelog"
  VERBATIM)
add_custom_target(changelog ALL DEPENDS ${changelog})
install(FILES ${changelog} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tessivo)

set(CPACK_PACKAGE_NAME tessivo)
set(CPACK_PACKAGE_VENDOR "Brenlo")
set(CPACK_PACKAGE_CONTACT "Brenlo <support@brenlo.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "camera capture, annotation and FTP upload on a schedule")
# Debian wraps nothing: each line of the long description stays within 80 columns.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Tessivo runs one video camera: live video, still frames stamped with a\n"
    "caption, time stamp and logo, saved as JPEG, BMP, GIF or PNG and uploaded\n"
    "by FTP once, continuously or on a weekly schedule, optionally over a\n"
    "dial-up line. tessivo-cli is the program without windows.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
# The libraries the programs link come from dpkg-shlibdeps; these are what they load at run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, fonts-liberation2, qt6-qpa-plugins")
# xdg-open shows the help pages and the home page in the desktop's browser.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, ppp")
set(CPACK_GENERATOR DEB)
include(CPack)
