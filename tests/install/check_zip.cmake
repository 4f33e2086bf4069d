# The Windows ZIP as a user gets it: `cpack` in the build tree writes finalcon-VERSION-win64.zip
# holding exactly the three programs, the Windows texts (README.txt, the licence, the manual
# pages as text, each with its WINDOWS section), run-sample.bat and the sample in examples\, in a
# folder of its own, and no developers' README.md; every text file has CR LF line ends; the
# programs import no DLL but the system's. Through LAUNCHER (e.g. Wine): run-sample.bat passes
# through `cmd /c`, and fails with the program's status when the run fails; every cmd recipe of
# README.txt runs as printed (check_zip_recipes.cmake); the unpacked
# finalcon.exe gives the sample's restart file from the shipped answers file, from the same with a
# UTF-8 byte-order mark and as UTF-16LE, refuses UTF-16 answers outside ASCII with its report, and
# names main in a report's traceback line.
#   cmake -DBUILD_DIR=... -DSOURCE_DIR=... -DVERSION=... -DOBJDUMP=... -DWORK_DIR=...
#         -DLAUNCHER=... -DUCNGEN=... -P check_zip.cmake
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
set(texts LICENSE.txt README.txt examples/answers.txt finalcon.txt run-sample.bat ucnconvert.txt
          ucndump.txt)
set(expected ${texts} examples/sample.ucn finalcon.exe ucnconvert.exe ucndump.exe)
list(SORT expected)
list(TRANSFORM expected PREPEND ${name}/)
if(NOT unpacked STREQUAL expected)
  message(FATAL_ERROR "the ZIP holds: ${unpacked}\nexpected: ${expected}")
endif()
set(folder ${WORK_DIR}/${name})

# Every line of the texts ends with CR LF (file(READ) drops CR characters: the bytes are read).
foreach(text IN LISTS texts)
  file(READ ${folder}/${text} bytes HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" " \\1" bytes "${bytes}")
  string(REPLACE " 0d 0a" " CRLF" bytes "${bytes}")
  if(bytes MATCHES " 0a" OR NOT bytes MATCHES " CRLF$")
    message(FATAL_ERROR "${text} has a line that does not end with CR LF")
  endif()
endforeach()
foreach(page finalcon ucndump ucnconvert)
  string(TOUPPER ${page} title)
  file(READ ${folder}/${page}.txt manual)
  if(NOT manual MATCHES "^${title}\\(1\\)" OR NOT manual MATCHES "\nWINDOWS\n")
    message(FATAL_ERROR "${page}.txt is not the rendered manual page with its WINDOWS section")
  endif()
endforeach()
file(READ ${folder}/README.txt readme)
if(NOT readme MATCHES "^Finalcon ${VERSION} for Windows\n" OR readme MATCHES "@[A-Z]+@"
   OR NOT readme MATCHES "\nWhen a run fails\n.*\nThe answers \\(unit= 5\\)\n.*\nThe traceback line\n")
  message(FATAL_ERROR "README.txt is not the Windows quick start with the failures of finalcon.txt")
endif()
# README.txt stands alone: a section or manual page it refers to is named by its text file.
string(REGEX MATCH "[a-z]\\(1\\)|see[ \n]+[A-Z][A-Z]|the table below" reference "${readme}")
if(reference)
  message(FATAL_ERROR "README.txt refers to what it does not hold: ${reference}")
endif()
file(READ ${folder}/examples/answers.txt answers_text)
if(NOT answers_text MATCHES "^examples\\\\sample\\.ucn\n1\nexamples\\\\restart\\.ucn\n")
  message(FATAL_ERROR "examples\\answers.txt does not name the sample in Windows paths")
endif()

# DLLs that every Windows installation has.
set(system_dlls KERNEL32.dll msvcrt.dll)
foreach(program finalcon.exe ucndump.exe ucnconvert.exe)
  execute_process(COMMAND ${OBJDUMP} -p ${folder}/${program}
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

# run-sample.bat in a copy of the folder, as a user runs it from cmd: it lists the restart file
# with ucndump.exe.
file(COPY ${folder}/ DESTINATION ${WORK_DIR}/bat)
execute_process(COMMAND ${LAUNCHER} cmd /c run-sample.bat WORKING_DIRECTORY ${WORK_DIR}/bat
                RESULT_VARIABLE status OUTPUT_VARIABLE bat_output ERROR_VARIABLE error)
if(status)
  message(FATAL_ERROR "run-sample.bat ended with ${status}:\n${bat_output}${error}")
endif()
execute_process(COMMAND ${LAUNCHER} ${folder}/ucndump.exe [[examples\restart.ucn]] 5 4
                WORKING_DIRECTORY ${WORK_DIR}/bat
                RESULT_VARIABLE status OUTPUT_VARIABLE listing ERROR_VARIABLE error)
string(REPLACE "\r" "" listing "${listing}")
string(REPLACE "\r" "" bat_output "${bat_output}")
string(FIND "${bat_output}" "${listing}" at)
if(status OR NOT listing OR at EQUAL -1)
  message(FATAL_ERROR "run-sample.bat did not list examples\\restart.ucn:\n${bat_output}${error}")
endif()
file(READ ${WORK_DIR}/bat/examples/restart.ucn restart HEX)

# A run that fails makes run-sample.bat fail with its status: an input that is a directory is an
# error (status 8).
file(REMOVE ${WORK_DIR}/bat/examples/sample.ucn ${WORK_DIR}/bat/examples/restart.ucn)
file(MAKE_DIRECTORY ${WORK_DIR}/bat/examples/sample.ucn)
execute_process(COMMAND ${LAUNCHER} cmd /c run-sample.bat WORKING_DIRECTORY ${WORK_DIR}/bat
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE error)
if(NOT status EQUAL 8 OR NOT output MATCHES "failed with exit status 8")
  message(FATAL_ERROR "run-sample.bat on a failing run ended with ${status}:\n${output}${error}")
endif()

include(${CMAKE_CURRENT_LIST_DIR}/check_zip_recipes.cmake)

# The unpacked finalcon.exe on the shipped answers file (CR LF), the same with a UTF-8 byte-order
# mark and as UTF-16LE with its mark: each gives the sample's restart file after the same
# prompts. UTF-16 answers that are not all ASCII end the run at the first answer, before any file
# is made.
file(COPY ${folder}/examples/sample.ucn DESTINATION ${WORK_DIR}/run/examples)
set(answers ${folder}/examples/answers.txt)
set(utf8 ${WORK_DIR}/answers-utf8.txt)
set(utf16 ${WORK_DIR}/answers-utf16.txt)
set(not_ascii ${WORK_DIR}/answers-not-ascii.txt)
execute_process(COMMAND sh -c [[printf '\357\273\277' | cat - "$0" > "$1"]] ${answers} ${utf8}
                COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND sh -c [[{ printf '\377\376'; iconv -f UTF-8 -t UTF-16LE "$0"; } > "$1"]]
                        ${answers} ${utf16}
                COMMAND_ERROR_IS_FATAL ANY)
execute_process(
  COMMAND sh -c [[{ printf '\377\376'; sed 's/restart/r\xc3\xa9sultat/' "$0" |
                  iconv -f UTF-8 -t UTF-16LE; } > "$1"]] ${answers} ${not_ascii}
  COMMAND_ERROR_IS_FATAL ANY)
set(prompts "")
foreach(answers_file ${answers} ${utf8} ${utf16})
  file(REMOVE ${WORK_DIR}/run/examples/restart.ucn)
  execute_process(COMMAND ${LAUNCHER} ${folder}/finalcon.exe
                  WORKING_DIRECTORY ${WORK_DIR}/run INPUT_FILE ${answers_file}
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE error)
  if(status)
    message(FATAL_ERROR "finalcon.exe < ${answers_file} ended with ${status}: ${error}")
  endif()
  if(NOT prompts)
    set(prompts "${output}")
  endif()
  file(READ ${WORK_DIR}/run/examples/restart.ucn made HEX)
  if(NOT made STREQUAL restart OR NOT output STREQUAL prompts)
    message(FATAL_ERROR "finalcon.exe < ${answers_file} did not make the sample's restart file")
  endif()
endforeach()
file(REMOVE ${WORK_DIR}/run/examples/restart.ucn)
execute_process(COMMAND ${LAUNCHER} ${folder}/finalcon.exe
                WORKING_DIRECTORY ${WORK_DIR}/run INPUT_FILE ${not_ascii}
                RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE error)
file(GLOB made RELATIVE ${WORK_DIR}/run/examples ${WORK_DIR}/run/examples/*)
set(report "A UTF-16 character that is not ASCII was detected in the answers; save them as ANSI or")
string(APPEND report " UTF-8 \\(unit= 5\\)\\.\r?\n Error occurs at or near line 27 of main ")
if(NOT status EQUAL 12 OR NOT error MATCHES "^${report}" OR NOT made STREQUAL "sample.ucn")
  message(FATAL_ERROR "finalcon.exe on UTF-16 answers outside ASCII ended with ${status}: ${error}")
endif()

# No answers at all: the report's traceback line names main, from the symbol table that the
# program in the ZIP keeps.
file(WRITE ${WORK_DIR}/run/no-answers "")
execute_process(COMMAND ${LAUNCHER} ${folder}/finalcon.exe
                WORKING_DIRECTORY ${WORK_DIR}/run INPUT_FILE ${WORK_DIR}/run/no-answers
                RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE error)
if(NOT status EQUAL 12 OR NOT error MATCHES "\n Error occurs at or near line 27 of main ")
  message(FATAL_ERROR "the unpacked finalcon.exe without answers ended with ${status}: ${error}")
endif()
