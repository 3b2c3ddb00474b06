# Installing Tessera the way a Linux package expects, and `make package`:
#   <prefix>/lib/tessera/             the program folder (program, liblumoui.so,
#                                     config.xml, layouts, languages, skins)
#   <prefix>/bin/tessera              a link to lib/tessera/tessera; the program
#                                     finds its folder through /proc/self/exe
#   <prefix>/lib/udev/rules.d/        70-tessera.rules, from config.xml
#   <prefix>/share/applications/      tessera.desktop
#   <prefix>/share/metainfo/          the AppStream metainfo, from config.xml
#   <prefix>/share/icons/hicolor/     the icon drawn by skingen, 16-512 px
#   <prefix>/share/man/man1/          tessera.1.gz

set(TESSERA_APP_ID example.tesserakeys.Tessera)
set(TESSERA_PACKAGING_DIR ${CMAKE_BINARY_DIR}/packaging)
set(TESSERA_PACKAGING_SOURCE ${PROJECT_SOURCE_DIR}/data/packaging)
set(TESSERA_UDEV_RULE ${TESSERA_PACKAGING_DIR}/70-tessera.rules)
set(TESSERA_METAINFO ${TESSERA_PACKAGING_DIR}/${TESSERA_APP_ID}.metainfo.xml)
set(TESSERA_DESKTOP_FILE ${TESSERA_PACKAGING_SOURCE}/tessera.desktop)
set(TESSERA_ICON_SIZES 16 24 32 48 64 128 256 512)

# The version goes in now; desktopgen fills in the modalias lines.
set(MODALIAS_LINES "@MODALIAS_LINES@")
configure_file(${TESSERA_PACKAGING_SOURCE}/tessera.metainfo.xml.in ${TESSERA_PACKAGING_DIR}/metainfo-template.xml @ONLY)

add_custom_command(
  OUTPUT ${TESSERA_UDEV_RULE} ${TESSERA_METAINFO}
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
    $<TARGET_FILE:desktopgen> --config ${PROJECT_SOURCE_DIR}/data/config.xml
      --rules ${TESSERA_UDEV_RULE}
      --metainfo-template ${TESSERA_PACKAGING_DIR}/metainfo-template.xml --metainfo ${TESSERA_METAINFO}
  DEPENDS desktopgen ${PROJECT_SOURCE_DIR}/data/config.xml ${TESSERA_PACKAGING_DIR}/metainfo-template.xml
  COMMENT "Writing the udev rule and the AppStream metainfo from config.xml"
  VERBATIM)

# Debian wants compressed manual pages and changelogs, without time stamps.
set(TESSERA_MAN_PAGE ${TESSERA_PACKAGING_DIR}/tessera.1.gz)
set(TESSERA_CHANGELOG ${TESSERA_PACKAGING_DIR}/changelog.gz)
add_custom_command(
  OUTPUT ${TESSERA_MAN_PAGE} ${TESSERA_CHANGELOG}
  COMMAND sh -c "gzip -9nc '${TESSERA_PACKAGING_SOURCE}/tessera.1' > '${TESSERA_MAN_PAGE}'"
  COMMAND sh -c "gzip -9nc '${TESSERA_PACKAGING_SOURCE}/changelog' > '${TESSERA_CHANGELOG}'"
  DEPENDS ${TESSERA_PACKAGING_SOURCE}/tessera.1 ${TESSERA_PACKAGING_SOURCE}/changelog
  COMMENT "Compressing the manual page"
  VERBATIM)

add_custom_target(tessera_desktop_files ALL DEPENDS ${TESSERA_UDEV_RULE} ${TESSERA_METAINFO} ${TESSERA_MAN_PAGE})
if(TARGET tessera_program)
  add_dependencies(tessera_program tessera_desktop_files)
endif()

# bin/tessera: a relative link, made here and installed as a link.
file(MAKE_DIRECTORY ${TESSERA_PACKAGING_DIR}/bin)
file(CREATE_LINK ../lib/tessera/tessera ${TESSERA_PACKAGING_DIR}/bin/tessera SYMBOLIC)

# The program and its toolkit library as targets, so their run path becomes
# $ORIGIN alone (the build's folders stay out of the package); the library
# is not executable.
install(TARGETS tessera RUNTIME DESTINATION lib/tessera)
install(TARGETS lumoui LIBRARY DESTINATION lib/tessera
  PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
# The rest of the program folder as the build assembles it; its icon copies
# go to share/.
install(DIRECTORY ${TESSERA_DIST_DIR}/ DESTINATION lib/tessera
  PATTERN icons EXCLUDE
  PATTERN tessera EXCLUDE
  PATTERN liblumoui.so EXCLUDE
  PATTERN lumoui-gallery EXCLUDE)
install(FILES ${TESSERA_PACKAGING_DIR}/bin/tessera DESTINATION bin)
install(FILES ${TESSERA_UDEV_RULE} DESTINATION lib/udev/rules.d)
install(FILES ${TESSERA_DESKTOP_FILE} DESTINATION share/applications)
install(FILES ${TESSERA_METAINFO} DESTINATION share/metainfo)
install(FILES ${TESSERA_MAN_PAGE} DESTINATION share/man/man1)
install(FILES ${TESSERA_PACKAGING_SOURCE}/copyright DESTINATION share/doc/tessera)
install(FILES ${TESSERA_CHANGELOG} DESTINATION share/doc/tessera RENAME changelog.gz)
foreach(size ${TESSERA_ICON_SIZES})
  install(FILES ${TESSERA_DIST_DIR}/icons/hicolor/${size}x${size}/apps/tessera.png
    DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()

# The Debian package. Its dependencies are computed by dpkg-shlibdeps from
# the libraries the program and liblumoui.so link; only the HID library is
# named here, because the program loads it at run time (dlopen), where
# dpkg-shlibdeps cannot see it.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tessera)
set(CPACK_PACKAGE_VENDOR "Tessera Keys")
set(CPACK_PACKAGE_CONTACT "Tessera Keys <support@tesserakeys.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "configuration program for Tessera keyboards")
set(CPACK_PACKAGE_DESCRIPTION "Tessera sets up the keys, lighting, macros and profiles of Tessera\n\
keyboards over USB or their 2.4 GHz receiver. A udev rule lets the user\n\
at the seat reach the keyboard without root; scripts can drive the running\n\
program from the command line.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.tesserakeys.example/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# liblumoui.so lives in the program folder and is found there through $ORIGIN.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${TESSERA_DIST_DIR})
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libhidapi-hidraw0")
# The repair button and --install-udev-rule ask for the password through pkexec.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "pkexec, udev")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Our own maintainer scripts apply the udev rule at once. They also keep
# CPack's ldconfig calls out: liblumoui.so is private to the program folder.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${TESSERA_PACKAGING_SOURCE}/postinst ${TESSERA_PACKAGING_SOURCE}/postrm)
# Debian ships stripped programs; debug symbols stay in the build folder.
set(CPACK_STRIP_FILES ON)
include(CPack)
