# The committed sample: examples/make-sample.sh must write exactly examples/sample.ucn, and the
# grid size in examples/answers.txt must be the sample's (ucndump checks every header against it).
#   cmake -DSOURCE_DIR=... -DUCNGEN=... -DUCNDUMP=... -DWORK_DIR=... -P check_sample.cmake
set(sample ${SOURCE_DIR}/examples/sample.ucn)
set(made ${WORK_DIR}/sample.ucn)
file(MAKE_DIRECTORY ${WORK_DIR})

execute_process(COMMAND sh ${SOURCE_DIR}/examples/make-sample.sh ${UCNGEN} ${made}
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
                RESULT_VARIABLE status OUTPUT_VARIABLE listing ERROR_VARIABLE error)
if(status)
  message(FATAL_ERROR "the grid of examples/answers.txt does not fit the sample: ${error}")
endif()
message(STATUS "${listing}")
