# With LAUNCHER (a list: a command and its arguments, e.g. Wine) each program variable named in
# the arguments becomes a small script in WORK_DIR/launch that starts the program through it, so
# that a shell script can start it too.
#   include(launched.cmake) then launched(UCNGEN UCNDUMP ...)
function(launched)
  if(NOT LAUNCHER)
    return()
  endif()
  list(JOIN LAUNCHER "' '" launch)
  foreach(program ${ARGN})
    get_filename_component(name ${${program}} NAME_WE)
    file(WRITE ${WORK_DIR}/launch/${name} "#!/bin/sh\nexec '${launch}' '${${program}}' \"$@\"\n")
    file(CHMOD ${WORK_DIR}/launch/${name} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
    set(${program} ${WORK_DIR}/launch/${name} PARENT_SCOPE)
  endforeach()
endfunction()
