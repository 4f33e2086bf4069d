# The committed double-precision sample: examples/make-double-sample.sh must write exactly
# examples/sample-double.bin, of 12 pairs of a 52-byte header and 5 x 4 64-bit values; ucndump
# must tell its layout from the file and list it whole, its exact listing must be ucngen's, and
# ucnconvert --last must keep its last saved time: the last 3 pairs, bit for bit.
# With LAUNCHER (a list: a command and its arguments) every program runs through it, e.g. the
# Windows programs under Wine.
#   cmake -DSOURCE_DIR=... -DUCNGEN=... -DUCNDUMP=... -DUCNCONVERT=... -DWORK_DIR=...
#         [-DLAUNCHER=...] -P check_double_sample.cmake
cmake_minimum_required(VERSION 3.25)
set(sample ${SOURCE_DIR}/examples/sample-double.bin)
set(made ${WORK_DIR}/sample-double.bin)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
include(${CMAKE_CURRENT_LIST_DIR}/launched.cmake)
launched(UCNGEN UCNDUMP UCNCONVERT)

execute_process(COMMAND sh ${SOURCE_DIR}/examples/make-double-sample.sh ${UCNGEN} ${made}
                           ${WORK_DIR}/listing.txt
                RESULT_VARIABLE status)
if(status)
  message(FATAL_ERROR "examples/make-double-sample.sh failed: ${status}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${made} ${sample} RESULT_VARIABLE status)
if(status)
  message(FATAL_ERROR "examples/sample-double.bin is not what examples/make-double-sample.sh writes")
endif()
file(SIZE ${sample} size)
if(NOT size EQUAL 2544)
  message(FATAL_ERROR "examples/sample-double.bin holds ${size} bytes, not 12 x (52 + 8 x 20)")
endif()

execute_process(COMMAND ${UCNDUMP} ${sample}
                RESULT_VARIABLE status OUTPUT_VARIABLE listing ERROR_VARIABLE error)
string(FIND "${listing}" "double-precision stream, m1 x m2 = 5 x 4" title)
string(FIND "${listing}" "12 pairs in 2544 bytes, layer indexes 1-3" last)
if(status OR title EQUAL -1 OR last EQUAL -1)
  message(FATAL_ERROR "ucndump on the double-precision sample (${status}): ${error}${listing}")
endif()
execute_process(COMMAND ${UCNDUMP} --exact ${sample}
                RESULT_VARIABLE status OUTPUT_FILE ${WORK_DIR}/exact.txt ERROR_VARIABLE error)
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files --ignore-eol ${WORK_DIR}/exact.txt
                        ${WORK_DIR}/listing.txt
                RESULT_VARIABLE differs)
if(status OR differs)
  message(FATAL_ERROR "ucndump --exact on the double-precision sample is not ucngen's listing")
endif()

execute_process(COMMAND ${UCNCONVERT} --last ${sample} ${WORK_DIR}/last.bin
                RESULT_VARIABLE status ERROR_VARIABLE error)
if(status)
  message(FATAL_ERROR "ucnconvert --last on the double-precision sample (${status}): ${error}")
endif()
file(READ ${sample} sample_hex HEX)
file(READ ${WORK_DIR}/last.bin last_hex HEX)
string(LENGTH "${sample_hex}" sample_digits)
math(EXPR from "${sample_digits} - 3 * 2 * (52 + 8 * 20)")
string(SUBSTRING "${sample_hex}" ${from} -1 expected)
if(NOT last_hex STREQUAL expected)
  message(FATAL_ERROR "ucnconvert --last of the double-precision sample is not its last 3 pairs")
endif()
