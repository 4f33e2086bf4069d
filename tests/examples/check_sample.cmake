# The committed sample: examples/make-sample.sh must write exactly examples/sample.ucn, the grid
# size in examples/answers.txt must be the sample's (ucndump checks every header against it), and
# the run that the README shows, finalcon with examples/answers.txt from the repository root,
# must write examples/restart.ucn holding the sample's last saved time: its last pair of every
# layer, which is also what ucngen's listing ends with. The same answers with the sample's name
# mistyped must end the run with status 12 at the input's open, create nothing and leave that
# restart file as it was.
# With LAUNCHER (a list: a command and its arguments) every program runs through it, e.g. the
# Windows programs under Wine.
#   cmake -DSOURCE_DIR=... -DUCNGEN=... -DUCNDUMP=... -DFINALCON=... -DWORK_DIR=...
#         [-DLAUNCHER=...] -P check_sample.cmake
cmake_minimum_required(VERSION 3.25)
set(sample ${SOURCE_DIR}/examples/sample.ucn)
set(made ${WORK_DIR}/sample.ucn)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

# A launched program becomes a small script that starts it through the launcher.
include(${CMAKE_CURRENT_LIST_DIR}/launched.cmake)
launched(UCNGEN UCNDUMP FINALCON)
execute_process(COMMAND sh ${SOURCE_DIR}/examples/make-sample.sh ${UCNGEN} ${made}
                           ${WORK_DIR}/listing.txt
                RESULT_VARIABLE status)
if(status)
  message(FATAL_ERROR "examples/make-sample.sh failed: ${status}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${made} ${sample} RESULT_VARIABLE status)
if(status)
  message(FATAL_ERROR "examples/sample.ucn is not what examples/make-sample.sh writes")
endif()

file(STRINGS ${SOURCE_DIR}/examples/answers.txt answers)
list(LENGTH answers count)
if(NOT count EQUAL 4)
  message(FATAL_ERROR "examples/answers.txt holds ${count} lines, not the 4 answers")
endif()
list(GET answers 0 input)
list(GET answers 1 style)
list(GET answers 3 grid)
if(NOT input STREQUAL "examples/sample.ucn" OR NOT style STREQUAL "1")
  message(FATAL_ERROR "examples/answers.txt does not name the record-framed sample: ${answers}")
endif()
separate_arguments(grid)
list(GET grid 0 columns)
list(GET grid 1 rows)
execute_process(COMMAND ${UCNDUMP} --style 1 ${sample} ${columns} ${rows}
                RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE error)
if(status)
  message(FATAL_ERROR "the grid of examples/answers.txt does not fit the sample: ${error}")
endif()

# The run from a copy of the repository's examples directory.
file(COPY ${sample} ${SOURCE_DIR}/examples/answers.txt DESTINATION ${WORK_DIR}/run/examples)
execute_process(COMMAND ${FINALCON} WORKING_DIRECTORY ${WORK_DIR}/run
                INPUT_FILE ${WORK_DIR}/run/examples/answers.txt
                RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE error)
if(status)
  message(FATAL_ERROR "finalcon on the sample ended with status ${status}: ${error}")
endif()
execute_process(COMMAND ${UCNDUMP} --exact ${WORK_DIR}/run/examples/restart.ucn ${columns} ${rows}
                RESULT_VARIABLE status OUTPUT_VARIABLE restart ERROR_VARIABLE error)
if(status)
  message(FATAL_ERROR "examples/restart.ucn is malformed: ${error}")
endif()

# ucngen's listing of the sample; its last layer_count pairs are the restart file's.
list(GET grid 2 layers)
math(EXPR kept "${layers} * (1 + ${rows})")
file(STRINGS ${WORK_DIR}/listing.txt listing)
list(LENGTH listing count)
math(EXPR first "${count} - ${kept}")
list(SUBLIST listing ${first} ${kept} expected)
string(REPLACE "\n" ";" restart_lines "${restart}")
list(POP_BACK restart_lines)
if(NOT restart_lines STREQUAL expected)
  message(FATAL_ERROR "examples/restart.ucn:\n${restart}\nis not the sample's last saved time")
endif()

# A mistyped name: reported, nothing created, the restart file of the run before keeps its bytes.
file(READ ${WORK_DIR}/run/examples/restart.ucn restart_bytes HEX)
string(REPLACE "examples/sample.ucn" "examples/sampel.ucn" typo_answers "${answers}")
list(JOIN typo_answers "\n" typo_answers)
file(WRITE ${WORK_DIR}/typo-answers.txt "${typo_answers}\n")
execute_process(COMMAND ${FINALCON} WORKING_DIRECTORY ${WORK_DIR}/run
                INPUT_FILE ${WORK_DIR}/typo-answers.txt
                RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE error)
string(FIND "${error}" "No such file or directory (open, errno=2, unit=10)." at)
if(NOT status EQUAL 12 OR NOT at EQUAL 0)
  message(FATAL_ERROR "a mistyped input name ended with status ${status}: ${error}")
endif()
if(EXISTS ${WORK_DIR}/run/examples/sampel.ucn)
  message(FATAL_ERROR "a mistyped input name created examples/sampel.ucn")
endif()
file(READ ${WORK_DIR}/run/examples/restart.ucn restart_after HEX)
if(NOT restart_after STREQUAL restart_bytes)
  message(FATAL_ERROR "a mistyped input name changed examples/restart.ucn")
endif()
