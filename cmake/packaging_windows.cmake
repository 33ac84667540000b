# The Windows packages: a zip and an installer (cpack in build-windows/). Both hold one folder:
# the four programs at its top (CMAKE_INSTALL_BINDIR is "." here, see windows.cmake), the DLLs
# and Qt plugins they load, Qt's Chinese texts, the licence texts.
#   cmake --build build-windows --target package    both, in build-windows/
#   cpack -G ZIP | -G NSIS                          one of them (in build-windows/)
set(VARNOCK_WINDOWS_PROGRAMS varnock varnock-capture varnock-ports varnock-sim)

# A plain `cmake --install` lands in the build folder, not in a "C:/Program Files" made in the
# working folder.
if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
  set(CMAKE_INSTALL_PREFIX ${CMAKE_BINARY_DIR}/install CACHE PATH "Where cmake --install puts the package's folder" FORCE)
endif()

# Qt loads its plugins by name at run time, so no import table lists them: the platform plugin,
# and the native style where Qt has it (without it Widgets falls back to its built-in style).
# BMP and PNG are built into Qt Gui; the simulator's --image reads JPEG and GIF through plugins.
set(VARNOCK_QT_PLUGINS Qt6::QWindowsIntegrationPlugin)
install(FILES $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin> DESTINATION platforms)
set(VARNOCK_PACKAGE_PE)
foreach(program ${VARNOCK_WINDOWS_PROGRAMS})
  list(APPEND VARNOCK_PACKAGE_PE $<TARGET_FILE_NAME:${program}>)
endforeach()
list(APPEND VARNOCK_PACKAGE_PE platforms/$<TARGET_FILE_NAME:Qt6::QWindowsIntegrationPlugin>)
foreach(plugin QJpegPlugin QGifPlugin)
  if(NOT TARGET Qt6::${plugin})
    message(FATAL_ERROR "The Windows Qt has no ${plugin}: build it with scripts/windows/build-qt.sh")
  endif()
  install(FILES $<TARGET_FILE:Qt6::${plugin}> DESTINATION imageformats)
  list(APPEND VARNOCK_PACKAGE_PE imageformats/$<TARGET_FILE_NAME:Qt6::${plugin}>)
endforeach()
set(VARNOCK_NOTICE_STYLE "")
if(TARGET Qt6::QWindowsVistaStylePlugin)
  install(FILES $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin> DESTINATION styles)
  list(APPEND VARNOCK_PACKAGE_PE styles/$<TARGET_FILE_NAME:Qt6::QWindowsVistaStylePlugin>)
  set(VARNOCK_NOTICE_STYLE ",\n  styles\\qwindowsvistastyle.dll")
endif()

# Qt's own texts in Chinese (box buttons, the file chooser), which the viewer loads from the
# translations folder beside it; its English are Qt's source texts and need no file. From
# Debian's qt6-translations-l10n, made for this Qt version; its copyright file beside the licences.
set(VARNOCK_QT_CHINESE_QM /usr/share/qt6/translations/qtbase_zh_CN.qm)
set(VARNOCK_QT_TRANSLATIONS_COPYRIGHT /usr/share/doc/qt6-translations-l10n/copyright)
if(NOT EXISTS ${VARNOCK_QT_CHINESE_QM} OR NOT EXISTS ${VARNOCK_QT_TRANSLATIONS_COPYRIGHT})
  message(FATAL_ERROR "Qt's Chinese texts are missing: install qt6-translations-l10n (scripts/setup.sh)")
endif()
install(FILES ${VARNOCK_QT_CHINESE_QM} DESTINATION translations)
install(FILES ${VARNOCK_QT_TRANSLATIONS_COPYRIGHT} DESTINATION licenses RENAME qt6-translations-copyright.txt)

# The DLLs: what the programs and plugins import, found in the Windows Qt and the MinGW runtime.
if(NOT CMAKE_OBJDUMP OR NOT CMAKE_STRIP)
  message(FATAL_ERROR "The MinGW objdump and strip are needed to package")
endif()
install(CODE "
  set(VARNOCK_PACKAGE_PE \"${VARNOCK_PACKAGE_PE}\")
  set(VARNOCK_DLL_DIRS \"${VARNOCK_QT_WINDOWS_PREFIX}/bin;${VARNOCK_MINGW_DLL_DIR};${VARNOCK_WINPTHREAD_DLL_DIR}\")
  set(VARNOCK_OBJDUMP \"${CMAKE_OBJDUMP}\")
  set(VARNOCK_STRIP \"${CMAKE_STRIP}\")
  include(\"${PROJECT_SOURCE_DIR}/cmake/windows/install_dlls.cmake\")
")

# Licences: the project's, and those of the libraries shipped with it. NOTICE.txt says which is
# whose and where Qt's source is; the Debian versions are those this machine builds with.
function(varnock_debian_source package out_version)
  execute_process(COMMAND dpkg-query -W -f=${ARGN} ${package}
    OUTPUT_VARIABLE version RESULT_VARIABLE failed OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(failed OR NOT version)
    message(FATAL_ERROR "No Debian package ${package}: its version goes into NOTICE.txt")
  endif()
  set(${out_version} ${version} PARENT_SCOPE)
endfunction()
varnock_debian_source(qt6-base-dev VARNOCK_QT_DEBIAN_VERSION "\${source:Version}")
varnock_debian_source(gcc-mingw-w64-x86-64-posix-runtime VARNOCK_GCC_DEBIAN_VERSION "\${source:Version}")
varnock_debian_source(gcc-mingw-w64-x86-64-posix-runtime VARNOCK_GCC_BUILT_USING "\${Built-Using}")
string(REGEX REPLACE ".*\\(= ([^)]+)\\).*" "\\1" VARNOCK_GCC_SOURCE_VERSION "${VARNOCK_GCC_BUILT_USING}")
string(REGEX REPLACE "-.*" "" VARNOCK_GCC_VERSION "${VARNOCK_GCC_SOURCE_VERSION}")
varnock_debian_source(mingw-w64-x86-64-dev VARNOCK_MINGW_DEBIAN_VERSION "\${source:Version}")
varnock_debian_source(qt6-translations-l10n VARNOCK_QT_TRANSLATIONS_DEBIAN_VERSION "\${source:Version}")
# Qt's configure options as build-qt.sh gives them, so that the notice never drifts from the script.
file(READ ${PROJECT_SOURCE_DIR}/scripts/windows/build-qt.sh build_qt)
if(NOT build_qt MATCHES "\"\\$source_dir/configure\"([^>]*)>configure.log")
  message(FATAL_ERROR "No configure command found in scripts/windows/build-qt.sh")
endif()
string(REGEX REPLACE " *\\\\\n *" "\n        " VARNOCK_QT_CONFIGURE "${CMAKE_MATCH_1}")
string(REPLACE "\"$prefix\"" "PREFIX" VARNOCK_QT_CONFIGURE "${VARNOCK_QT_CONFIGURE}")
string(REPLACE "\"$top/" "\"" VARNOCK_QT_CONFIGURE "${VARNOCK_QT_CONFIGURE}")
string(STRIP "${VARNOCK_QT_CONFIGURE}" VARNOCK_QT_CONFIGURE)
configure_file(${PROJECT_SOURCE_DIR}/resources/windows/NOTICE.txt.in ${CMAKE_BINARY_DIR}/NOTICE.txt @ONLY)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)
install(FILES ${CMAKE_BINARY_DIR}/NOTICE.txt DESTINATION .)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/windows/licenses/ DESTINATION licenses)

# The manual pages as text beside the programs (varnock.txt, varnock-sim.txt, ...): each
# program's --help points there, as Windows has no man.
find_program(VARNOCK_GROFF groff REQUIRED)
file(GLOB VARNOCK_MAN_PAGES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/man/*.1)
set(VARNOCK_MAN_TEXTS)
foreach(page ${VARNOCK_MAN_PAGES})
  get_filename_component(name ${page} NAME_WE)
  set(text ${CMAKE_BINARY_DIR}/manuals/${name}.txt)
  add_custom_command(OUTPUT ${text}
    COMMAND ${CMAKE_COMMAND} -DGROFF=${VARNOCK_GROFF} -DPAGE=${page} -DTEXT=${text}
            -P ${PROJECT_SOURCE_DIR}/cmake/windows/man_to_text.cmake
    DEPENDS ${page} ${PROJECT_SOURCE_DIR}/cmake/windows/man_to_text.cmake
    VERBATIM)
  list(APPEND VARNOCK_MAN_TEXTS ${text})
endforeach()
add_custom_target(varnock_manual_texts ALL DEPENDS ${VARNOCK_MAN_TEXTS})
install(FILES ${VARNOCK_MAN_TEXTS} DESTINATION .)

set(CPACK_GENERATOR ZIP NSIS)
set(CPACK_PACKAGE_NAME Varnock)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Varnock developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "viewer for raw grey image frames received over a serial port")
set(CPACK_PACKAGE_FILE_NAME varnock-${PROJECT_VERSION}-win64)
set(CPACK_PACKAGE_INSTALL_DIRECTORY Varnock)
set(CPACK_STRIP_FILES ON)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)

# The installer: 64-bit, into Program Files\Varnock, with Start-menu entries for the viewer (one in
# English) and an uninstaller (Uninstall.exe, also in the Start menu).
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_PACKAGE_NAME "Varnock")
set(CPACK_NSIS_DISPLAY_NAME "Varnock ${PROJECT_VERSION}")
set(CPACK_PACKAGE_EXECUTABLES varnock Varnock)
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
# A second Start-menu entry opens the window in English.
set(CPACK_NSIS_CREATE_ICONS_EXTRA
  "CreateShortCut '$SMPROGRAMS\\\\$STARTMENU_FOLDER\\\\Varnock (English).lnk' '$INSTDIR\\\\varnock.exe' '--language en'")
set(CPACK_NSIS_DELETE_ICONS_EXTRA "Delete '$SMPROGRAMS\\\\$MUI_TEMP\\\\Varnock (English).lnk'")
set(CPACK_NSIS_INSTALLED_ICON_NAME varnock.exe)
set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/resources/varnock.ico)
set(CPACK_NSIS_MUI_UNIICON ${PROJECT_SOURCE_DIR}/resources/varnock.ico)
# CMake's own installer script with two lines more: an x86-64 Unicode installer (the default is
# a 32-bit one, which a 64-bit-only Windows or Wine cannot start) and the licence's SPDX
# identifier above the licence page.
file(READ ${CMAKE_ROOT}/Modules/Internal/CPack/NSIS.template.in nsis_template)
set(anchor "  SetCompressor @CPACK_NSIS_COMPRESSOR@\n")
string(FIND "${nsis_template}" "${anchor}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "CMake's NSIS.template.in has no \"SetCompressor\" line to put the target after")
endif()
string(REPLACE "${anchor}" "${anchor}  Target amd64-unicode\n  !define MUI_LICENSEPAGE_TEXT_TOP \"SPDX-License-Identifier: MIT\"\n"
  nsis_template "${nsis_template}")
# The uninstaller removes the vendor's key too once it is empty ("Software\Varnock developers"
# would stay behind otherwise): after the last removal of the program's own key beneath it.
set(anchor "  DeleteRegKey /ifempty SHCTX \"Software\\@CPACK_PACKAGE_VENDOR@\\@CPACK_PACKAGE_INSTALL_REGISTRY_KEY@\"\n")
string(FIND "${nsis_template}" "${anchor}" at REVERSE)
if(at EQUAL -1)
  message(FATAL_ERROR "CMake's NSIS.template.in has no last removal of the program's key to follow")
endif()
string(SUBSTRING "${nsis_template}" 0 ${at} before)
string(SUBSTRING "${nsis_template}" ${at} -1 after)
string(REPLACE "${anchor}" "${anchor}  DeleteRegKey /ifempty SHCTX \"Software\\@CPACK_PACKAGE_VENDOR@\"\n" after "${after}")
set(nsis_template "${before}${after}")
file(WRITE ${CMAKE_BINARY_DIR}/cpack-templates/NSIS.template.in "${nsis_template}")
list(PREPEND CMAKE_MODULE_PATH ${CMAKE_BINARY_DIR}/cpack-templates)

include(CPack)
