# Where `cmake --install` puts the programs and the files that make them a desktop program, and
# the Debian package that CPack makes of them (`cpack -G DEB` in the build folder).
include(GNUInstallDirs)

# tessivo-cli loads its command modules from its own folder only, so both live in a private
# folder; the command on the search path is a link to it.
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

set(CPACK_PACKAGE_NAME tessivo)
set(CPACK_PACKAGE_VENDOR "Brenlo")
set(CPACK_PACKAGE_CONTACT "Brenlo <support@brenlo.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "camera capture, annotation and FTP upload on a schedule")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Tessivo runs one video camera: live video, still frames stamped with a caption, time stamp\n"
    "and logo, saved as JPEG, BMP, GIF or PNG and uploaded by FTP once, continuously or on a\n"
    "weekly schedule, optionally over a dial-up line. tessivo-cli is the program without windows.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.brenlo.example/")
# The libraries the programs link come from dpkg-shlibdeps; these are what they load at run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, fonts-liberation2, qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "ppp")
set(CPACK_GENERATOR DEB)
include(CPack)
