# The Windows program as a user gets it: finalcon-VERSION-win64.zip with the program and the
# tools installed with it (ucndump, ucnconvert), the README, the licence and the manual pages
# rendered to plain text (CR LF line ends) at build time. Only these files, installed as the
# component `windows`, go into the ZIP. Included after the Debian package's settings, which it
# overrides.
find_program(FINALCON_GROFF groff REQUIRED)
set(manual_pages)
foreach(page finalcon ucndump ucnconvert)
  set(text ${CMAKE_CURRENT_BINARY_DIR}/${page}.txt)
  add_custom_command(
    OUTPUT ${text}
    COMMAND sh -c "'${FINALCON_GROFF}' -man -Tascii -P-cbou '${CMAKE_CURRENT_SOURCE_DIR}/man/${page}.1' | sed 's/$/\\r/' > '${text}'"
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/man/${page}.1
    COMMENT "Rendering the manual page ${page}.1 as text"
    VERBATIM)
  list(APPEND manual_pages ${text})
endforeach()
add_custom_target(manual_pages ALL DEPENDS ${manual_pages})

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
install(FILES README.md LICENSE ${manual_pages} DESTINATION . COMPONENT windows)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME finalcon-${PROJECT_VERSION}-win64)
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_DEB_COMPONENT_INSTALL OFF)
set(CPACK_COMPONENTS_ALL windows)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)  # unpacks into a folder of its own
