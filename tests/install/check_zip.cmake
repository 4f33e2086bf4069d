# The Windows ZIP as a user gets it: `cpack` in the build tree writes finalcon-VERSION-win64.zip
# holding exactly the three programs, the README, the licence and their manual pages as text, in
# a folder of its own; the programs import no DLL but the system's; and the unpacked finalcon.exe
# runs the README's sample and names main in a report's traceback line (through LAUNCHER, e.g.
# Wine).
#   cmake -DBUILD_DIR=... -DSOURCE_DIR=... -DVERSION=... -DOBJDUMP=... -DWORK_DIR=...
#         -DLAUNCHER=... -P check_zip.cmake
cmake_minimum_required(VERSION 3.25)
set(name finalcon-${VERSION}-win64)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
execute_process(COMMAND cpack -G ZIP -B ${WORK_DIR}/package WORKING_DIRECTORY ${BUILD_DIR}
                RESULT_VARIABLE status OUTPUT_VARIABLE log ERROR_VARIABLE log)
if(status OR NOT EXISTS ${WORK_DIR}/package/${name}.zip)
  message(FATAL_ERROR "cpack did not write ${name}.zip: ${log}")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${WORK_DIR}/package/${name}.zip
                WORKING_DIRECTORY ${WORK_DIR} RESULT_VARIABLE status)
if(status)
  message(FATAL_ERROR "the ZIP does not unpack: ${status}")
endif()
file(GLOB_RECURSE unpacked RELATIVE ${WORK_DIR} ${WORK_DIR}/${name}/*)
list(SORT unpacked)
set(expected LICENSE README.md finalcon.exe finalcon.txt ucnconvert.exe ucnconvert.txt ucndump.exe
             ucndump.txt)
list(TRANSFORM expected PREPEND ${name}/)
if(NOT unpacked STREQUAL expected)
  message(FATAL_ERROR "the ZIP holds: ${unpacked}\nexpected: ${expected}")
endif()
file(READ ${WORK_DIR}/${name}/finalcon.txt manual)
file(READ ${WORK_DIR}/${name}/finalcon.txt manual_bytes HEX)  # file(READ) drops CR characters
if(NOT manual MATCHES "FINALCON\\(1\\)" OR NOT manual_bytes MATCHES "0d0a")
  message(FATAL_ERROR "finalcon.txt is not the rendered manual page with CR LF line ends")
endif()

# DLLs that every Windows installation has.
set(system_dlls KERNEL32.dll msvcrt.dll)
foreach(program finalcon.exe ucndump.exe ucnconvert.exe)
  execute_process(COMMAND ${OBJDUMP} -p ${WORK_DIR}/${name}/${program}
                  OUTPUT_VARIABLE headers RESULT_VARIABLE status)
  string(REGEX MATCHALL "DLL Name: [^\r\n]+" imports "${headers}")
  if(status OR NOT imports)
    message(FATAL_ERROR "${OBJDUMP} cannot list the imports of ${program}")
  endif()
  foreach(import IN LISTS imports)
    string(REPLACE "DLL Name: " "" dll "${import}")
    if(NOT dll IN_LIST system_dlls)
      message(FATAL_ERROR "${program} needs ${dll}, which is not a system DLL")
    endif()
  endforeach()
endforeach()

# The README's sample run with the unpacked program, from a copy of the examples directory.
file(COPY ${SOURCE_DIR}/examples/sample.ucn ${SOURCE_DIR}/examples/answers.txt
     DESTINATION ${WORK_DIR}/run/examples)
execute_process(COMMAND ${LAUNCHER} ${WORK_DIR}/${name}/finalcon.exe
                WORKING_DIRECTORY ${WORK_DIR}/run INPUT_FILE ${WORK_DIR}/run/examples/answers.txt
                RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE error)
if(status)
  message(FATAL_ERROR "the unpacked finalcon.exe ended the sample run with ${status}: ${error}")
endif()
execute_process(COMMAND ${LAUNCHER} ${WORK_DIR}/${name}/ucndump.exe --exact
                        ${WORK_DIR}/run/examples/restart.ucn 5 4
                RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE error)
if(status)
  message(FATAL_ERROR "the sample run's restart.ucn is malformed: ${error}")
endif()

# No answers at all: the report's traceback line names main, from the symbol table that the
# program in the ZIP keeps.
file(WRITE ${WORK_DIR}/run/no-answers "")
execute_process(COMMAND ${LAUNCHER} ${WORK_DIR}/${name}/finalcon.exe
                WORKING_DIRECTORY ${WORK_DIR}/run INPUT_FILE ${WORK_DIR}/run/no-answers
                RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE error)
if(NOT status EQUAL 12 OR NOT error MATCHES "\n Error occurs at or near line 27 of main ")
  message(FATAL_ERROR "the unpacked finalcon.exe without answers ended with ${status}: ${error}")
endif()
