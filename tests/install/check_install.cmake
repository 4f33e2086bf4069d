# The installed layout: `cmake --install` of the build tree into a fresh prefix puts the program,
# the dump and the convert tool, their manual pages, the README, the changelog and the copyright file where a Linux
# user looks for them; the manual pages and the changelog are gzip-compressed at the highest level
# without a name or time stamp, and the installed finalcon keeps its symbol table
# (check_manual_pages.cmake renders the pages of PREFIX). The README installed is the users' page
# of the source tree, with no section of the maintainers' guide (docs/, which is not installed).
#   cmake -DBUILD_DIR=... -DSOURCE_DIR=... -DPREFIX=... -DNM=... -DGZIP=... -P check_install.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/symbol_table.cmake)
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE status OUTPUT_QUIET)
if(status)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()

set(compressed share/man/man1/finalcon.1.gz share/man/man1/ucndump.1.gz
               share/man/man1/ucnconvert.1.gz
               share/doc/finalcon/changelog.gz)
set(expected bin/finalcon bin/ucndump bin/ucnconvert ${compressed} share/doc/finalcon/README.md
             share/doc/finalcon/copyright)
file(GLOB_RECURSE installed RELATIVE ${PREFIX} ${PREFIX}/*)
list(SORT installed)
list(SORT expected)
if(NOT installed STREQUAL expected)
  message(FATAL_ERROR "installed: ${installed}\nexpected: ${expected}")
endif()

# The gzip header: deflate, no flags (no name), time stamp 0, extra flags 2 (highest compression).
foreach(file IN LISTS compressed)
  file(READ ${PREFIX}/${file} header LIMIT 9 HEX)
  if(NOT header STREQUAL "1f8b08000000000002")
    message(FATAL_ERROR "${file} is not compressed with gzip -9n: header ${header}")
  endif()
endforeach()

expect_symbol_table(${PREFIX}/bin/finalcon)

file(READ ${PREFIX}/share/doc/finalcon/README.md readme)
file(READ ${SOURCE_DIR}/README.md source_readme)
if(NOT readme STREQUAL source_readme)
  message(FATAL_ERROR "the installed README.md is not the source tree's")
endif()
file(STRINGS ${SOURCE_DIR}/README.md readme_lines)
# Counted by its line ends: file(STRINGS) splits a line at every semicolon.
string(REGEX MATCHALL "\n" readme_ends "${source_readme}")
list(LENGTH readme_ends readme_length)
if(readme_length GREATER 150)
  message(FATAL_ERROR "README.md, the users' page, has ${readme_length} lines, more than 150")
endif()
foreach(guide development.md performance.md)
  file(STRINGS ${SOURCE_DIR}/docs/${guide} headings REGEX "^##+ ")
  foreach(heading IN LISTS headings)
    list(FIND readme_lines "${heading}" at)
    if(NOT at EQUAL -1)
      message(FATAL_ERROR "the installed README.md holds the section \"${heading}\" of docs/${guide}")
    endif()
  endforeach()
endforeach()

foreach(tool ucndump ucnconvert)
  execute_process(COMMAND ${PREFIX}/bin/${tool} --help RESULT_VARIABLE status OUTPUT_QUIET)
  if(status)
    message(FATAL_ERROR "the installed ${tool} does not run: ${status}")
  endif()
endforeach()
