# How the project's own targets are made: warnings on (the code builds without any; Qt's headers
# come in as system headers) and every include written from the source root
# (#include "core/rasteriser.h").
set(VARNOCK_WARNINGS -Wall -Wextra)

function(varnock_code target)
  target_compile_options(${target} PRIVATE ${VARNOCK_WARNINGS})
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  else()
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  endif()
endfunction()

# varnock_library(NAME SOURCES files... [LIBS libs...]): a static library; LIBS are public.
function(varnock_library name)
  cmake_parse_arguments(L "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${L_SOURCES})
  target_link_libraries(${name} PUBLIC ${L_LIBS})
  varnock_code(${name})
endfunction()

# varnock_executable(NAME [EXCLUDE_FROM_ALL] SOURCES files... [LIBS libs...])
function(varnock_executable name)
  cmake_parse_arguments(E "EXCLUDE_FROM_ALL" "" "SOURCES;LIBS" ${ARGN})
  if(E_EXCLUDE_FROM_ALL)
    add_executable(${name} EXCLUDE_FROM_ALL ${E_SOURCES})
  else()
    add_executable(${name} ${E_SOURCES})
  endif()
  target_link_libraries(${name} PRIVATE ${E_LIBS})
  varnock_code(${name})
endfunction()

# varnock_platform_sources(TARGET POSIX files... [WINDOWS files...]): the files only one kind of
# system has, behind headers that name none of its types. A new platform supplies its own list.
function(varnock_platform_sources target)
  cmake_parse_arguments(P "" "" "POSIX;WINDOWS" ${ARGN})
  if(WIN32)
    target_sources(${target} PRIVATE ${P_WINDOWS})
  elseif(UNIX)
    target_sources(${target} PRIVATE ${P_POSIX})
  endif()
endfunction()
