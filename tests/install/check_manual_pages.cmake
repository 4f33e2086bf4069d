# The manual pages installed in PREFIX (by check_install.cmake) render without a single warning;
# skipped where groff (package groff-base) is missing.
#   cmake -DPREFIX=... -DGZIP=... -DGROFF=... -P check_manual_pages.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT GROFF)
  message("skipped: groff-base is not installed (groff renders the manual pages)")
  return()
endif()
foreach(page finalcon.1 ucndump.1 ucnconvert.1)
  execute_process(COMMAND ${GZIP} -dc ${PREFIX}/share/man/man1/${page}.gz
                  COMMAND ${GROFF} -t -man -Tutf8 -ww -z
                  RESULTS_VARIABLE statuses ERROR_VARIABLE warnings)
  if(NOT statuses STREQUAL "0;0" OR NOT warnings STREQUAL "")
    message(FATAL_ERROR "${page} does not render cleanly: ${statuses}\n${warnings}")
  endif()
endforeach()
message("the manual pages render without a warning")
