# The Windows program as a user gets it: finalcon-VERSION-win64.zip with the program and the
# tools installed with it (ucndump, ucnconvert), and text files made for Windows at build time,
# all with CR LF line ends: README.txt (the Windows quick start), the licence, the manual pages
# rendered to plain text, the sample with an answers file in Windows paths, and run-sample.bat,
# which runs it. Only these files, installed as the component `windows`, go into the ZIP; the
# developers' README.md stays out. Included after the Debian package's settings, which it
# overrides.
find_program(FINALCON_GROFF groff REQUIRED)
set(text_script ${CMAKE_CURRENT_SOURCE_DIR}/cmake/windows-text.cmake)
set(windows_sources ${CMAKE_CURRENT_SOURCE_DIR}/packaging/windows)
set(windows_texts)

# Writes NAME in this build directory from SOURCE through cmake/windows-text.cmake, with the
# script's further -D settings in ARGN.
function(finalcon_windows_text name source)
  set(text ${CMAKE_CURRENT_BINARY_DIR}/${name})
  add_custom_command(
    OUTPUT ${text}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${source} -DOUTPUT=${text} -DVERSION=${PROJECT_VERSION}
            ${ARGN} -P ${text_script}
    DEPENDS ${source} ${text_script}
    COMMENT "Writing ${name} of the Windows ZIP"
    VERBATIM)
  set(windows_texts ${windows_texts} ${text} PARENT_SCOPE)
endfunction()

# The manual pages as plain text, left-aligned and unhyphenated, which reads best in Notepad.
foreach(page finalcon ucndump ucnconvert)
  set(rendered ${CMAKE_CURRENT_BINARY_DIR}/${page}.rendered)
  set(source ${CMAKE_CURRENT_SOURCE_DIR}/man/${page}.1)
  add_custom_command(
    OUTPUT ${rendered}
    COMMAND sh -c "sed '/^\\.TH/a .ad l' '${source}' | '${FINALCON_GROFF}' -t -man -Tascii -P-cbou -rHY=0 > '${rendered}'"
    DEPENDS ${source}
    COMMENT "Rendering the manual page ${page}.1 as text"
    VERBATIM)
  finalcon_windows_text(${page}.txt ${rendered})
endforeach()
# README.txt carries the part of finalcon(1) that tells what each failure means, up to its
# recipes, which follow in finalcon.txt.
finalcon_windows_text(README.txt ${windows_sources}/README.txt
                      -DMANUAL=${CMAKE_CURRENT_BINARY_DIR}/finalcon.rendered
                      "-DSECTION=WHEN A RUN FAILS"
                      "-DUNTIL=Checking a restart file before restarting a model"
                      -DPLACEHOLDER=@FAILURES@ -DREFERENCES=ON)
add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/README.txt
                   DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/finalcon.rendered APPEND)
finalcon_windows_text(LICENSE.txt ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
finalcon_windows_text(run-sample.bat ${windows_sources}/run-sample.bat)
file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/examples)
finalcon_windows_text(examples/answers.txt ${CMAKE_CURRENT_SOURCE_DIR}/examples/answers.txt
                      -DBACKSLASHES=ON)
add_custom_target(windows_texts ALL DEPENDS ${windows_texts})

install(TARGETS finalcon ucndump ucnconvert RUNTIME DESTINATION . COMPONENT windows)
# finalcon.exe keeps its symbol table (the traceback line's routine name) and loses only its
# debugging information; the tools are stripped whole.
foreach(program finalcon ucndump ucnconvert)
  set(how --strip-all)
  if(program STREQUAL finalcon)
    set(how --strip-debug)
  endif()
  install(CODE "
    set(program \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/$<TARGET_FILE_NAME:${program}>\")
    execute_process(COMMAND \"${CMAKE_STRIP}\" ${how} \"\${program}\" RESULT_VARIABLE status)
    if(status)
      message(FATAL_ERROR \"cannot strip \${program}: \${status}\")
    endif()" COMPONENT windows)
endforeach()
list(FILTER windows_texts EXCLUDE REGEX "/examples/")
install(FILES ${windows_texts} DESTINATION . COMPONENT windows)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/examples/sample.ucn
              ${CMAKE_CURRENT_BINARY_DIR}/examples/answers.txt
        DESTINATION examples COMPONENT windows)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME finalcon-${PROJECT_VERSION}-win64)
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_DEB_COMPONENT_INSTALL OFF)
set(CPACK_COMPONENTS_ALL windows)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)  # unpacks into a folder of its own
