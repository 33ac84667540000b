# Run at build time (packaging_windows.cmake): a man page as plain UTF-8 text with Windows line
# ends, for the Windows packages, whose --help points to it (Windows has no man). The hyphens,
# minus signs and quotes groff typesets become ASCII again, so that an option copied from the
# text still works.
#   cmake -DGROFF=... -DPAGE=NAME.1 -DTEXT=NAME.txt -P man_to_text.cmake
execute_process(COMMAND ${GROFF} -k -man -Tutf8 -P-c -P-b -P-o -P-u ${PAGE}
  OUTPUT_VARIABLE text RESULT_VARIABLE failed ERROR_VARIABLE errors)
if(failed)
  message(FATAL_ERROR "groff failed on ${PAGE}: ${errors}")
endif()
foreach(pair "‐;-" "−;-" "‘;'" "’;'" "“;\"" "”;\"")
  list(GET pair 0 from)
  list(GET pair 1 to)
  string(REPLACE "${from}" "${to}" text "${text}")
endforeach()
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${TEXT} "${text}")
