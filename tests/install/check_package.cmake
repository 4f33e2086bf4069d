# The Debian package: `cpack -G DEB` builds it from the build tree. It holds the installed files
# under /usr and the lintian overrides, nothing else, every directory and program 0755 and every
# other file 0644, owned by root; and its finalcon keeps its symbol table. The package is left in
# WORK_DIR for check_lintian.cmake. Skipped where the Debian tools (package dpkg-dev) are missing.
#   cmake -DBUILD_DIR=... -DWORK_DIR=... -DCPACK=... -DNM=... -DDPKG_DEB=... -DDPKG_SHLIBDEPS=...
#         -P check_package.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/symbol_table.cmake)
if(NOT DPKG_DEB OR NOT DPKG_SHLIBDEPS)
  message("skipped: dpkg-dev is not installed (a Debian package needs dpkg-deb and dpkg-shlibdeps)")
  return()
endif()

file(REMOVE_RECURSE ${WORK_DIR})
execute_process(COMMAND ${CPACK} --config ${BUILD_DIR}/CPackConfig.cmake -G DEB -B ${WORK_DIR}
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
file(GLOB packages ${WORK_DIR}/*.deb)
list(LENGTH packages count)
if(status OR NOT count EQUAL 1)
  message(FATAL_ERROR "cpack failed (${status}) or made ${count} packages:\n${output}")
endif()

execute_process(COMMAND ${DPKG_DEB} --contents ${packages} RESULT_VARIABLE status
                OUTPUT_VARIABLE listing)
if(status)
  message(FATAL_ERROR "dpkg-deb cannot list ${packages}: ${status}")
endif()
string(REGEX REPLACE "\n$" "" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(contents)
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^([-a-zA-Z]+) ([^ ]+) +[0-9]+ [-0-9]+ [:0-9]+ \\./(.*)$")
    message(FATAL_ERROR "unexpected line from dpkg-deb --contents: ${line}")
  endif()
  list(APPEND contents "${CMAKE_MATCH_1} ${CMAKE_MATCH_2} ${CMAKE_MATCH_3}")
endforeach()
set(expected)
foreach(dir usr/ usr/bin/ usr/share/ usr/share/doc/ usr/share/doc/finalcon/ usr/share/lintian/
            usr/share/lintian/overrides/ usr/share/man/ usr/share/man/man1/)
  list(APPEND expected "drwxr-xr-x root/root ${dir}")
endforeach()
foreach(program usr/bin/finalcon usr/bin/ucndump usr/bin/ucnconvert)
  list(APPEND expected "-rwxr-xr-x root/root ${program}")
endforeach()
foreach(file usr/share/doc/finalcon/README.md usr/share/doc/finalcon/changelog.gz
             usr/share/doc/finalcon/copyright usr/share/lintian/overrides/finalcon
             usr/share/man/man1/finalcon.1.gz usr/share/man/man1/ucndump.1.gz
             usr/share/man/man1/ucnconvert.1.gz)
  list(APPEND expected "-rw-r--r-- root/root ${file}")
endforeach()
list(SORT contents)
list(SORT expected)
if(NOT contents STREQUAL expected)
  string(REPLACE ";" "\n" contents "${contents}")
  string(REPLACE ";" "\n" expected "${expected}")
  message(FATAL_ERROR "the package holds:\n${contents}\nexpected:\n${expected}")
endif()

execute_process(COMMAND ${DPKG_DEB} --extract ${packages} ${WORK_DIR}/root RESULT_VARIABLE status)
if(status)
  message(FATAL_ERROR "dpkg-deb cannot extract ${packages}: ${status}")
endif()
expect_symbol_table(${WORK_DIR}/root/usr/bin/finalcon)

