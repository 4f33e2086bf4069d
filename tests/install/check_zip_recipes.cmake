# Part of check_zip.cmake: every recipe that README.txt prints for cmd is run as printed, under
# LAUNCHER's cmd, in a copy of the unpacked folder (`folder`), each block taken from README.txt
# itself: the quick start (both names, and the answers), the check of a restart file, the batch
# file for many model folders
# (folder names with blanks, ( ) & and an accented letter, failing runs, a run of status 4, a
# folder that does not exist and one without any answers) and the recipe for the file of a model
# that is still running. Needs `readme` (README.txt's text), `restart` (the sample's restart
# file, in hex) and UCNGEN (the Windows ucngen.exe).

# The block of lines indented by two that follows the line MARKER of README.txt (blank lines
# inside it included), without its indent and with CR LF line ends.
function(readme_block marker out)
  string(FIND "${readme}" "${marker}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "README.txt has no line \"${marker}\"")
  endif()
  # The marker's own line, then the block.
  string(SUBSTRING "${readme}" ${at} -1 rest)
  if(NOT rest MATCHES "^[^\n]*\n[\n]*((  [^\n]*\n|\n)+)")
    message(FATAL_ERROR "README.txt has no indented block after \"${marker}\"")
  endif()
  string(REGEX REPLACE "\n+$" "\n" block "\n${CMAKE_MATCH_1}")
  string(REPLACE "\n  " "\n" block "${block}")
  string(REGEX REPLACE "^\n" "" block "${block}")
  string(REPLACE "\n" "\r\n" block "${block}")
  set(${out} "${block}" PARENT_SCOPE)
endfunction()

# Runs the batch file NAME in DIRECTORY through cmd with ARGN; sets run_status and run_output.
function(run_batch directory name)
  execute_process(COMMAND ${LAUNCHER} cmd /c ${name} ${ARGN} WORKING_DIRECTORY ${directory}
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE error)
  string(REPLACE "\r" "" output "${output}${error}")
  set(run_status ${status} PARENT_SCOPE)
  set(run_output "${output}" PARENT_SCOPE)
endfunction()

string(REPLACE "\r" "" readme "${readme}")
set(recipes ${WORK_DIR}/recipes)
file(REMOVE_RECURSE ${recipes})
file(COPY ${folder}/ DESTINATION ${recipes})

# The quick start in cmd, with both names and with the answers, the cmd /c line of PowerShell's
# (which cmd runs alike), and the check of the restart file they make.
readme_block("In the Command Prompt (cmd), with both names:" named)
readme_block("In the Command Prompt (cmd):" quick)
readme_block("In PowerShell, which has no \"<\", pipe the file in or let cmd redirect it:" shell)
string(REGEX MATCH "cmd /c [^\r]*" shell "${shell}")
readme_block("--------------------------------------------------" check)
foreach(commands "${named}" "${quick}" "${shell}\r\n")
  file(REMOVE ${recipes}/examples/restart.ucn)
  file(WRITE ${recipes}/quick.bat "${commands}")
  run_batch(${recipes} quick.bat)
  file(READ ${recipes}/examples/restart.ucn made HEX)
  if(run_status OR NOT made STREQUAL restart)
    message(FATAL_ERROR "README.txt's commands\n${commands}ended with ${run_status}:\n${run_output}")
  endif()
endforeach()
file(WRITE ${recipes}/check.bat "${check}")
run_batch(${recipes} check.bat)
if(run_status OR NOT run_output MATCHES "restart file: 3 layers, time 40\n")
  message(FATAL_ERROR "README.txt's check of a restart file ended with ${run_status}:\n${run_output}")
endif()

# The batch file for many model folders, as README.txt prints it, with the folder as argument.
readme_block("Folder names may hold blanks, ( ) & and letters outside ASCII." batch)
if(NOT batch MATCHES "^@echo off\r\n")
  message(FATAL_ERROR "README.txt's batch file is not the block after its introduction")
endif()
file(WRITE ${recipes}/restart-all.bat "${batch}")
set(good "sample.ucn\r\n1\r\nRESTART.UCN\r\n5 4 3\r\n")
set(models "model - Copy (2)" "wells & pumps" "Modèle à l'eau" "plain" "no answers")
foreach(model IN LISTS models)
  file(COPY ${folder}/examples/sample.ucn DESTINATION "${recipes}/models/${model}")
  if(NOT model STREQUAL "no answers")  # passed over
    file(WRITE "${recipes}/models/${model}/answers.txt" "${good}")
  endif()
endforeach()
file(MAKE_DIRECTORY ${recipes}/empty)

# Every run succeeds: 0, and each folder with answers holds its restart file and its log.
run_batch(${recipes} restart-all.bat models)
foreach(model IN LISTS models)
  if(model STREQUAL "no answers")
    if(EXISTS "${recipes}/models/${model}/RESTART.UCN" OR EXISTS "${recipes}/models/${model}/finalcon.log")
      message(FATAL_ERROR "the batch file ran in a folder without answers:\n${run_output}")
    endif()
    continue()
  endif()
  file(READ "${recipes}/models/${model}/RESTART.UCN" made HEX)
  file(READ "${recipes}/models/${model}/finalcon.log" log)
  if(NOT made STREQUAL restart OR NOT log MATCHES "^Finalcon - ")
    message(FATAL_ERROR "the batch file made no restart file in ${model}:\n${run_output}")
  endif()
endforeach()
if(run_status OR NOT run_output MATCHES "\nEvery restart file is written: 4 folders\\.\n$")
  message(FATAL_ERROR "the batch file over good folders ended with ${run_status}:\n${run_output}")
endif()

# A folder whose answers name no file (12), one whose grid does not fit (8, the message on standard
# output) and one with a letter in the grid (4): every folder is still tried, the failures are
# listed with their status and the first line of their report (Wine's cmd reads the whole log
# where Windows reads its first line, so only its start is checked), and the status is 1.
file(WRITE "${recipes}/models/wells & pumps/answers.txt" "nosuch.ucn\r\n1\r\nRESTART.UCN\r\n5 4 3\r\n")
file(WRITE "${recipes}/models/model - Copy (2)/answers.txt" "sample.ucn\r\n1\r\nRESTART.UCN\r\n5 5 3\r\n")
file(WRITE "${recipes}/models/plain/answers.txt" "sample.ucn\r\n1\r\nRESTART.UCN\r\n5 & 3\r\n")
file(REMOVE "${recipes}/models/Modèle à l'eau/RESTART.UCN")
run_batch(${recipes} restart-all.bat models)
set(listed
    [[  "Z:.*\\models\\wells & pumps": failed with status 12: "No such file or directory \(open, errno=2, unit=10\)\.]]
    [[  "Z:.*\\models\\model - Copy \(2\)": failed with status 8: "see the end of finalcon\.log"]]
    [[  "Z:.*\\models\\plain": status 4, look before you restart: "Invalid decimal character & was detected \(unit= 5\)\.]])
foreach(line IN LISTS listed)
  if(NOT run_output MATCHES "\n${line}")
    message(FATAL_ERROR "the batch file does not list ${line}:\n${run_output}")
  endif()
endforeach()
file(READ "${recipes}/models/wells & pumps/finalcon.log" log)
if(NOT run_status EQUAL 1 OR NOT run_output MATCHES "\n2 of 4 runs failed; "
   OR NOT EXISTS "${recipes}/models/Modèle à l'eau/RESTART.UCN"
   OR NOT log MATCHES "^No such file or directory \\(open, errno=2, unit=10\\)\\.\n Error occurs at or near line 50 of main *\nFinalcon - ")
  message(FATAL_ERROR "the batch file with failing runs ended with ${run_status}:\n${run_output}")
endif()

# Only a run of status 4 among good ones: 4, "look before you restart".
file(WRITE "${recipes}/models/wells & pumps/answers.txt" "${good}")
file(WRITE "${recipes}/models/model - Copy (2)/answers.txt" "${good}")
run_batch(${recipes} restart-all.bat models)
if(NOT run_status EQUAL 4 OR NOT run_output MATCHES "\n1 of 4 restart files: look before you restart")
  message(FATAL_ERROR "the batch file with a run of status 4 ended with ${run_status}:\n${run_output}")
endif()

# A folder that does not exist (a typo) and one without model folders: nothing is run, the batch
# file says so and ends with 1.
foreach(argument modles empty)
  run_batch(${recipes} restart-all.bat ${argument})
  if(NOT run_status EQUAL 1 OR NOT run_output MATCHES "^No model folder in \"${argument}\" holds an answers\\.txt: nothing was run\\.\n$")
    message(FATAL_ERROR "the batch file for ${argument} ended with ${run_status}:\n${run_output}")
  endif()
endforeach()

# The file of a model still running: 5 layers saved 4 times, cut after the first 2 layers of the
# last time. README.txt's commands take the time 30 into a restart file that passes the check.
execute_process(COMMAND ${LAUNCHER} ${UCNGEN} 20 30 5 4 full.ucn WORKING_DIRECTORY ${recipes}
                RESULT_VARIABLE status)
math(EXPR cut "17 * (44 + 8 + 20 * 30 * 4 + 8)")
execute_process(COMMAND head -c ${cut} full.ucn OUTPUT_FILE ${recipes}/run.ucn
                WORKING_DIRECTORY ${recipes} RESULT_VARIABLE cut_status)
if(status OR cut_status)
  message(FATAL_ERROR "cannot make the file of a running model: ${status} ${cut_status}")
endif()
readme_block("(here the time 30 of a model of 5 layers):" running)
file(WRITE ${recipes}/running.bat "${running}")
run_batch(${recipes} running.bat)
file(READ ${recipes}/run.ucn run HEX)
file(READ ${recipes}/copy.ucn copied HEX)
if(run_status OR NOT copied STREQUAL run
   OR NOT run_output MATCHES "\n17 pairs in [0-9]+ bytes, layer indexes 1-5\n"
   OR NOT run_output MATCHES "\nrestart file: 5 layers, time 30\n")
  message(FATAL_ERROR "README.txt's recipe for a running model ended with ${run_status}:\n${run_output}")
endif()
