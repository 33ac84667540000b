# The Windows build, cross-compiled here (cmake/toolchains/mingw-w64-x86_64.cmake) and run under
# Wine: programs the build or ctest runs go through wine-run.sh, which starts them in the
# build's own Wine prefix with the Qt and MinGW DLLs on their path.
find_program(VARNOCK_WINE wine REQUIRED)

# Installed, the programs sit at the top of one folder beside their DLLs, as Windows finds them
# (cmake/packaging_windows.cmake): no bin/.
set(CMAKE_INSTALL_BINDIR .)

# Where the MinGW runtime DLLs are: libstdc++ and libgcc beside the compiler's own
# libraries, winpthread in the MinGW root.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++-6.dll
  OUTPUT_VARIABLE VARNOCK_LIBSTDCXX_DLL OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libwinpthread-1.dll
  OUTPUT_VARIABLE VARNOCK_WINPTHREAD_DLL OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(VARNOCK_MINGW_DLL_DIR ${VARNOCK_LIBSTDCXX_DLL} DIRECTORY)
get_filename_component(VARNOCK_WINPTHREAD_DLL_DIR ${VARNOCK_WINPTHREAD_DLL} DIRECTORY)
set(VARNOCK_MINGW_RUNTIME_DLLS ${VARNOCK_LIBSTDCXX_DLL} ${VARNOCK_MINGW_DLL_DIR}/libgcc_s_seh-1.dll
  ${VARNOCK_WINPTHREAD_DLL})
foreach(dll ${VARNOCK_MINGW_RUNTIME_DLLS})
  if(NOT EXISTS ${dll})
    message(FATAL_ERROR "MinGW runtime DLL not found: ${dll}")
  endif()
endforeach()

# The Windows Qt's own prefix: its DLLs are in bin/, its plugins beside them.
get_filename_component(VARNOCK_QT_WINDOWS_PREFIX "${Qt6_DIR}/../../.." ABSOLUTE)

set(VARNOCK_WINEPREFIX ${CMAKE_BINARY_DIR}/wine-prefix CACHE PATH "The Wine prefix tests run in")
set(dll_dirs ${VARNOCK_QT_WINDOWS_PREFIX}/bin ${VARNOCK_MINGW_DLL_DIR} ${VARNOCK_WINPTHREAD_DLL_DIR})
set(VARNOCK_WINEPATH)
foreach(dir ${dll_dirs})
  string(REPLACE "/" "\\" dir "Z:${dir}")
  list(APPEND VARNOCK_WINEPATH "${dir}")
endforeach()
list(JOIN VARNOCK_WINEPATH ";" VARNOCK_WINEPATH)
set(VARNOCK_WINE_PREFIX_SCRIPT ${PROJECT_SOURCE_DIR}/scripts/windows/wine-prefix.sh)
configure_file(${PROJECT_SOURCE_DIR}/cmake/windows/wine-run.sh.in ${CMAKE_BINARY_DIR}/wine-run.sh
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE
  @ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run.sh)
