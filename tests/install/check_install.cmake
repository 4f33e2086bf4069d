# The installed layout: `cmake --install` of the build tree into a fresh prefix puts the program,
# the dump and the convert tool, their manual pages, the README and the licence where a Linux user
# looks for them, and the manual pages render without a single warning (when groff is at hand).
#   cmake -DBUILD_DIR=... -DPREFIX=... [-DGROFF=...] -P check_install.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE status OUTPUT_QUIET)
if(status)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()

set(expected bin/finalcon bin/ucndump bin/ucnconvert share/man/man1/finalcon.1
             share/man/man1/ucndump.1 share/man/man1/ucnconvert.1 share/doc/finalcon/README.md
             share/doc/finalcon/LICENSE)
file(GLOB_RECURSE installed RELATIVE ${PREFIX} ${PREFIX}/*)
list(SORT installed)
list(SORT expected)
if(NOT installed STREQUAL expected)
  message(FATAL_ERROR "installed: ${installed}\nexpected: ${expected}")
endif()

foreach(tool ucndump ucnconvert)
  execute_process(COMMAND ${PREFIX}/bin/${tool} --help RESULT_VARIABLE status OUTPUT_QUIET)
  if(status)
    message(FATAL_ERROR "the installed ${tool} does not run: ${status}")
  endif()
endforeach()

if(GROFF)
  foreach(page finalcon.1 ucndump.1 ucnconvert.1)
    execute_process(COMMAND ${GROFF} -t -man -Tutf8 -ww -z ${PREFIX}/share/man/man1/${page}
                    RESULT_VARIABLE status ERROR_VARIABLE warnings)
    if(status OR NOT warnings STREQUAL "")
      message(FATAL_ERROR "${page} does not render cleanly: ${status}\n${warnings}")
    endif()
  endforeach()
endif()
