# The Debian package: cpack -G DEB in a build folder makes varnock_<version>_<arch>.deb
# from what `cmake --install` installs, under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME varnock)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Varnock developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "viewer for raw grey image frames received over a serial port")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(VARNOCK_MAINTAINER "Varnock developers <varnock@example.org>"
  CACHE STRING "Maintainer field of the Debian package")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VARNOCK_MAINTAINER}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Libraries from the binaries; the font is what shows the window's Chinese texts,
# Qt's translations the Chinese of its own box buttons and file chooser.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wqy-microhei, qt6-translations-l10n")
# The long description; CPack puts the summary above it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Varnock shows what a camera sensor sees when its microcontroller sends raw
grey frames over a serial port: every byte is one pixel, 0 black to 255
white, M x N bytes a frame, each row optionally led by a line-start flag
byte. Pick a port and a baud rate, describe the frame, open the port and
watch the picture; save it as a BMP file and open saved pictures again.
.
The package also holds varnock-sim, which plays the device over a
pseudo-terminal or a real serial line, varnock-capture, which records the
frames and bytes a device sends without a window, and varnock-ports, which
lists the serial ports the viewer sees.")

# The licence (MIT) as Debian's machine-readable copyright file, and the
# changelog a native package carries, compressed like the man pages.
set(VARNOCK_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/varnock)
set(VARNOCK_CHANGELOG ${CMAKE_BINARY_DIR}/doc/changelog)
add_custom_command(OUTPUT ${VARNOCK_CHANGELOG}.gz
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/resources/deb/changelog ${VARNOCK_CHANGELOG}
  COMMAND gzip -9nf ${VARNOCK_CHANGELOG}
  DEPENDS ${PROJECT_SOURCE_DIR}/resources/deb/changelog
  VERBATIM)
add_custom_target(varnock_changelog ALL DEPENDS ${VARNOCK_CHANGELOG}.gz)
install(FILES ${PROJECT_SOURCE_DIR}/resources/deb/copyright ${VARNOCK_CHANGELOG}.gz DESTINATION ${VARNOCK_DOC_DIR})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)

include(CPack)
